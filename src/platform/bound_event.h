// An Event whose listeners can also be authored in a scene file: each binding names a target
// object, an operation and, optionally, a fixed argument, and is run as a message by name
// (SceneObject::SendMessage). Without a fixed argument the operation gets the event's value.
//
//   "onClick": [{"target": "/Canvas/AppController", "operation": "OnMenu"},
//               {"target": "/Canvas/Message", "operation": "Show", "argument": "Saved"}]
#pragma once

#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/field_codec.h"
#include "platform/log.h"
#include "platform/scene_object.h"

namespace platform {

struct MessageBinding {
    Ref<SceneObject> target;
    std::string targetPath;  // kept for the error message once the target is gone
    std::string operation;
    nlohmann::json argument;  // null: pass the event's value, if any
};

template <>
struct FieldCodec<MessageBinding> {
    static std::string Read(const nlohmann::json& j, MessageBinding& out, LoadContext& ctx) {
        if (!j.is_object()) return "expected {\"target\", \"operation\", \"argument\"}";
        auto op = j.find("operation");
        if (op == j.end() || !op->is_string() || op->get<std::string>().empty())
            return "a binding needs an operation";
        auto target = j.find("target");
        if (target == j.end()) return "a binding needs a target";
        out.operation = op->get<std::string>();
        out.argument = j.value("argument", nlohmann::json());
        if (target->is_string()) out.targetPath = target->get<std::string>();
        return FieldCodec<Ref<SceneObject>>::Read(*target, out.target, ctx);
    }
    static nlohmann::json Write(const MessageBinding& b) {
        nlohmann::json j = {{"target", FieldCodec<Ref<SceneObject>>::Write(b.target)},
                            {"operation", b.operation}};
        if (!b.argument.is_null()) j["argument"] = b.argument;
        return j;
    }
};

template <class... Args>
class BoundEvent : public Event<Args...> {
  public:
    std::vector<MessageBinding> bindings;

    void AddBinding(SceneObject* target, std::string operation, nlohmann::json argument = nullptr) {
        bindings.push_back({Ref<SceneObject>(target), target ? target->Path() : "",
                            std::move(operation), std::move(argument)});
    }

    // Code listeners first, then the authored bindings in order.
    void Invoke(Args... args) const {
        Event<Args...>::Invoke(args...);
        auto snapshot = bindings;
        for (auto& b : snapshot) Send(b, args...);
    }

  private:
    static void Send(const MessageBinding& b, const Args&... args) {
        SceneObject* target = b.target.get();
        if (!target) {
            Log::Error("binding " + b.operation + ": target " + b.targetPath + " no longer exists");
            return;
        }
        nlohmann::json arg = b.argument;
        if constexpr (sizeof...(Args) == 1)
            if (arg.is_null()) arg = (FieldCodec<std::remove_cvref_t<Args>>::Write(args), ...);
        if (Status sent = target->SendMessage(b.operation, arg); !sent)
            Log::Error("binding: " + sent.error());
    }
};

template <class... Args>
struct FieldCodec<BoundEvent<Args...>> {
    static std::string Read(const nlohmann::json& j, BoundEvent<Args...>& out, LoadContext& ctx) {
        return FieldCodec<std::vector<MessageBinding>>::Read(j, out.bindings, ctx);
    }
    static nlohmann::json Write(const BoundEvent<Args...>& e) {
        return FieldCodec<std::vector<MessageBinding>>::Write(e.bindings);
    }
};

}  // namespace platform
