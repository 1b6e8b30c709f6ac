/*
 * Finds the type registered as "AppController", walks the scene objects until one carries that
 * component, and sends it the message. A missing type, engine or object gives false.
 */
#include "reports/screen_flow.h"

#include "platform/engine.h"
#include "platform/reflection.h"

bool SendToScreenFlow(std::string_view operation, const nlohmann::json& argument) {
    const platform::TypeInfo* type = platform::TypeRegistry::Find("AppController");
    platform::Engine* engine = platform::Engine::Current();
    if (!type || !engine) return false;
    platform::SceneObject* found = nullptr;
    engine->VisitAll(true, [&](const platform::SceneObject& o) {
        if (o.FindComponent(*type)) found = const_cast<platform::SceneObject*>(&o);
        return !found;
    });
    return found && found->SendMessage(operation, argument);
}
