// The "Object Position Size" window and the overlay drawn over the edited
// objects.
#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/text_scan.h"
#include "edit/gui/gui_editor.h"
#include "edit/shell/editor.h"
#include "edit/shell/main_menu.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/gui.h"

namespace MV::Edit {
using namespace GuiEditor;

// --- position window ---------------------------------------------------------------------------
static GuiObj* PosObj(CPtr d) { return const_cast<GuiObj*>(static_cast<const GuiObj*>(d)); }
static Str     PosXText(CPtr d) { return d ? Str() + PosObj(d)->pos().x : Str(); }
static Str     PosYText(CPtr d) { return d ? Str() + PosObj(d)->pos().y : Str(); }
static Str     WidthText(CPtr d) { return d ? Str() + PosObj(d)->size().x : Str(); }
static Str     HeightText(CPtr d) { return d ? Str() + PosObj(d)->size().y : Str(); }
// Only x comes from the text; y is read back from the object, because pos() takes both at once. A
// null object is ignored.
static void    SetPosX(Ptr d, const Str& t) {
  if (GuiObj* o = PosObj(d)) o->pos(Vec2(TextFlt(t()), o->pos().y));
}
static void SetPosY(Ptr d, const Str& t) {
  if (GuiObj* o = PosObj(d)) o->pos(Vec2(o->pos().x, TextFlt(t())));
}
static void SetWidth(Ptr d, const Str& t) {
  if (GuiObj* o = PosObj(d)) o->size(Vec2(TextFlt(t()), o->size().y));
}
static void SetHeight(Ptr d, const Str& t) {
  if (GuiObj* o = PosObj(d)) o->size(Vec2(o->size().x, TextFlt(t())));
}
static void PosSizeChanged() { elements.changed = true; }

// The value travels through the two text functions, so the offset stays 0; the type and the size
// of 4 tell the row it edits a real number.
static MemberDesc RealRow(Str (*get)(CPtr), void (*set)(Ptr, const Str&)) {
  MemberDesc md(DATA_REAL, 0, 4);
  md.asTextFunc = get;
  md.fromTextFunc = set;
  return md;
}

// The position derives from elements.rect and MainMenu.rect, so both must be laid out first. With
// left = 1 and top = 0.9 the window spans x 0.46 to 0.9 and y 0.55 to 0.9.
void ObjectPosSize::create() {
  ts = TextDS();
  ts.align.set(1, 1);
  const Flt left = elements.rect.min.x, top = MainMenu.rect.max.y;
  Window::create(Rect(left - 0.54f, top - 0.35f, left - 0.1f, top), u"Object Position Size");
  level(202);
  barHeight(0.045f);
  Window::hide();
  button[2].show();
  Gui += *this;
  // Clearing first keeps a second create() from adding the four rows twice.
  props.del();
  props.New().create(RealRow(PosXText, SetPosX), u"Pos X");
  props.New().create(RealRow(PosYText, SetPosY), u"Pos Y");
  props.New().create(RealRow(WidthText, SetWidth), u"Width").min(0.02);
  props.New().create(RealRow(HeightText, SetHeight), u"Height").min(0.02);
  AddProperties(props, *this, Vec2(0.03f, -0.03f), &ts, PosSizeChanged, 0.25f);
}

void ObjectPosSize::toGui() {
  for (Int i = 0; i < props.elms(); i++) props[i].toGui(elements.sel);
}

void ObjectPosSize::fromGui() {
  if (!elements.sel) return;
  for (Int i = props.elms(); i--;) props[i].fromGui(elements.sel);
}

GuiObj& ObjectPosSize::show() {
  // The undo state is set only when the window goes from hidden to shown, so calling show() on an
  // open window sets none here.
  if (hidden()) elements.undo.set();
  return Window::show();
}

// Values flow one way per update: while this window is the active one its rows write to the
// object, otherwise the rows follow the object. Doing both would let one side overwrite the
// other's change.
void ObjectPosSize::update(const GuiPC& gpc) {
  Window::update(gpc);
  if (Gui.window() == this) fromGui();
  else toGui();
}

// --- overlay -----------------------------------------------------------------------------------
static Color Alpha(Color c, Flt a) {
  c.a = Byte(Round(a * 255));
  return c;
}

void WindowGrid::draw(const GuiPC& gpc) {
  if (gpc.hidden) return;
  // 1. The screen proportions.
  if (visible() && MainMenu(u"GE View/Screen Proportions")) {
    DisplayState::clip(null);
    const struct {
      Flt   r;
      Color c;
    } frames[] = {{1.7698f, CYAN}, {1.5998f, RED}, {1.3298f, GREEN}, {1.2498f, BLUE}, {1, PURPLE}};
    for (const auto& f : frames) DisplayDraw::rectL(f.c, Rect(-f.r, -0.9998f, f.r, 0.9998f));
    DisplayDraw::lineY(PURPLE, 0, -1, 1);
    DisplayDraw::lineX(PURPLE, 0, -1, 1);
  }
  // 2. The mouse position.
  if (Mode() == MODE_GUI) {
    TextDS ts;
    ts.color = WHITE;
    ts.align.set(1, 1);
    ts.scale.set(0.04f, 0.04f);
    DisplayState::clip(null);
    DisplayDraw::text(ts, 0.01f - D.w(), 0.04f - D.h(), (Str(u"Mouse: ") + elements.snap(Ms.pos()))());
    // 3. The selection.
    GuiObj* s = elements.sel;
    // The selection is dereferenced only once the store confirms it holds that object; anything
    // else gets no readout and no frame.
    if (objs.contains(s)) {
      DisplayDraw::text(ts, 0.01f - D.w(), -D.h(),
                        (Str(u"Object:   Pos: ") + s->pos() + u",   Size: " + s->size())());
      const Flt  a = Kb.ctrl() || Kb.win() || Kb.b(KB_FIND) ? 1 : 0.3f;
      const Vec2 p = s->screenPos(), z = s->size();
      // The screen position is the top left corner and y grows upwards, so the height is
      // subtracted. A position of (0, 0.5) with size (0.4, 0.2) gives x 0 to 0.4 and y 0.3 to 0.5.
      Rect       r(p.x, p.y - z.y, p.x + z.x, p.y);
      DisplayDraw::rectBorder(Alpha(RED, a), r, 0.008f);
      // Grown only after the border is drawn, so the dots sit 0.008 outside the object's
      // rectangle. The centre used for the edge midpoints does not move.
      r.extend(0.008f);
      const Color w = Alpha(WHITE, a);
      const Vec2  c = r.center();
      for (const Vec2& v : {r.min, r.max, Vec2(r.min.x, r.max.y), Vec2(r.max.x, r.min.y)})
        DisplayDraw::dot(w, v, 0.008f);
      for (const Vec2& v : {Vec2(c.x, r.min.y), Vec2(c.x, r.max.y), Vec2(r.min.x, c.y), Vec2(r.max.x, c.y)})
        DisplayDraw::dot(w, v, 0.007f);
    }
  }
}
} // namespace MV::Edit
