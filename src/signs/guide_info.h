// One group of guideline slides: the course it belongs to and its slides in display order.
#pragma once

#include <string>
#include <vector>

#include "platform/field_codec.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

// The field name courceIs is also the JSON key, so renaming it in the codec would make existing
// data fail as an unknown key.
struct GuideInfo {
    std::string courceIs;
    std::vector<platform::Ref<platform::SceneObject>> slides;
};

namespace platform {

template <>
struct FieldCodec<GuideInfo> {
    // Returns an empty string on success and otherwise the first error, prefixed with its key: a
    // key "foo" gives "foo: unknown key foo". Keys that are absent leave their members untouched,
    // and fields read before an error keep their new values.
    static std::string Read(const nlohmann::json& j, GuideInfo& out, LoadContext& ctx) {
        if (!j.is_object()) return "expected {\"courceIs\", \"slides\"}";
        for (const auto& [key, value] : j.items()) {
            std::string error;
            if (key == "courceIs")
                error = FieldCodec<std::string>::Read(value, out.courceIs, ctx);
            else if (key == "slides")
                error = FieldCodec<std::vector<Ref<SceneObject>>>::Read(value, out.slides, ctx);
            else
                error = "unknown key " + key;
            if (!error.empty()) return key + ": " + error;
        }
        return {};
    }
    static nlohmann::json Write(const GuideInfo& info) {
        return {{"courceIs", info.courceIs},
                {"slides", FieldCodec<std::vector<Ref<SceneObject>>>::Write(info.slides)}};
    }
};

}  // namespace platform
