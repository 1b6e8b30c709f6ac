// The shipped look, checked where it is authored: every text of the Main Scene and of the row
// templates against every colour it can be drawn on, in every theme of the design tokens,
// must reach a contrast ratio of 4.5:1 (the relative-luminance ratio of the web content
// accessibility guidelines). A button's text is checked on each of its state colours, and a
// themed sprite behind it on the lightest and the darkest pixel of its middle part. A toggle's
// "on" mark must stand out from its box by 3:1, as any graphic that carries a state.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lib/theme/design_tokens.h"
#include "platform/field_codec.h"
#include "platform/png_codec.h"

namespace VelkStandardExt::Theme {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::Color;

// The asset folder is fixed when the test is compiled, so the working directory does not matter as
// long as the macro holds an absolute path.
const fs::path kAssets = MIRELUNE_ASSETS_DIR;

// A file that cannot be opened gives an empty text. json::parse throws on that, so a missing scene
// fails the test and does not pass with nothing checked.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Turns one sRGB channel, from 0 to 1, into linear light: a straight line near black, a power
// curve above it. For 0x76 the channel is 0.463 and the result about 0.181.
double Linear(float channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so white gives 1 and black 0. Alpha is not looked at, so a translucent
// colour has to go through Over() first.
double Luminance(const Color& c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

// The order of the arguments does not matter. The 0.05 keeps the divisor above zero for black:
// white on black is 1.05 / 0.05 = 21.
double Contrast(const Color& a, const Color& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The result is opaque and `below.a` is not read, so `below` has to be opaque already. Black with
// alpha 0.5 over white gives 0.5 in each channel.
Color Over(const Color& top, const Color& below) {
    auto mix = [&](float t, float b) { return t * top.a + b * (1 - top.a); };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 1};
}

TEST(DesignContrast, TheRatioMatchesKnownPairs) {
    EXPECT_NEAR(Contrast(Color::White(), Color::Black()), 21.0, 1e-6);
    EXPECT_NEAR(Contrast(Color::White(), Color::White()), 1.0, 1e-6);
    // #767676 on white is the well-known lightest grey that passes 4.5:1.
    const float g = 0x76 / 255.0f;
    EXPECT_NEAR(Contrast({g, g, g, 1}, Color::White()), 4.54, 0.01);
}

// Gives the first component of the type, or null if there is none or the object has no component
// list. The pointer leads into `object`, which must outlive it.
const json* Component(const json& object, const std::string& type) {
    if (auto it = object.find("components"); it != object.end())
        for (const json& c : *it)
            if (c.value("type", "") == type) return &c;
    return nullptr;
}

// The fallback stands in for a missing component as well as for a missing field. A value that is
// present but does not parse fails the running test.
Color ColorField(const json* component, const char* field, Color fallback) {
    Color c = fallback;
    if (!component) return c;
    if (auto it = component->find(field); it != component->end()) {
        EXPECT_TRUE(platform::ParseColor(*it, c)) << it->dump();
    }
    return c;
}

// Reads the scene files as they are authored and checks them for one theme.
class ThemeCheck {
  public:
    // `tokens` is kept by reference and must outlive the check.
    ThemeCheck(const DesignTokens& tokens, std::string theme)
        : tokens_(tokens), theme_(std::move(theme)) {}

    // Findings are gathered here and reported together by the test, so one bad colour does not
    // hide the others.
    std::vector<std::string> failures;

    void CheckFile(const fs::path& file, const std::string& underRole) {
        const json scene = json::parse(ReadText(file));
        const std::vector<Color> below{Palette(underRole, file.filename().string())};
        // A scene file lists its roots under "objects"; a file without that list is itself one
        // root object, as a row template is.
        if (scene.contains("objects")) {
            for (const json& root : scene["objects"]) Walk(root, "", below);
        } else {
            Walk(scene, "", below);
        }
    }

  private:
    // An unknown role is recorded and answered with white, so the walk can go on and find further
    // failures.
    Color Palette(const std::string& role, const std::string& where) {
        auto c = tokens_.color(theme_, role);
        if (!c) failures.push_back(theme_ + ": " + where + ": no colour \"" + role + "\"");
        return c.value_or(Color::White());
    }

    // The lightest and the darkest pixel of a themed sprite's middle, where its text sits.
    std::vector<Color> SpriteRange(const std::string& link) {
        // The link alone is enough as a key, because the theme stays the same for the whole check.
        if (auto it = sprites_.find(link); it != sprites_.end()) return it->second;
        std::vector<Color> range;
        // The theme's own file wins over the one in Default. If the file found first cannot be
        // decoded, the search ends there and the white below is used.
        for (const std::string& folder : {theme_, std::string("Default")}) {
            const fs::path file = kAssets / folder / (link + ".png");
            if (!fs::exists(file)) continue;
            auto texture = platform::ReadPng(file.string());
            if (!texture) break;
            const int w = texture->Width(), h = texture->Height();
            // Each start value is the opposite extreme, so that real pixels replace it.
            Color lightest = Color::Black(), darkest = Color::White();
            // Leaves out a fifth of the height at top and bottom and a quarter of the width at
            // each side. In a 100 by 50 image that keeps x from 25 to 74 and y from 10 to 39.
            for (int y = h / 5; y < h - h / 5; ++y)
                for (int x = w / 4; x < w - w / 4; ++x) {
                    const auto p = texture->GetPixel(x, y);
                    const Color c{p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, 1};
                    if (Luminance(c) > Luminance(lightest)) lightest = c;
                    if (Luminance(c) < Luminance(darkest)) darkest = c;
                }
            range = {lightest, darkest};
            break;
        }
        // White changes nothing when ImageColours multiplies by it, so a sprite that is not found
        // leaves the base colours as they are.
        if (range.empty()) range = {Color::White()};
        return sprites_[link] = range;
    }

    // The colours an object's image can show: a style's state colours or its own colour,
    // times its themed sprite.
    std::vector<Color> ImageColours(const json& object, const std::string& path) {
        // A button style comes before a colour role, and either one replaces the colours written
        // in the object itself.
        const json* image = Component(object, "Image");
        const json* style = Component(object, "StyleTheme");
        std::vector<Color> bases;
        if (style && style->contains("buttonStyle")) {
            const std::string name = (*style)["buttonStyle"];
            // An unknown style leaves `bases` empty, so no colour comes back and texts on this
            // image are not compared; the failure recorded here stands for them.
            if (const ButtonStyle* b = tokens_.button(theme_, name)) {
                bases = {b->normal, b->highlighted, b->pressed, b->disabled};
            } else {
                failures.push_back(theme_ + ": " + path + ": no button style \"" + name + "\"");
            }
        } else if (style && style->contains("colorRole")) {
            bases = {Palette((*style)["colorRole"], path)};
        } else {
            const Color own = ColorField(image, "color", Color::White());
            // The state colours tint the image's own colour, so they are multiplied with it. The
            // fallbacks apply to fields the scene leaves out; the one for the disabled state is
            // translucent, so what lies below shows through in Over().
            if (const json* button = Component(object, "Button")) {
                for (auto [field, fallback] :
                     {std::pair{"normalColor", Color::White()},
                      {"highlightedColor", Color{0.9608f, 0.9608f, 0.9608f, 1}},
                      {"pressedColor", Color{0.7843f, 0.7843f, 0.7843f, 1}},
                      {"disabledColor", Color{0.7843f, 0.7843f, 0.7843f, 0.502f}}})
                    bases.push_back(own * ColorField(button, field, fallback));
            } else {
                bases = {own};
            }
        }
        std::vector<Color> out;
        const json* themed = Component(object, "ImageTheme");
        const std::vector<Color> sprite = themed
                                              ? SpriteRange((*themed)["sprite"].value("path", ""))
                                              : std::vector{Color::White()};
        // Each base is combined with each end of the sprite's range, so four state colours on a
        // sprite give eight. The alpha is that of the base.
        for (const Color& base : bases)
            for (const Color& s : sprite) out.push_back(base * Color{s.r, s.g, s.b, 1});
        return out;
    }

    // Whether an earlier sibling with an image lies under `object`: it fills their parent, or
    // both hang from the parent's centre and the sibling's box holds the object's centre.
    static bool Underlies(const json& sibling, const json& object) {
        const json* a = Component(sibling, "LayoutRect");
        const json* b = Component(object, "LayoutRect");
        if (!a || !b || !Component(sibling, "Image")) return false;
        // A field left out of the scene counts as its default: centre anchors and pivot, no
        // offset, a size of 100 by 100.
        auto v = [](const json* rect, const char* field, double x, double y) {
            return rect->value(field, json::array({x, y}));
        };
        // The JSON library compares numbers by value, so [0, 0] also matches [0.0, 0.0].
        if (v(a, "anchorMin", 0.5, 0.5) == json::array({0, 0}) &&
            v(a, "anchorMax", 0.5, 0.5) == json::array({1, 1}))
            return true;
        const json centre = json::array({0.5, 0.5});
        // The boxes below are offsets from the parent's centre and can be compared only if both
        // rectangles are anchored there. Other anchors count as not underlying.
        for (const json* r : {a, b})
            if (v(r, "anchorMin", 0.5, 0.5) != centre || v(r, "anchorMax", 0.5, 0.5) != centre)
                return false;
        auto box = [&](const json* r, int axis, double& lo, double& hi) {
            const double pos = v(r, "anchoredPosition", 0, 0)[axis];
            const double size = v(r, "sizeDelta", 100, 100)[axis];
            const double pivot = v(r, "pivot", 0.5, 0.5)[axis];
            // The pivot is the fraction of the size that lies before the position: position 10,
            // size 100 and pivot 0.5 give a box from -40 to 60.
            lo = pos - pivot * size;
            hi = lo + size;
        };
        for (int axis : {0, 1}) {
            double lo, hi, objectLo, objectHi;
            box(a, axis, lo, hi);
            box(b, axis, objectLo, objectHi);
            // Only the object's midpoint has to lie in the sibling's box, edges included, and it
            // must do so on both axes.
            const double mid = (objectLo + objectHi) / 2;
            if (mid < lo || mid > hi) return false;
        }
        return true;
    }

    // `below` is a copy: each object turns its own into what its children see, without changing
    // what its siblings get.
    void Walk(const json& object, const std::string& parentPath, std::vector<Color> below) {
        const std::string path = parentPath + "/" + object.value("name", "");
        // Marks are recognised by full path, such as "/Panel/Sound/Mark", so a toggle must be
        // walked before its mark. One without a mark adds "", which matches nothing because each
        // path starts with a slash.
        if (const json* toggle = Component(object, "Toggle"))
            checkmarks_.insert(toggle->value("checkmark", ""));
        if (Component(object, "Image")) {
            // Each colour the image can show is laid over each colour that can be beneath it, so
            // the list grows as a product: four states on two grounds give eight.
            std::vector<Color> shown;
            for (const Color& top : ImageColours(object, path))
                for (const Color& under : below) shown.push_back(Over(top, under));
            // This must come before `below` is replaced, while it still holds the box without the
            // mark.
            if (checkmarks_.contains(path)) CheckStates(path, shown, below);
            below = shown;
        }
        // Runs after the object's own image was added to `below`, so a text sharing its object
        // with an image is checked against that image.
        for (const char* type : {"UniversalText", "Text"})
            if (const json* text = Component(object, type)) CheckText(object, *text, path, below);
        if (auto it = object.find("children"); it != object.end()) {
            const json& children = *it;
            for (size_t i = 0; i < children.size(); ++i) {
                std::vector<Color> under = below;
                // Later siblings are drawn on top, so only earlier ones count. Their layers pile
                // up in order, and `under` starts afresh for each child. A sibling adds its own
                // image but not those of its children.
                for (size_t j = 0; j < i; ++j) {
                    if (!Underlies(children[j], children[i])) continue;
                    std::vector<Color> shown;
                    const std::string siblingPath = path + "/" + children[j].value("name", "");
                    for (const Color& top : ImageColours(children[j], siblingPath))
                        for (const Color& u : under) shown.push_back(Over(top, u));
                    under = shown;
                }
                Walk(children[i], path, under);
            }
        }
    }

    void CheckText(const json& object, const json& text, const std::string& path,
                   const std::vector<Color>& below) {
        const json* style = Component(object, "StyleTheme");
        Color colour = ColorField(&text, "color", Color::White());
        // The role replaces the colour authored in the text, so the check sees the colour of the
        // theme.
        if (style && style->contains("colorRole")) colour = Palette((*style)["colorRole"], path);
        for (const Color& under : below) {
            // A translucent text is first blended with its background, so the ratio is that of the
            // colour seen.
            const double ratio = Contrast(Over(colour, under), under);
            if (ratio >= 4.5) continue;
            std::ostringstream line;
            line << theme_ << ": " << path << ": " << platform::ColorToHex(colour) << " on "
                 << platform::ColorToHex(under) << " is " << ratio << ":1";
            failures.push_back(line.str());
            // One line per text is enough; the remaining backgrounds are skipped after the first
            // that fails.
            break;
        }
    }

    // A toggle's "on" mark against the box it sits in: a graphic, so 3:1 rather than a
    // text's 4.5:1.
    void CheckStates(const std::string& path, const std::vector<Color>& on,
                     const std::vector<Color>& off) {
        // `on` holds the mark already laid over the box and `off` the box alone. Each mark colour
        // must stand out from each box colour, and the first pair that does not ends the check.
        for (const Color& mark : on)
            for (const Color& box : off) {
                const double ratio = Contrast(mark, box);
                if (ratio >= 3) continue;
                std::ostringstream line;
                line << theme_ << ": " << path << ": on " << platform::ColorToHex(mark)
                     << " against off " << platform::ColorToHex(box) << " is " << ratio << ":1";
                failures.push_back(line.str());
                return;
            }
    }

    const DesignTokens& tokens_;
    std::string theme_;
    std::map<std::string, std::vector<Color>> sprites_;
    // Paths of the marks named by the toggles walked so far.
    std::set<std::string> checkmarks_;
};

// Tokens that do not parse fail the test here with their error, and an empty set is returned so
// that the caller can go on.
DesignTokens ShippedTokens() {
    auto tokens = DesignTokens::Parse(ReadText(kAssets / "DesignTokens.json"));
    EXPECT_TRUE(tokens.ok()) << tokens.error();
    return tokens.ok() ? *tokens : DesignTokens{};
}

// Subfolders are not entered, and the order of the files is not fixed, so nothing may depend on
// it.
std::vector<fs::path> Templates() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kAssets / "templates"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    return files;
}

TEST(DesignContrast, EveryTextReadsOnItsBackgroundInEveryTheme) {
    const DesignTokens tokens = ShippedTokens();
    // Without this count, a token file with no themes would skip the loop and pass.
    ASSERT_EQ(tokens.themes.size(), 2u);
    for (const auto& [theme, palette] : tokens.themes) {
        // Each theme needs its own check, since the sprite colours it keeps are stored by link
        // without the theme.
        ThemeCheck check(tokens, theme);
        check.CheckFile(kAssets / "scenes" / "Main Scene.json", "background");
        // Rows are placed on the cards' lists.
        for (const fs::path& file : Templates()) check.CheckFile(file, "surface");
        std::string all;
        for (const std::string& f : check.failures) all += "\n  " + f;
        EXPECT_TRUE(check.failures.empty()) << check.failures.size() << " failures:" << all;
    }
}

// Names the tokens do not know are ignored at run time, so a misspelt role would quietly
// keep the scene's own colour in every theme.
TEST(DesignContrast, StylesNameKnownTokensAndSizesComeFromTheTypeScale) {
    const DesignTokens tokens = ShippedTokens();
    std::set<int> sizes;
    for (const auto& [name, size] : tokens.typeScale) sizes.insert(size);
    std::vector<std::string> problems;
    // A std::function, because the lambda calls itself through the captured name.
    std::function<void(const json&, const std::string&)> walk = [&](const json& object,
                                                                    const std::string& parent) {
        const std::string path = parent + "/" + object.value("name", "");
        // A text without a font size counts as 14, so 14 must be in the type scale as soon as one
        // text leaves it out.
        for (const char* type : {"UniversalText", "Text"})
            if (const json* text = Component(object, type))
                if (!sizes.count(text->value("fontSize", 14)))
                    problems.push_back(path + ": font size " +
                                       std::to_string(text->value("fontSize", 14)));
        if (const json* style = Component(object, "StyleTheme")) {
            // Colour roles and button styles are looked up in each theme, since one theme may lack
            // a name another has. The text style below is looked up once, as its size does not
            // depend on the theme.
            for (const auto& [theme, palette] : tokens.themes) {
                if (style->contains("colorRole") && !tokens.color(theme, (*style)["colorRole"]))
                    problems.push_back(path + ": colour role " + style->at("colorRole").dump());
                if (style->contains("buttonStyle") &&
                    !tokens.button(theme, (*style)["buttonStyle"]))
                    problems.push_back(path + ": button style " + style->at("buttonStyle").dump());
            }
            if (style->contains("textStyle") && !tokens.fontSize((*style)["textStyle"]))
                problems.push_back(path + ": text style " + style->at("textStyle").dump());
        }
        if (auto it = object.find("children"); it != object.end())
            for (const json& child : *it) walk(child, path);
    };
    std::vector<fs::path> files = Templates();
    files.push_back(kAssets / "scenes" / "Main Scene.json");
    for (const fs::path& file : files) {
        const json scene = json::parse(ReadText(file));
        if (scene.contains("objects")) {
            // The path starts with the file name, so a problem shows which file it is in.
            for (const json& root : scene["objects"]) walk(root, file.filename().string());
        } else {
            walk(scene, file.filename().string());
        }
    }
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << all;
    // Each button style names the colour role of its label.
    for (const auto& [theme, palette] : tokens.themes)
        for (const auto& [name, style] : palette.buttons)
            EXPECT_TRUE(tokens.color(theme, style.text)) << theme << " " << name;
}

}  // namespace
}  // namespace VelkStandardExt::Theme
