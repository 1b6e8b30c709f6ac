// Declarative markers read only by authoring tools; the application never looks at them.
#pragma once

namespace VelkStandardExt::Utiles {

// Attached to a class: its former name, so that data stored under that name still maps to it.
struct OldClassName {
    const char* name;
    constexpr explicit OldClassName(const char* oldName) : name(oldName) {}
};

}  // namespace VelkStandardExt::Utiles

namespace VelkStandardExt {

// Attached to a two-value range field: the limits an editor offers for it.
struct MinMaxAttribute {
    float MinLimit;
    float MaxLimit;
    bool ShowEditRange = false;
    bool ShowDebugValues = true;
    constexpr MinMaxAttribute(float min, float max) : MinLimit(min), MaxLimit(max) {}
};

}  // namespace VelkStandardExt
