/*
 * Takes a reference to the StaticType() of a long list of component classes, from the platform's
 * widgets through the shared interface library to the application's own screens. The work is one
 * flat function with no branches, no state of its own and no result, so its whole effect comes
 * from naming the classes and running their StaticType(). The long include list exists for it,
 * because a class must be declared before its static member can be called. A class that moves to
 * another header or namespace therefore needs its include or its qualified name changed here too.
 */
#include "app/component_types.h"

#include "accounts/app_controller_network.h"
#include "app/app_controller.h"
#include "app/intro_controller.h"
#include "app/intro_player.h"
#include "app/load_game.h"
#include "app/menu_handler.h"
#include "app/screenshot_taker.h"
#include "lib/hud/active_text.h"
#include "lib/hud/animated_active_hud_controller.h"
#include "lib/hud/animated_panels.h"
#include "lib/hud/chat_bubble.h"
#include "lib/hud/key_button.h"
#include "lib/hud/motion_components.h"
#include "lib/hud/reduce_motion_toggle.h"
#include "lib/hud/right_horizontal_layout_group.h"
#include "lib/hud/screen_shot_fader.h"
#include "lib/hud/tab_button_ctrl.h"
#include "lib/hud/tab_buttons_group.h"
#include "lib/hud/tab_pages_group.h"
#include "lib/hud/text_typing_effect.h"
#include "lib/hud/timer_gui.h"
#include "lib/hud/tween_components.h"
#include "lib/hud/ui_tab_navigator.h"
#include "lib/localize/language_selector.h"
#include "lib/localize/texture_localizer.h"
#include "lib/localize/ui_align_localizer.h"
#include "lib/localize/ui_image_localizer.h"
#include "lib/localize/ui_input_field_localizer.h"
#include "lib/localize/ui_text_localize_layout.h"
#include "lib/localize/ui_text_localizer.h"
#include "lib/localize/universal_text.h"
#include "lib/theme/style_theme.h"
#include "lib/theme/theme_controller.h"
#include "lib/theme/themed_graphics.h"
#include "lib/utils/debugger.h"
#include "lib/utils/graphics_alpha_effect.h"
#include "lib/utils/panel_alpha_effect.h"
#include "lib/utils/panel_fade_effect.h"
#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/button.h"
#include "platform/camera.h"
#include "platform/canvas.h"
#include "platform/fade_group.h"
#include "platform/focus_ring.h"
#include "platform/form_keys.h"
#include "platform/image.h"
#include "platform/input_caret.h"
#include "platform/input_field.h"
#include "platform/layout_element.h"
#include "platform/layout_group.h"
#include "platform/layout_rect.h"
#include "platform/mesh_renderer.h"
#include "platform/portrait_layout.h"
#include "platform/raw_image.h"
#include "platform/scroll_view.h"
#include "platform/scrollbar.h"
#include "platform/slider.h"
#include "platform/text.h"
#include "platform/toggle.h"
#include "platform/transform_tweens.h"
#include "platform/tweener.h"
#include "platform/video_player.h"
#include "reports/play_fab_manager.h"
#include "reports/report_item.h"
#include "reports/report_manager.h"
#include "reports/report_overview_item.h"
#include "signs/guidelines.h"
#include "signs/scroll_view_pager.h"
#include "signs/sign_favourite_button.h"
#include "signs/signs_categories_list.h"
#include "signs/signs_categories_search.h"
#include "signs/signs_list.h"
#include "signs/signs_search_item.h"
#include "tests/game_config.h"
#include "tests/google_quiz_dowloader.h"
#include "tests/image_aspect_ratio_fix.h"
#include "tests/movie_question_new_gui.h"
#include "tests/movie_questions_list_new_gui.h"
#include "tests/playback_speed_choice.h"
#include "tests/practice_figures.h"
#include "tests/practice_round.h"
#include "tests/quiz_manager_gui.h"
#include "tests/quiz_template_text.h"
#include "tests/round_timer_bar_gui.h"
#include "tests/sign_video_question.h"
#include "tests/signs_quis_pool.h"
#include "tests/timer_gui.h"
#include "tests/timer_hud.h"
#include "tests/timer_new_gui.h"
#include "tests/user_game_data.h"
#include "tests/video_censor.h"

namespace app {

// The casts to void mark the returned values as dropped on purpose. The using directive lets
// platform classes go unqualified, but it makes their names compete with global ones, so a name
// found in both places would be ambiguous. A leading :: looks in the global namespace alone and
// settles that. Qualification also keeps namesakes apart: VelkStandardExt::HUD::TimerGUI and
// ::TimerGUI are separate entries, as are ::PanelAlphaEffect and the HUD one, so neither line of
// such a pair is a duplicate to delete. A new component needs its header above and a line in this
// list.
void RegisterComponentTypes() {
    using namespace platform;
    (void)LayoutRect::StaticType();
    (void)Canvas::StaticType();
    (void)RectMask::StaticType();
    (void)FadeGroup::StaticType();
    (void)Graphic::StaticType();
    (void)Image::StaticType();
    (void)RawImage::StaticType();
    (void)Text::StaticType();
    (void)Selectable::StaticType();
    (void)Button::StaticType();
    (void)InputField::StaticType();
    (void)InputCaret::StaticType();
    (void)Slider::StaticType();
    (void)Scrollbar::StaticType();
    (void)ScrollView::StaticType();
    (void)Toggle::StaticType();
    (void)HorizontalLayoutGroup::StaticType();
    (void)VerticalLayoutGroup::StaticType();
    (void)LayoutElement::StaticType();
    (void)PortraitLayout::StaticType();
    (void)Tweener::StaticType();
    (void)UITweener::StaticType();
    (void)TweenLocalPosition::StaticType();
    (void)TweenLocalRotation::StaticType();
    (void)::TweenAnchoredPosition::StaticType();
    (void)::TweenAnchorMaxMin::StaticType();
    (void)::TweenCanvasAlpha::StaticType();
    (void)::TweenAlpha::StaticType();
    (void)::TweenLocalARS::StaticType();
    (void)::TweenLocalPRS::StaticType();
    (void)Camera::StaticType();
    (void)PanelFadeEffect::StaticType();
    (void)::PanelAlphaEffect::StaticType();
    (void)VelkStandardExt::HUD::PanelAlphaEffect::StaticType();
    (void)VelkStandardExt::HUD::TabButtonsGroup::StaticType();
    (void)VelkStandardExt::HUD::TabButtonCtrl::StaticType();
    (void)VelkStandardExt::HUD::TabPagesGroup::StaticType();
    (void)VelkStandardExt::HUD::HUDAnimController::StaticType();
    (void)VelkStandardExt::HUD::ActiveHUDController::StaticType();
    (void)VelkStandardExt::HUD::AnimatedPanelHUD::StaticType();
    (void)VelkStandardExt::HUD::MetroPanelHUD::StaticType();
    (void)VelkStandardExt::HUD::AnimatedPanel::StaticType();
    (void)VelkStandardExt::HUD::HUDControllerGroup::StaticType();
    (void)VelkStandardExt::HUD::ActiveText::StaticType();
    (void)VelkStandardExt::HUD::Spinner::StaticType();
    (void)VelkStandardExt::HUD::LauncherLaunch::StaticType();
    (void)::RotateAround::StaticType();
    (void)::SpaceTunnel::StaticType();
    (void)::ChildrenRandom::StaticType();
    (void)VelkStandardExt::HUD::RightHorizontalLayoutGroup::StaticType();
    (void)VelkStandardExt::Localize::LanguageSelector::StaticType();
    (void)VelkStandardExt::Arabize::UniversalText::StaticType();
    (void)VelkStandardExt::Localize::UITextLocalizer::StaticType();
    (void)VelkStandardExt::Localize::UIInputFieldLocalizer::StaticType();
    (void)VelkStandardExt::Localize::UIAlignLocalizer::StaticType();
    (void)VelkStandardExt::Localize::UIImageLocalizer::StaticType();
    (void)VelkStandardExt::Localize::TextureLocalizer::StaticType();
    (void)VelkStandardExt::Localize::UITextLocalizeLayout::StaticType();
    (void)VelkStandardExt::Localize::UIDirectionalGlyph::StaticType();
    (void)VelkStandardExt::Localize::LocalizeLayout::StaticType();
    (void)MeshRenderer::StaticType();
    (void)VelkStandardExt::Utiles::Debugger::StaticType();
    (void)AppController::StaticType();
    (void)MenuHandler::StaticType();
    (void)ScreenshotTaker::StaticType();
    (void)AppControllerNetwork::StaticType();
    (void)ReportManager::StaticType();
    (void)ReportGUI::StaticType();
    (void)ReportOverviewItem::StaticType();
    (void)ReportItem::StaticType();
    (void)PlayFabManager::StaticType();
    (void)QuizManagerGUI::StaticType();
    (void)GoogleQuizDowloader::StaticType();
    (void)UserGameData::StaticType();
    (void)SignsQuisPool::StaticType();
    (void)QuizTemplateText::StaticType();
    (void)SignsCategoriesSearch::StaticType();
    (void)Guidelines::StaticType();
    (void)FormKeys::StaticType();
    (void)FocusRing::StaticType();
    (void)VideoPlayer::StaticType();
    (void)AudioSource::StaticType();
    (void)VelkStandardExt::HUD::TimerGUI::StaticType();
    (void)TimerNewGUI::StaticType();
    (void)TimerHUD::StaticType();
    (void)::TimerGUI::StaticType();
    (void)RoundTimerBarGUI::StaticType();
    (void)SignVideoQuestion::StaticType();
    (void)MovieQuestionNewGUI::StaticType();
    (void)MovieQuestionsListNewGUI::StaticType();
    (void)VideoCensor::StaticType();
    (void)ImageAspectRatioFix::StaticType();
    (void)VelkStandardExt::Theme::ImageTheme::StaticType();
    (void)VelkStandardExt::Theme::RawImageTheme::StaticType();
    (void)VelkStandardExt::Theme::SelectableTheme::StaticType();
    (void)VelkStandardExt::Theme::ThemeController::StaticType();
    (void)VelkStandardExt::Theme::StyleTheme::StaticType();
    (void)VelkStandardExt::ScreenTransitions::ScreenShotFader::StaticType();
    (void)TextTypingEffect::StaticType();
    (void)TextTypingCursor::StaticType();
    (void)ChatBubble::StaticType();
    (void)platform::Animation::StaticType();
    (void)IntroController::StaticType();
    (void)IntroPlayer::StaticType();
    (void)LoadGame::StaticType();
    (void)ScrollViewPager::StaticType();
    (void)SignsCategoriesList::StaticType();
    (void)SignsList::StaticType();
    (void)SignsSearchItem::StaticType();
    (void)SignFavouriteButton::StaticType();
    (void)PlaybackSpeedChoice::StaticType();
    (void)PracticeQuestionView::StaticType();
    (void)PracticeSignPlayer::StaticType();
    (void)PracticeRound::StaticType();
    (void)PracticeFigures::StaticType();
    (void)GameConfig::StaticType();
    (void)VelkStandardExt::HUD::AnimatedActiveHUDController::StaticType();
    (void)VelkStandardExt::HUD::UITabNavigator::StaticType();
    (void)VelkStandardExt::HUD::KeyButton::StaticType();
    (void)VelkStandardExt::HUD::ReduceMotionToggle::StaticType();
}

}  // namespace app
