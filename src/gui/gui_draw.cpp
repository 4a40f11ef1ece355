// The GUI manager's drawing: the active desktop, the tool tip, the input
// method's composition, the dragged element, the focus frame and the
// small shapes widgets use.
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/text_edit.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "gui/gui.h"

namespace MV {
static constexpr Flt DESC_DELAY = 0.3f;    // seconds the mouse rests before a tool tip shows
static constexpr Flt DESC_MARGIN = 0.01f;  // around the tool tip's text
static constexpr Flt DESC_SHADOW = 0.013f;

// The lock is held for the whole draw, and the order is back to front, so the tool tip covers the
// desktop and the composition box covers both.
void GUI::draw() {
  CritSectLock l(lock);
  if (!_desktop) return;
  _desktop->asDesktop().draw();
  // Lifts the clip left by the widgets, so a tool tip may reach past the edges of its own widget.
  D.clip(null);
  if (GuiObj* o = descObj) {
    Str  text;
    Bool immediate = false;
    o->toolTip(text, immediate);
    if (text.is() && (immediate || descTime >= DESC_DELAY)) drawDesc(textStyles[3], text(), Ms.pos(), true);
  }
  if (imm_draw && Is(_kb, GO_TEXTLINE)) imm_draw(_kb);
}

// The tool-tip box for the lines: below and right of pos, kept on screen.
static Rect DescRect(const TextDS& ds, const Memc<TextLineSplit>& lines, const Vec2& pos, Bool under_mouse) {
  const Flt h = lines.elms() * ds.scale.y * ds.space.y;
  Flt       w = 0;
  for (Int i = 0; i < lines.elms(); i++)
    w = Max(w, ds.textWidth(static_cast<const Char*>(lines[i].text), lines[i].length));
  // y grows upwards, so the text hangs down from pos: its top is pos.y and its bottom pos.y - h.
  // No lines give a box of the margins alone.
  Rect r(pos.x, pos.y - h, pos.x + w, pos.y);
  r.extend(DESC_MARGIN);
  // With D.h() 1 and D.y() 1080 the box drops by about 0.059. The test on D.y() keeps the division
  // from meeting zero.
  if (under_mouse && D.y() > 0) r -= Vec2(0, D.h() * 64 / D.y()); // clear the cursor
  // Pushed in from the right and left; flipped above the point at the
  // bottom; pushed down from the top.
  if (r.max.x > D.w()) r -= Vec2(r.max.x - D.w(), 0);
  // Done after the right edge, so a box wider than the screen keeps its left side, where lines
  // begin, in view.
  if (r.min.x < -D.w()) r += Vec2(-D.w() - r.min.x, 0);
  // For pos.y -0.95 and r.min.y -1.07 on a screen ending at -1, the shift is 0.13 and the bottom
  // lands at -0.94, one margin above the point.
  if (r.min.y < -D.h()) r += Vec2(0, pos.y + DESC_MARGIN - r.min.y);
  if (r.max.y > D.h()) r -= Vec2(0, r.max.y - D.h());
  return r;
}

Rect GUI::descRect(const TextDS& ds, CChar* text, const Vec2& pos, Bool under_mouse) const {
  Memc<TextLineSplit> lines;
  if (text && text[0]) SplitTextLines(text, ds, 0, AUTO_LINE_NONE, lines);
  return DescRect(ds, lines, pos, under_mouse);
}

void GUI::drawDesc(TextDS& ds, CChar* text, const Vec2& pos, Bool under_mouse) const {
  if (!text || !text[0]) return;
  Memc<TextLineSplit> lines;
  SplitTextLines(text, ds, 0, AUTO_LINE_NONE, lines);
  const Rect r = DescRect(ds, lines, pos, under_mouse);
  if (imageShadows)
    DisplayDraw::shadowRect(68, r, DESC_SHADOW);
  else
    DisplayDraw::shadow(68, r, DESC_SHADOW, 0.3f);
  if (const Image* img = image_desc()) img->drawButton(descColor, TRANSPARENT, r, 0.006f, 0.25f);
  // Takes off the margin DescRect added, so the text gets the size it was measured at.
  Rect inner = r;
  inner.extend(-DESC_MARGIN);
  DisplayDraw::textLines(ds, inner, lines.data(), lines.elms());
}

void IMMDraw(GuiObj* go) {
  if (!Is(go, GO_TEXTLINE)) return;
  const Str&       buffer = Kb.immBuffer();
  const Memc<Str>& candidates = Kb.immCandidate();
  if (!buffer.is() && !candidates.elms()) return;
  Str s = buffer;
  if (candidates.elms()) {
    // The composition keeps a line to itself and the candidates follow on the next, separated by
    // spaces: "ab" with two candidates gives "ab", then "1x 2y".
    if (s.is()) s += u'\n';
    for (Int i = 0; i < candidates.elms(); i++) {
      if (s.is() && s.last() != u'\n') s += u' ';
      // Labels run 1 to 9, then 0 for the tenth candidate, and start again at 1.
      s += I32((i + 1) % 10);
      s += candidates[i];
    }
  }
  TextDS&  ds = Gui.textStyles[4];
  TextEdit edit;
  if (buffer.is()) {
    const VecI2& sel = Kb.immSelection();
    edit.cur = Kb.immCursor();
    // The cursor is one end of the selection, so sel takes the other: for (2, 5) a cursor at 2
    // gives 5, and otherwise 2. Equal ends mean no selection, stored as -1.
    edit.sel = sel.x != sel.y ? (sel.x == edit.cur ? sel.y : sel.x) : -1;
    ds.edit = &edit;
  }
  const Vec2 p = go->screenPos();
  Gui.drawDesc(ds, s(), Vec2(p.x, p.y - go->size().y), false);
  // The style is shared and edit lives on this stack frame, so the pointer must be cleared before
  // returning.
  ds.edit = null;
}

void GUI::drawDrag() const {
  if (!dragActive()) return;
  const Image* img = image_drag();
  if (!img || !img->is() || !img->x()) return;
  const Vec2 m = Ms.pos();
  // The width is fixed at 0.06 and the height follows the image's proportions: 64 by 32 gives
  // 0.03. This divides by x(), hence the zero test above.
  img->draw(Rect(m.x - 0.03f, m.y, m.x + 0.03f, m.y + 0.06f * img->y() / img->x()));
}

void GUI::drawKbLit(const Rect& r) const {
  if (kbLit.a) DisplayDraw::rectL(kbLit, r);
}

void GUI::drawShape(Int kind, const Vec2& center, Flt size, const Color& color) const {
  const ImagePtr* img = null;
  switch (kind) {
    case GUI_SHAPE_CHECK: img = &image_shape_check; break;
    case GUI_SHAPE_ARROW_RIGHT: img = &image_shape_arrow_right; break;
    case GUI_SHAPE_ARROW_LEFT: img = &image_shape_arrow_left; break;
    case GUI_SHAPE_ARROW_UP: img = &image_shape_arrow_up; break;
    case GUI_SHAPE_ARROW_DOWN: img = &image_shape_arrow_down; break;
    // An unknown kind leaves here, because img is still null and is dereferenced below.
    default: return;
  }
  if (const Image* i = (*img)()) i->drawCenter(color, TRANSPARENT, center, size, size);
}
} // namespace MV
