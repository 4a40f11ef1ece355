// The code area's tool tips (the parameter tip, the suggestion's
// information box): drawn by the source, defined in source_draw.cpp.
#pragma once
#include "gui/text.h"
#include "gui/text_ds.h"

namespace MV::Edit {
// A tool tip of the code area: marked-up text in the small style, as wide
// as its widest line up to a limit, wrapped, on white with a dark outline.
struct CodeTip {
  const TextDS& style;
  Text          text;
  Flt           width = 0;

  CodeTip(const TextDS& style, const Str& code, Flt max_width);
  void draw(Flt x, Flt top, const Rect& clip); // its top-left corner there, on the screen
};
} // namespace MV::Edit
