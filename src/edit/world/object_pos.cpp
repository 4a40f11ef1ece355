// The "Object Position" window: typed positions and the gizmo's pending
// offset for the selected objects.
#include "edit/world/object_pos.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/global_order.h"
#include "edit/world/world_editor.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
namespace {
Vec FirstSelectedPos() { return World.objSel.elms() ? World.objSel[0]->matrix.pos : Vec(0, 0, 0); }

// The whole text as one finite number (blanks around it allowed).
Bool ParseReal(const Str& t, Flt& out) {
  std::string s;
  for (Int i = 0; i < t.length(); i++) {
    const Char c = t[i];
    // Only ASCII passes, so the cast to char loses nothing.
    if (c > 127) return false;
    s += char(c);
  }
  const char* b = s.c_str();
  char*       e = nullptr;
  const Dbl   v = std::strtod(b, &e);
  if (e == b) return false;
  while (*e == ' ' || *e == '\t') e++;
  // Rejects trailing text such as "1.5m", the "inf" and "nan" that strtod accepts, and sizes above
  // 3.0e38, which keeps the narrowing to Flt below its limit of about 3.4e38.
  if (*e || !std::isfinite(v) || std::fabs(v) > 3.0e38) return false;
  out = Flt(v);
  return true;
}

void PosRowsChanged() { ObjPos.typed(); }
void PosOk(Ptr) { ObjPos.okPressed(); }
void PosCancel(Ptr) { ObjPos.cancelPressed(); }
} // namespace

void ObjectPos::create() {
  ts = TextDS();
  ts.align.set(1, 0);
  const Flt r = D.w(), b = -D.h();
  Window::create(Rect(r - 0.35f, b, r, b + 0.35f), u"Object Position");
  barHeight(0.045f);
  Window::hide();
  Gui += *this;
  props.del();
  for (CChar* name : {u"X", u"Y", u"Z"}) props.New().create(MemberDesc(DATA_REAL, 0, 4), name);
  const Rect used = AddProperties(props, *this, Vec2(0.03f, -0.03f), &ts, PosRowsChanged, 0.25f);
  const Flt  cx = (used.min.x + used.max.x) / 2;
  *this += ok.create(Rect(cx - 0.1f, -0.225f, cx + 0.1f, -0.175f), u"OK").func(PosOk);
  *this += cancel.create(Rect(cx - 0.1f, -0.285f, cx + 0.1f, -0.235f), u"Cancel").func(PosCancel);
  offset.zero();
}

GuiObj& ObjectPos::show() {
  if (hidden()) {
    refresh();
    moveToTop();
  }
  return Window::show();
}

GuiObj& ObjectPos::hide() {
  if (visible()) apply();
  return Window::hide();
}

void ObjectPos::show3(const Vec& v) {
  if (props.elms() != 3) return;
  props[0].textline.set(Str() + v.x, true);
  props[1].textline.set(Str() + v.y, true);
  props[2].textline.set(Str() + v.z, true);
}

void ObjectPos::refresh() {
  // A move made by apply() may lead back here, and the offset must not be cleared or the rows
  // rewritten halfway through.
  if (applying) return;
  offset.zero();
  show3(FirstSelectedPos());
}

void ObjectPos::move(const Vec& delta) {
  offset += delta;
  show3(FirstSelectedPos() + offset);
}

void ObjectPos::apply() {
  if (!offset.x && !offset.y && !offset.z) return;
  applying = true;
  const Vec d = offset;
  // Moving changes no selection, but stay safe should a move drop one.
  for (Int i = World.objSel.elms() - 1; i >= 0; i--) {
    if (i >= World.objSel.elms()) continue;
    Obj* o = World.objSel[i];
    // The move stores the position itself: the offset must not count twice.
    offset.zero();
    o->moveTo(o->matrix.pos + d);
    // Put back for the objects still waiting, which show it until their own turn. With x at 10 and
    // an offset of 2, moveTo() gets 12 while the offset is 0.
    offset = d;
  }
  offset.zero();
  applying = false;
}

void ObjectPos::typed() {
  if (props.elms() != 3) return;
  Vec v;
  if (!ParseReal(props[0].textline(), v.x) || !ParseReal(props[1].textline(), v.y) ||
      !ParseReal(props[2].textline(), v.z))
    return;
  // The selection shifts by one vector instead of gathering at the typed point: with the first
  // object at x 10, typing 12 gives 2, so another at 30 goes to 32.
  offset = v - FirstSelectedPos();
}

void ObjectPos::okPressed() {
  hide();
  World.transformTabs.toggle(0);
}

void ObjectPos::cancelPressed() {
  // okPressed() hides the window and hide() applies the offset, so it has to be zero first;
  // apply() then returns at once and no object moves.
  offset.zero();
  okPressed();
}

MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) ObjectPos ObjPos;
} // namespace MV::Edit
