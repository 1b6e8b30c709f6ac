// The theme switch: the old look, captured, slides off to the right with a bounce while the
// re-themed screen shows under it. The scene's ThemeController decides whether the switch
// happens (it refuses a second one within a second), so nothing slides for a refused one.
#include "app/app_controller.h"
#include "app/screenshot_taker.h"
#include "lib/theme/graphic_theme.h"
#include "lib/theme/theme_controller.h"
#include "platform/device.h"
#include "platform/layout_rect.h"
#include "platform/reduce_motion.h"
#include "platform/tweener.h"

using VelkStandardExt::Theme::GraphicTheme;
using VelkStandardExt::Theme::ThemeController;

void AppController::doSwitchTheme() {
    ScreenshotTaker* taker = ScreenshotTaker::instance();
    taker->ScreenReadyEvent.RemoveAllListeners();
    platform::Ref<AppController> self(this);
    taker->ScreenReadyEvent.AddListener([self, taker] {
        if (self) taker->StartCoroutine(self->ThemeSwitchSteps());
    });
    taker->TakeFullScreenshot();
}

platform::Task AppController::ThemeSwitchSteps() {
    const std::string before = GraphicTheme::Current();
    const std::string defaultTheme = GraphicTheme::ThemeDefaultValue();
    ThemeController::Instance()->changeTheme(before == defaultTheme ? "GUI" : defaultTheme);
    if (GraphicTheme::Current() == before) co_return;
    platform::Ref<platform::RawImage> image = fullScreemImage;
    // With motion reduced the new look shows at once: no picture of the old one slides away.
    if (image && !platform::ReduceMotion::On()) {
        image->SetTexture(ScreenshotTaker::instance()->screenshot());
        auto& object = image->gameObject();
        if (auto* rect = object.GetComponent<platform::LayoutRect>()) rect->SetPosition({0, 0, 0});
        object.SetActive(true);
        object.SetAsLastSibling();
        platform::Tweener::MoveWorldPosition(
            object, {static_cast<float>(platform::Device::screenWidth()), 0, 0}, 0.5f,
            platform::EaseType::BounceIn);
        co_await platform::WaitForSeconds{0.5f};
    }
    if (image) {
        image->SetTexture(static_cast<const platform::Texture*>(nullptr));
        image->gameObject().SetActive(false);
    }
    platform::Device::CollectGarbage();
    platform::Device::UnloadUnusedAssets();
}
