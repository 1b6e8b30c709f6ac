// The keyboard as a frame sees it: which keys went down in this frame, which are held and
// which came up in this frame, and the modifiers of the latest key event. The event system
// feeds it from the input events of each frame (from the window or the automation driver)
// before any behaviour updates, so a component reads it in its Update.
//
//   frame   events            GetKeyDown  GetKey  GetKeyUp
//   1       down Tab          true        true    false
//   2       —                 false       true    false
//   3       up Tab            false       false   true
//   4       down+up Escape    true        false   true   (a tap within one frame)
#pragma once

#include "platform/input_event.h"

namespace platform {

class KeyState {
  public:
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    static bool ShiftHeld() { return HasModifier(modifiers_, KeyModifiers::Shift); }

    // The event system's side.
    static void BeginFrame();
    static void Press(Key key, KeyModifiers modifiers);
    static void Release(Key key, KeyModifiers modifiers);
    // Nothing held, nothing this frame (a new engine starts so).
    static void Reset();

  private:
    static constexpr int kKeys = static_cast<int>(Key::End) + 1;
    static unsigned Bit(Key key) { return 1u << static_cast<unsigned>(key); }
    static_assert(kKeys <= 32, "the key sets are one word each");

    static inline unsigned held_ = 0, down_ = 0, up_ = 0;
    static inline KeyModifiers modifiers_ = KeyModifiers::None;
};

}  // namespace platform
