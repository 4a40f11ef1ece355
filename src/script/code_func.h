// One compiled function: its frame size, its instruction buffer and its
// signature text (used only in error texts).
#pragma once
#include "base/mems.h"
#include "base/str.h"

namespace MV {
struct CodeFunc {
  Int        frameSize = 0; // bytes of stack per activation; a multiple of 8
  Mems<Byte> code;          // instructions back to back
  Str8       name;          // "global var init", "global var shut" or the signature text

  CodeFunc& del(); // frees the name and the code

  Byte* codeStart() const { return code.data(); }
  Byte* codeEnd() const { return code.data() + code.elms(); }
};
} // namespace MV
