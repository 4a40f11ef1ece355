// Text markup: "[color=RGB]" / "[col=...]" ... "[/color]", "[shadow=X]" /
// "[shd=...]" ... "[/shadow]" and "[nocode]" ... "[/nocode]", parsed once
// into the plain text and a list of records each carrying the full colour
// and shadow state from its character on.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "math/color.h"

namespace MV {
enum TEXT_CODE_MODE : Int {
  CODE_KEEP = 0,    // the value in force before, repeated
  CODE_SET = 1,     // set by an opening tag
  CODE_RESTORE = 2, // back to the enclosing tag's value
  CODE_DEFAULT = 3, // the text style's own value
};

struct TextCodeData {
  Int   shadowMode = CODE_DEFAULT, colorMode = CODE_DEFAULT, nocodeMode = CODE_DEFAULT;
  Byte  shadow = 255;
  Color color{255, 255, 255, 255};
  // Index of the first character it applies to. An index, not a pointer:
  // a copied or edited text cannot leave a record dangling.
  Int pos = 0;
};

// Code to plain text and records (text and codes are replaced).
void ParseTextCode(CChar* code, Str& text, Memc<TextCodeData>& codes);
// The markup that reproduces the text with its records.
Str TextCodeMarkup(const Str& text, const Memc<TextCodeData>& codes);
} // namespace MV
