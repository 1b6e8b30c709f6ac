// Checks of a screen as a person reads it, for the screen tests: where a control stands, and
// whether every label that shows a text of the translation table shows it in the language
// in use.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/app_flow_test_support.h"
#include "lib/localize/localization.h"
#include "platform/layout_rect.h"
#include "platform/text.h"

namespace app::test_support {

// Labels whose texts are not looked up in the table: the second message box shows what it is
// given as it is, the language buttons name each language in its own words, the name tag
// shows a person's name, and the test kinds of the reports are fixed Arabic labels.
inline bool ShownAsGiven(const platform::SceneObject& o) {
    const std::string path = o.Path();
    if (path.find("/contentStatePanel2") != std::string::npos ||
        path.find("/LanguageBar/") != std::string::npos ||
        path.find("/UserNameTag/") != std::string::npos)
        return true;
    const auto* label = o.GetComponent<platform::Text>();
    return label && (label->text ==
                         "\u0627\u062e\u062a\u0628\u0627\u0631 \u0645\u0627 "
                         "\u0642\u0628\u0644 \u0627\u0644\u062a\u062f\u0631\u064a\u0628" ||
                     label->text ==
                         " \u0627\u062e\u062a\u0628\u0627\u0631 \u0645\u0627 "
                         "\u0628\u0639\u062f \u0627\u0644\u062a\u062f\u0631\u064a\u0628");
}

// Every active label whose text is the table's text of a key in another language, where the
// language in use has a text of its own for that key.
inline std::vector<std::string> LabelsInAnotherLanguage(const platform::SceneObject& root) {
    VelkStandardExt::Localize::Localization& store =
        VelkStandardExt::Localize::Localization::Instance();
    const int current = store.CurrentLanguageIndex();
    std::vector<std::string> wrong;
    std::function<void(const platform::SceneObject&)> walk = [&](const platform::SceneObject& o) {
        if (!o.activeInHierarchy() || ShownAsGiven(o)) return;
        if (const auto* label = o.GetComponent<platform::Text>(); label && !label->text.empty())
            for (const auto& item : store.Items()) {
                if (current < 0 || static_cast<size_t>(current) >= item.Strings.size()) continue;
                const std::string& wanted = item.Strings[static_cast<size_t>(current)];
                if (wanted.empty() || wanted == label->text) continue;
                for (const std::string& other : item.Strings)
                    if (other == label->text) {
                        wrong.push_back(o.Path() + ": \"" + label->text + "\" for \"" + wanted +
                                        "\" (key \"" + item.Key + "\")");
                        break;
                    }
            }
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.GetChild(i));
    };
    walk(root);
    return wrong;
}

inline float CentreX(const MainScene& app, const std::string& name) {
    auto* o = app.Find(name);
    auto* r = o ? o->GetComponent<platform::LayoutRect>() : nullptr;
    if (!r) {
        ADD_FAILURE() << "no " << name;
        return 0;
    }
    const auto corners = r->GetWorldCorners();
    return (corners[0].x + corners[2].x) / 2;
}

struct Box {
    float x0, y0, x1, y1;
};

inline Box WorldBox(const MainScene& app, const std::string& name) {
    auto* o = app.Find(name);
    auto* r = o ? o->GetComponent<platform::LayoutRect>() : nullptr;
    if (!r) return {};
    const auto c = r->GetWorldCorners();
    return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
            std::max(c[0].y, c[2].y)};
}

// `first` stands left of `second` in a left-to-right language and right of it otherwise.
inline void ExpectReadingOrder(const MainScene& app, const std::string& first,
                               const std::string& second, bool rightToLeft) {
    const float a = CentreX(app, first), b = CentreX(app, second);
    if (rightToLeft)
        EXPECT_GT(a, b) << first << " should stand right of " << second;
    else
        EXPECT_LT(a, b) << first << " should stand left of " << second;
}

inline void ExpectLabelsInTheLanguage(const MainScene& app, const std::string& screen) {
    std::string all;
    for (const std::string& w : LabelsInAnotherLanguage(*app.Find("/Canvas"))) all += "\n  " + w;
    EXPECT_TRUE(all.empty()) << screen << ":" << all;
}

}  // namespace app::test_support
