// Which way the interface reads: left to right, or right to left (Arabic, Urdu). The language
// store sets it whenever its language is read or changed; keyboard navigation and layout read
// it, so the order along a row follows the language without each widget asking for it.
#pragma once

namespace platform {

enum class ReadingDirection { LeftToRight, RightToLeft };

class InterfaceDirection {
  public:
    static ReadingDirection Current() { return current_; }
    static bool RightToLeft() { return current_ == ReadingDirection::RightToLeft; }
    static void Set(ReadingDirection direction) { current_ = direction; }

  private:
    static inline ReadingDirection current_ = ReadingDirection::LeftToRight;
};

}  // namespace platform
