// View mode: the summary of a source as view lines, each cell keeping the
// column of the character it shows, and the mapping between view and text
// positions.
#include "edit/code/source.h"

namespace MV::Edit {
Int Source::viewLineOf(Int l) const {
  for (Int i = view_lines.elms() - 1; i >= 0; i--)
    if (view_lines[i].line <= l) return i;
  return 0;
}

VecI2 Source::toView(const VecI2& pos) const {
  if (!view_lines.elms()) return VecI2(0, 0);
  const Int       y = viewLineOf(pos.y);
  const ViewLine& v = view_lines[y];
  const Int       x = v.line == pos.y ? v.cellOf(pos.x) : 0;
  return VecI2(x < 0 ? 0 : x, y);
}

Bool Source::fromView(const VecI2& view, VecI2& pos) const {
  if (UInt(view.y) >= UInt(view_lines.elms())) return false;
  const ViewLine& v = view_lines[view.y];
  if (UInt(view.x) >= UInt(v.chars.elms())) return false;
  pos.set(v.chars[view.x].x, v.line);
  const Line* l = line(pos.y);
  return l && UInt(pos.x) < UInt(l->length());
}
} // namespace MV::Edit
