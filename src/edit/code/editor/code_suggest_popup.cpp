/*
 * Shows a source's completion suggestions in a floating list and answers the questions needed to
 * place it and move through it. fill() ties the pop-up to one source through `shown_for`;
 * select(), place() and clear() then ignore calls for another source, so one source cannot disturb
 * the list of another. metrics() supplies the sizes from which a rectangle can be worked out, and
 * place() applies that rectangle.
 */
#include "edit/code/editor/code_suggest_popup.h"

#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_layout.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
void CodeSuggestPopup::create(CodeEditor& o) {
  owner = &o;
  ListColumn columns[1];
  columns[0] = ListColumn(&Source::Suggestion::display, -1, u"text");
  region.create();
  region.hide();
  Gui += region;
  list.create(columns, 1, true);
  region += list;
}

// Only the current source of a shown editor shows its suggestions.
void CodeSuggestPopup::fill(Source& source) {
  shown_for = &source;
  list.setData(source.suggestions);
  list.cur = list.elmToOrder(source.suggest_cursor);
  region.setSize(null);
  region.visible(owner->shown && &source == owner->cur);
  if (region.visible()) region.moveToTop();
}

void CodeSuggestPopup::select(Source& source) {
  if (&source != shown_for) return;
  list.cur = list.elmToOrder(source.suggest_cursor);
  list.scrollTo(list.cur, true);
}

Bool CodeSuggestPopup::mouseOnList(const Source& source) {
  return &source == shown_for && region.visible() && Gui.ms() && region.contains(Gui.ms());
}

Bool CodeSuggestPopup::metrics(const Source& source, SuggestionMetrics& m) {
  if (&source != owner->cur || !owner->shown) return false;
  const Vec2 px = D.pixelToScreenSize(Vec2(1, 1));
  const Vec2 unit = owner->cellSize();
  const Flt  cell = unit.x, line = unit.y;
  const Rect code = owner->codeRect();
  // The cell of the word's first column on the line below it.
  m.cell = Vec2(code.min.x + (source.suggest_pos.x - source.scroll.x) * cell,
                code.max.y - (source.suggest_pos.y + 1 - source.scroll.y) * line);
  m.list_width = list.columnWidth(0);
  m.scrollbar_width = SCROLL_BAR_PIXELS * px.x;
  m.line_height = line;
  m.screen_h = D.h();
  return true;
}

void CodeSuggestPopup::place(Source& source, const Rect& rect) {
  if (&source != shown_for) return;
  list.elmHeight(owner->lineHeight() * D.pixelToScreenSize(Vec2(1, 1)).y);
  region.setRect(rect);
}

// Gives an element index, not a display position, or -1 when the mouse isn't over this source's
// list.
Int CodeSuggestPopup::hovered(const Source& source) {
  return mouseOnList(source) ? list.orderToElm(list.lit) : -1;
}

Int CodeSuggestPopup::pageRows(const Source& source) {
  if (&source != shown_for || list.elmHeightZoomed <= 0) return 1;
  // Counts whole rows and at least one, so paging always moves: a height of 0.2 with rows of 0.03
  // gives 6.
  return Max(1, Int(region.clientSize().y / list.elmHeightZoomed));
}

void CodeSuggestPopup::clear(Source& source) {
  if (&source != shown_for) return;
  shown_for = null;
  list.clear();
  region.hide();
}
} // namespace MV::Edit
