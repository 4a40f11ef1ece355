// The viewport's zoom strip, drag circle, vertical drag strip and arrow
// block. The strip and the drag controls follow the pointer's movement
// without frame time; the arrows move at the viewport's speed per second.
// Section index: Zoom; Drag; DragY; Arrows.
#include <cmath>

#include "application/mouse.h"
#include "application/touch.h"
#include "edit/shell/viewport4.h"
#include "graphics/color.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "graphics/image.h"
#include "gui/gui.h"
#include "gui/text_ds.h"
#include "math/circle.h"
#include "math/edge.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
// The movement of the mouse (frozen while read) while the control holds it
// with the first button, and of every touch held on it, twice over.
Vec2 PointerMove(const GuiObj& control) {
  Vec2 v(0, 0);
  if (Gui.ms() == &control && Ms.b(0)) {
    v = -Ms.d();
    Ms.freeze();
  }
  for (Int i = 0; i < Touches.elms(); i++)
    if (Touches[i].guiObj() == &control && Touches[i].on()) v -= Touches[i].d() * 2;
  return v;
}

const Color DragFill(192, 200, 232, 64), DragLine(0, 0, 0, 128);
} // namespace

// --- Zoom --------------------------------------------------------------------------------------------
void Viewport4::Zoom::update(const GuiPC& gpc) {
  if (!live(gpc)) return;
  const Flt s = PointerMove(*this).y;
  if (s != 0) owner->zoomBy(*view, ZoomFactor(s));
}

void Viewport4::Zoom::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  DisplayState::clip(gpc.clip);
  const Rect r = rect + gpc.offset;
  DisplayDraw::rect(DragFill, r);
  DisplayDraw::rectL(DragLine, r);
  // The lines scroll with the zoom: a fifth of the height per doubling.
  const Flt z = owner->perspective() ? view->camera.dist : view->fov;
  const Flt o = z > 0 && std::isfinite(z) ? -0.2f * Log2(z) : 0;
  const Flt h = r.h();
  if (!(h > 0)) return;
  for (Int n = 0; n < 3; n++) {
    const Flt y = r.min.y + Frac(n / 3.0f + o / h) * h;
    DisplayDraw::lineX(Color(0, 0, 0, 64), y, r.min.x + 0.2f * r.w(), r.min.x + 0.8f * r.w());
  }
}

// --- Drag --------------------------------------------------------------------------------------------
GuiObj* Viewport4::Drag::test(const GuiPC& gpc, const Vec2& pos) { return testCircle(gpc, pos); }

void Viewport4::Drag::update(const GuiPC& gpc) {
  if (!live(gpc)) return;
  const Vec2 v = PointerMove(*this);
  if (v.x != 0 || v.y != 0) owner->moveCameras(*view, owner->planeOffset(*view, v * owner->moveSpeed(view, false)));
}

void Viewport4::Drag::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  DisplayState::clip(gpc.clip);
  const Rect r = rect + gpc.offset;
  DisplayDraw::circle(DragFill, r.h() / 2, r.center(), true);
  DisplayDraw::circle(DragLine, r.h() / 2, r.center(), false);
}

// --- DragY -------------------------------------------------------------------------------------------
void Viewport4::DragY::update(const GuiPC& gpc) {
  if (!live(gpc)) return;
  const Flt v = PointerMove(*this).y;
  if (v != 0) owner->moveCameras(*view, owner->verticalAxis(*view) * (v * owner->moveSpeed(view, false)));
}

void Viewport4::DragY::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  DisplayState::clip(gpc.clip);
  const Rect r = rect + gpc.offset;
  DisplayDraw::rect(DragFill, r);
  DisplayDraw::rectL(DragLine, r);
}

// --- Arrows ------------------------------------------------------------------------------------------
GuiObj& Viewport4::Arrows::setRect(const Rect& r) {
  GuiObj::setRect(r);
  const Flt x0 = rect.min.x, y0 = rect.min.y, x1 = rect.max.x, y1 = rect.max.y, w = rect.w(), h = rect.h();
  const Flt a = x0 + 0.33f * w, b = x0 + 0.66f * w, m = y0 + 0.5f * h;
  cell[0] = Rect(b, y0, x1, m);  // +x
  cell[1] = Rect(x0, y0, a, m);  // -x
  cell[2] = Rect(b, m, x1, y1);  // up
  cell[3] = Rect(x0, m, a, y1);  // down
  cell[4] = Rect(a, m, b, y1);   // forward
  cell[5] = Rect(a, y0, b, m);   // backward
  return *this;
}

void Viewport4::Arrows::update(const GuiPC& gpc) {
  for (Bool& p : pressed) p = false;
  if (!live(gpc)) return;
  auto press = [&](const Vec2& pos) {
    for (Int i = 5; i >= 0; i--)
      if (Cuts(pos, cell[i] + gpc.offset)) {
        pressed[i] = true;
        return;
      }
  };
  if (Gui.ms() == this && Ms.b(0)) press(Ms.pos());
  for (Int i = 0; i < Touches.elms(); i++)
    if (Touches[i].guiObj() == this && Touches[i].on()) press(Touches[i].pos());
  Vec2 h(Flt(pressed[0]) - Flt(pressed[1]), Flt(pressed[4]) - Flt(pressed[5]));
  // Over the ground the direction has unit length, also for two keys at once.
  if (owner->horizontalMove() && (h.x != 0 || h.y != 0)) h.normalize();
  Vec e = owner->planeOffset(*view, h);
  const Vec up = owner->verticalAxis(*view);
  if (pressed[2]) e += up;
  if (pressed[3]) e -= up;
  if (e.x != 0 || e.y != 0 || e.z != 0) owner->moveCameras(*view, e * owner->moveSpeed(view, true));
}

void Viewport4::Arrows::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  DisplayState::clip(gpc.clip);
  if (const Image* button = Gui.image_button) {
    const Color c(255, 255, 255, 128);
    for (Int i = 0; i < 6; i++) {
      Rect r = cell[i] + gpc.offset;
      if (pressed[i]) r = Rect(r.max.x, r.max.y, r.min.x, r.min.y); // looks pushed in
      button->drawButton(pressed[i] ? ColorBrightness(c, 0.75f) : c, TRANSPARENT, r, 0.008f, 0.25f);
    }
  }
  const CChar* labels[2] = {u"Up", u"Dn"};
  for (Int i = 0; i < 2; i++) {
    const Rect r = cell[2 + i] + gpc.offset;
    TextDS     ds = Text_ds;
    // The default style's letters, three quarters of the cell high.
    if (ds.scale.y > 0) ds.scale *= 0.75f * r.h() / ds.scale.y;
    DisplayDraw::text(ds, r.center(), labels[i]);
  }
  const Image* shapes[4] = {Gui.image_shape_arrow_left, Gui.image_shape_arrow_right, Gui.image_shape_arrow_up,
                            Gui.image_shape_arrow_down};
  const Int    cells[4] = {1, 0, 4, 5};
  for (Int i = 0; i < 4; i++)
    if (shapes[i]) shapes[i]->drawFit(cell[cells[i]] + gpc.offset);
}
} // namespace MV::Edit
