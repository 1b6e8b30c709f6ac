/*
 * Logs the lifecycle events of the object it sits on, each only when its own flag is on. The flags
 * are registered as fields by name, and the callbacks pass theirs to Report. Scene loads arrive by
 * a listener instead, which lives from Awake to OnDestroy.
 */
#include "lib/utils/debugger.h"

#include "lib/utils/util_log.h"
#include "platform/scene_loader.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::Utiles {

MIRELUNE_REGISTER(Debugger, "VelkStandardExt.Utiles.Debugger", platform::Behaviour,
                  t.Field("awake", &Debugger::awake);
                  t.Field("start", &Debugger::start); t.Field("onEnable", &Debugger::onEnable);
                  t.Field("onDisable", &Debugger::onDisable);
                  t.Field("onDestroy", &Debugger::onDestroy);
                  t.Field("onLevelWasLoaded", &Debugger::onLevelWasLoaded);
                  t.Field("onTransformChanged", &Debugger::onTransformChanged);)

void Debugger::Report(bool flag, const char* event) const {
    if (flag) UtilLog(UtilLogLevel::Info, "========================" + gameObject().name() + event);
}

void Debugger::Awake() {
    // Subscribes whatever the flag says; the listener reads onLevelWasLoaded at each load, so the
    // flag can change at run time.
    sceneLoaded_ = platform::SceneLoader::sceneLoaded().AddListener(
        [this](const std::string& scene, platform::LoadSceneMode mode) {
            if (onLevelWasLoaded)
                UtilLog(UtilLogLevel::Info,
                        "Level Loaded " + scene + ", mode : " + platform::LoadSceneModeName(mode));
        });
    Report(awake, " Awake ");
}

void Debugger::Start() { Report(start, " Start "); }
void Debugger::OnEnable() { Report(onEnable, " OnEnable "); }
void Debugger::OnDisable() { Report(onDisable, " OnDisable "); }
void Debugger::OnTransformParentChanged() {
    Report(onTransformChanged, " OnTransformParentChanged ");
}

void Debugger::OnDestroy() {
    // The listener holds this, so it must not outlive the component.
    platform::SceneLoader::sceneLoaded().RemoveListener(sceneLoaded_);
    Report(onDestroy, " OnDestroy ");
}

}  // namespace VelkStandardExt::Utiles
