// A keyboard shortcut.
#pragma once
#include "base/types.h"

namespace MV {
struct Str;

struct KbSc {
  Char index = 0; // the key's character; 0 when no shortcut is assigned

  // The shortcut as text: empty without a key; otherwise "Shift+" for an
  // upper-case letter (Shift makes it), then the key's name: the character
  // in upper case, "Space" or "Tilde".
  Str asText() const;
};
} // namespace MV
