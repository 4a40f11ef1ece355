// A keyboard shortcut: a typed character (kind 0), a function key (kind 1)
// or a key (kind 2), with the modifiers that must be held.
#pragma once
#include "application/kb_codes.h"

namespace MV {
struct Str;

enum KBSC_FLAG : Byte { KBSC_CTRL = 1, KBSC_SHIFT = 2, KBSC_ALT = 4, KBSC_WIN = 8 };

struct KbSc {
  Byte flags = 0; // KBSC_FLAG
  Int  kind = 0;  // 0 character, 1 function key, 2 key
  Char index = 0; // the character, the KB_FUNC or the KB_BUTTON; 0 when no shortcut is assigned

  KbSc() = default;
  KbSc(Char c, Byte flags = 0) : flags(flags), kind(0), index(c) {}
  KbSc(Char8 c, Byte flags = 0);
  KbSc(KB_FUNC f, Byte flags = 0) : flags(flags), kind(1), index(f) {}
  KbSc(KB_BUTTON b, Byte flags = 0) : flags(flags), kind(2), index(b) {}

  Bool is() const { return index != 0; }
  Bool on() const; // held (kind 2) or typed or pressed this frame, with its modifiers
  Bool pd() const; // as on, with "pushed" for kind 2
  Bool rs() const; // kind 2 only: released this frame
  Bool db() const; // kind 2 only: double-clicked this frame
  void eat() const;
  // Empty without a key. Characters: "Ctrl+", "Shift+" for an upper-case
  // letter, "Alt+", "Win+", then the character in upper case as a key name;
  // keys: the flagged modifiers in that order, then the key's name.
  Str asText() const;
};
} // namespace MV
