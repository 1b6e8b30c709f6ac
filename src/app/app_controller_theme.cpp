// The theme switch: the old look, captured, slides off to the right with a bounce while the
// re-themed screen shows under it.
#include "app/app_controller.h"
#include "app/screenshot_taker.h"
#include "lib/theme/graphic_theme.h"
#include "platform/device.h"
#include "platform/layout_rect.h"
#include "platform/tweener.h"

using VelkStandardExt::Theme::GraphicTheme;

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
    platform::Ref<platform::RawImage> image = fullScreemImage;
    if (image) {
        image->SetTexture(ScreenshotTaker::instance()->screenshot());
        auto& object = image->gameObject();
        if (auto* rect = object.GetComponent<platform::LayoutRect>()) rect->SetPosition({0, 0, 0});
        object.SetActive(true);
        object.SetAsLastSibling();
        platform::Tweener::MoveWorldPosition(
            object, {static_cast<float>(platform::Device::screenWidth()), 0, 0}, 0.5f,
            platform::EaseType::BounceIn);
    }
    const std::string defaultTheme = GraphicTheme::ThemeDefaultValue();
    GraphicTheme::SetCurrent(GraphicTheme::Current() == defaultTheme ? "GUI" : defaultTheme);
    co_await platform::WaitForSeconds{0.5f};
    if (image) {
        image->SetTexture(static_cast<const platform::Texture*>(nullptr));
        image->gameObject().SetActive(false);
    }
    platform::Device::CollectGarbage();
    platform::Device::UnloadUnusedAssets();
}
