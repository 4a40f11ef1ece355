// A keyboard shortcut.
#pragma once
#include "base/types.h"

namespace MV {
struct KbSc {
  Char index = 0; // the key; 0 when no shortcut is assigned
};
} // namespace MV
