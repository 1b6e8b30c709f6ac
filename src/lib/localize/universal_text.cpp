/*
 * Draws a text after applying its letter case, by one of two paths: right-to-left text is arranged
 * into lines and its quads are scaled and snapped to pixels here, other text is laid out directly,
 * with Hindi vowel signs moved first where needed. The cased, Hindi and arranged strings are each
 * kept with the input they were made from and rebuilt only when it changes. Caret placement uses
 * the same arrangement as drawing, so the caret matches the glyphs shown.
 */
#include "lib/localize/universal_text.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "lib/arabic/text_helpers.h"
#include "lib/localize/localization.h"
#include "lib/localize/right_to_left_layout.h"
#include "lib/localize/text_case.h"
#include "platform/layout_rect.h"
#include "platform/text_utf8.h"

namespace VelkStandardExt::Arabize {

MIRELUNE_REGISTER(UniversalText, "UniversalText", platform::Text,
                  t.Field("charCase", &UniversalText::charCase);)

namespace {

constexpr char32_t kVowelSignI = 0x093F;
constexpr char32_t kNukta = 0x093C;
constexpr std::string_view kVowelSignIUtf8 = "\u093F";

void FixHindiWord(std::u32string& text, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (text[i] != kVowelSignI) continue;
        std::swap(text[i - 1], text[i]);
        if (text[i] == kNukta && i - 1 > begin) std::swap(text[i - 2], text[i - 1]);
    }
}

// Only what breaks lines differently: the colour and the rectangle's place do not.
platform::TextGenerationSettings BreakingSettings(platform::TextGenerationSettings s) {
    s.color = platform::Color::White();
    s.extents.x = s.extents.y = 0;
    return s;
}

}  // namespace

std::string UniversalText::HindiFixer(std::string_view originalText) {
    std::u32string text = platform::DecodeUtf8(originalText);
    std::size_t begin = 0;
    // The bound includes the size so that a last word, or an empty one after a trailing space, is
    // handled; `end + 1` then passes the size and ends the loop.
    while (begin <= text.size()) {
        std::size_t end = text.find(U' ', begin);
        if (end == std::u32string::npos) end = text.size();
        FixHindiWord(text, begin, end);
        begin = end + 1;
    }
    return platform::EncodeUtf8(text);
}

std::string UniversalText::_ToSentenceCase(std::string_view txt) {
    // Matches a letter at the start, or a full stop with the white space and the character after
    // it. The whole match is upper-cased, which leaves the stop and spaces unchanged: "HELLO.
    // WORLD" is first lowered, then "h" and ". w" are raised, giving "Hello. World".
    static const std::regex starts(R"((^[a-z])|\.\s+(.))");
    const std::string lower = Localize::ToLowerText(txt);
    std::string out;
    out.reserve(lower.size());
    auto last = lower.cbegin();
    for (std::sregex_iterator it(lower.begin(), lower.end(), starts), end; it != end; ++it) {
        out.append(last, (*it)[0].first);
        out += Localize::ToUpperText((*it)[0].str());
        last = (*it)[0].second;
    }
    out.append(last, lower.cend());
    return out;
}

std::string_view UniversalText::CasedText() {
    if (charCase == CharCase::normal) return text;
    // The result depends on both the text and the mode, so a change in either rebuilds it. The
    // returned view points into a member and must not be kept across a change of the text or the
    // mode.
    if (casedWith_ != charCase || casedSource_ != text) {
        switch (charCase) {
            case CharCase::lower:
                cased_ = Localize::ToLowerText(text);
                break;
            case CharCase::upper:
                cased_ = Localize::ToUpperText(text);
                break;
            case CharCase::titleCase:
                cased_ = Localize::ToTitleText(text);
                break;
            case CharCase::sentenceCase:
                cased_ = _ToSentenceCase(text);
                break;
            case CharCase::normal:
                break;
        }
        casedSource_ = text;
        casedWith_ = charCase;
    }
    return cased_;
}

std::string_view UniversalText::HindiText(std::string_view shown) {
    if (hindiSource_ != shown) {
        hindiSource_.assign(shown);
        hindi_ = HindiFixer(shown);
    }
    return hindi_;
}

void UniversalText::PopulateMesh(std::vector<platform::Vertex>& mesh) {
    // Cleared before any early return, so a text without a font or a layout leaves no old vertices
    // behind.
    mesh.clear();
    std::string_view shown = CasedText();
    if (!fontAsset()) return;
    if (NeedsRightToLeftLayout(shown)) {
        DrawRightToLeft(shown, mesh);
        return;
    }
    // A Devanagari text is drawn unshaped in every language (a language's own name on the
    // language buttons), so its vowel sign needs moving whatever the current language.
    if (Localize::Localization::Instance().CurrentLanguage() == Localize::LanguageCode::HI ||
        shown.find(kVowelSignIUtf8) != std::string_view::npos)
        shown = HindiText(shown);
    if (LayoutShown(shown))
        mesh.assign(shownLayout().Vertices().begin(), shownLayout().Vertices().end());
}

bool UniversalText::ArrangeRightToLeftShown(std::string_view shown,
                                            const platform::TextGenerationSettings& settings) {
    const platform::Vector2 size{settings.extents.width, settings.extents.height};
    const platform::Vector2 change = size - lastSize;
    // Arranging is repeated only for a new text, a size change of at least 0.00001 (the limit is
    // its square), or other settings that affect line breaks. The layout call below still runs
    // every time with the full settings, so a new colour takes effect.
    if (shown != _lastText || change.x * change.x + change.y * change.y >= 1e-10f ||
        BreakingSettings(settings) != arrangedFor_) {
        arabicStr = ArrangeRightToLeft(shown, settings, arranger_);
        _lastText.assign(shown);
        lastSize = size;
        arrangedFor_ = BreakingSettings(settings);
    }
    return LayoutShown(arabicStr, settings);
}

void UniversalText::DrawRightToLeft(std::string_view shown, std::vector<platform::Vertex>& mesh) {
    platform::LayoutRect* r = rectTransform();
    const platform::Rect local = r ? r->rect() : platform::Rect{};
    const platform::TextGenerationSettings settings =
        GetGenerationSettings({local.width, local.height});
    if (!ArrangeRightToLeftShown(shown, settings)) return;
    const auto& quads = shownLayout().Vertices();
    const float unitsPerPixel = 1 / pixelsPerUnit();
    const platform::Vector2 offset = PixelAdjustment(local);
    // With a scale of one and no shift the quads can be copied as they are.
    if (unitsPerPixel == 1 && offset.x == 0 && offset.y == 0) {
        mesh.assign(quads.begin(), quads.end());
        return;
    }
    mesh.reserve(quads.size());
    // Works on whole quads of four vertices; an incomplete one at the end is dropped.
    for (std::size_t q = 0; q + 4 <= quads.size(); q += 4) {
        for (std::size_t k = 0; k < 4; ++k) {
            m_TempVerts[k] = quads[q + k];
            // Scales from pixels to units first, then shifts in units: at 2 pixels per unit, 100
            // with an offset of 0.25 becomes 50.25.
            m_TempVerts[k].position = m_TempVerts[k].position * unitsPerPixel + offset;
        }
        mesh.insert(mesh.end(), m_TempVerts.begin(), m_TempVerts.end());
    }
}

bool UniversalText::ReadsRightToLeft() { return NeedsRightToLeftLayout(CasedText()); }

bool UniversalText::CaretAt(int index, CaretSpot& spot) {
    const std::string_view shown = CasedText();
    if (!NeedsRightToLeftLayout(shown)) return Text::CaretAt(index, spot);
    platform::LayoutRect* r = rectTransform();
    const platform::Rect local = r ? r->rect() : platform::Rect{};
    // Uses the same settings as DrawRightToLeft, so an arrangement already made for drawing is
    // reused.
    if (!ArrangeRightToLeftShown(shown, GetGenerationSettings({local.width, local.height})))
        return false;
    const std::vector<CaretStop> stops = RightToLeftCaretStops(shown);
    // An index below zero takes the first stop and one past the end the last. This needs at least
    // one stop in the list.
    const CaretStop stop =
        stops[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(stops.size()) - 1))];
    if (!SpotInLayout(shownLayout(), stop.visual, spot)) return false;
    if (stop.beyond != 0) {
        // Spaces at the ends are not drawn; the caret still moves by a space's width.
        const auto& chars = shownLayout().Characters();
        // An estimate for a line without any space, 5.2 at font size 20; the width of the first
        // space found replaces it.
        float space = 0.26f * static_cast<float>(fontSize);
        const std::u32string line = platform::DecodeUtf8(arabicStr);
        for (std::size_t k = 0; k < line.size() && k < chars.size(); ++k)
            if (line[k] == U' ') {
                space = chars[k].charWidth;
                break;
            }
        spot.x += static_cast<float>(stop.beyond) * space;
    }
    return true;
}

// The shift that puts the reference corner of the alignment on a whole pixel: the right edge
// for right-aligned text, else the left, and the bottom for text at the bottom, else the top.
platform::Vector2 UniversalText::PixelAdjustment(const platform::Rect& local) const {
    platform::LayoutRect* r = rectTransform();
    if (!r) return {};
    const int anchor = static_cast<int>(alignment);
    // The alignment value counts 0 to 8 row by row from the top left. Value 8 gives column 2 and
    // row 2, so the right edge and the bottom; value 4, the centre, uses the left edge and the
    // top.
    const platform::Vector2 corner{anchor % 3 == 2 ? local.XMax() : local.x,
                                   anchor / 3 == 2 ? local.y : local.YMax()};
    const platform::Affine toWorld = r->localToWorld();
    const platform::Vector2 world = toWorld.Apply(corner);
    const platform::Vector2 snapped{std::nearbyint(world.x), std::nearbyint(world.y)};
    // Rounding happens in world space and the result is brought back to local space. At a scale of
    // 2, a corner at local 5.15 lies at 10.3, snaps to 10, and the shift is 5 - 5.15 = -0.15.
    return toWorld.Inverse().Apply(snapped) - corner;
}

}  // namespace VelkStandardExt::Arabize
