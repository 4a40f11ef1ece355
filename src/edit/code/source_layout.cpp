// A source's place on the GUI: its rectangle, the scrollable size of its
// text and the behaviour of its scroll bars. A source that was never made a
// widget (one only parsed or compiled) is left alone.
#include "edit/code/source.h"

#include "edit/code/source_host.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
constexpr Flt IMMEDIATE_SCROLL_LINES = 7; // one wheel step with immediate scrolling
constexpr Flt SMOOTH_SCROLL_PART = 0.5f;  // of the visible length, without it
} // namespace

void Source::setRects() {
  SourceHost* host = GetSourceHost();
  if (!host || !Is(this, GO_REGION)) return;
  const SourceLayout l = host->layout();
  if (l.cell.x <= 0 || l.cell.y <= 0) return;
  setRect(l.area);
  // The extent of the text shown: the view lines in view mode, else the lines.
  Int columns = 0, rows = 0;
  if (view_shown) {
    rows = view_lines.elms();
    for (Int i = 0; i < rows; i++) columns = Max(columns, view_lines[i].chars.elms());
  } else {
    rows = lines.elms();
    for (Int i = 0; i < rows; i++) columns = Max(columns, lines[i].length());
  }
  const Vec2 size((columns + 1) * l.cell.x, rows * l.cell.y + clientSize().y / 2);
  setSize(&size);
  slidebar[0].offset(scroll.x * l.cell.x, true);
  slidebar[1].offset(scroll.y * l.cell.y, true);
  for (SlideBar& bar : slidebar) {
    if (l.immediate_scroll) bar.scrollOptions(0, IMMEDIATE_SCROLL_LINES * l.cell.y, true);
    else bar.scrollOptions(SMOOTH_SCROLL_PART, 0, false);
  }
  placeSuggestions();
}

void Source::resize() {
  setRects();
  if (SourceHost* host = GetSourceHost()) host->viewLines(*this);
}
} // namespace MV::Edit
