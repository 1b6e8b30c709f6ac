// The text element of every label: the platform's text with a character-case setting,
// right-to-left layout of text that holds Arabic letters, and the Devanagari vowel-sign fix
// when the interface is in Hindi. All three apply only while the element builds its
// geometry; the text keeps the value it was set to.
//
// The right-to-left arrangement is computed once per text, size and font and reused for
// every later frame, so an unchanged Arabic label costs no shaping and no line breaking.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/enum_codec.h"
#include "platform/text.h"

namespace VelkStandardExt::Arabize {

enum class CharCase { normal = 0, lower = 1, upper = 2, titleCase = 3, sentenceCase = 4 };

}  // namespace VelkStandardExt::Arabize

MIRELUNE_ENUM_NAMES(VelkStandardExt::Arabize::CharCase, "normal", "lower", "upper", "titleCase",
                    "sentenceCase")

namespace VelkStandardExt::Arabize {

class UniversalText : public platform::Text {
    MIRELUNE_COMPONENT(UniversalText)
  public:
    CharCase charCase = CharCase::normal;

    // The arranged right-to-left text, lines separated by U+000A.
    const std::string& ArabicFixedStr() const { return arabicStr; }

    // Moves Devanagari vowel sign I before its consonant (and before a nukta it carries).
    static std::string HindiFixer(std::string_view originalText);
    // Lower case with a capital at the start and after every full stop and white space.
    static std::string _ToSentenceCase(std::string_view txt);

    // In a right-to-left text the caret stands after the last character typed, in the
    // arranged line's order; other texts place it as the platform's text does.
    bool CaretAt(int index, CaretSpot& spot) override;
    bool ReadsRightToLeft() override;

  protected:
    void PopulateMesh(std::vector<platform::Vertex>& mesh) override;

  private:
    // The text after the case setting, cached while the text and the setting stay.
    std::string_view CasedText();
    std::string_view HindiText(std::string_view shown);
    void DrawRightToLeft(std::string_view shown, std::vector<platform::Vertex>& mesh);
    // Arranges `shown` for the current rectangle (cached) and lays the arranged lines out.
    bool ArrangeRightToLeftShown(std::string_view shown,
                                 const platform::TextGenerationSettings& settings);
    platform::Vector2 PixelAdjustment(const platform::Rect& local) const;

    std::string _lastText;
    std::string arabicStr;
    platform::Vector2 lastSize;
    std::array<platform::Vertex, 4> m_TempVerts{};

    platform::TextGenerationSettings arrangedFor_;  // what else the arrangement depends on
    platform::TextGenerator arranger_;
    std::string casedSource_, cased_;
    CharCase casedWith_ = CharCase::normal;
    std::string hindiSource_, hindi_;
};

}  // namespace VelkStandardExt::Arabize
