// The immediate-mode pass: each frame it runs once per event kind, layout first, then repaint.
#pragma once

namespace platform {

enum class GuiEventType { Layout, Repaint };

struct GuiEvent {
    GuiEventType type = GuiEventType::Layout;
};

}  // namespace platform
