// One frame of keyboard editing of a one-line text: cursor movement by
// character and word, selection with Shift, deletion, overwrite, select-all
// and the clipboard. The GUI's text line calls it while it has the focus.
#pragma once
#include "base/str.h"

namespace MV {
struct TextEdit {
  Bool overwrite = false; // typed characters replace the one at the cursor
  Bool password = false;  // copying and cutting are refused
  Int  cur = 0;           // the cursor, 0 .. length
  Int  sel = -1;          // the selection's other end; -1 for none
};

// Applies this frame's function key and typed characters of Kb (and the
// fifth mouse button as Backspace), eating what it uses; true when the text changed.
Bool EditText(Str& text, TextEdit& edit);
} // namespace MV
