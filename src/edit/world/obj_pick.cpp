// The object mode's frame: clicks and double clicks on the lit object, the
// rectangle selection, picking by the objects' screen points and the gizmo
// axis under the mouse.
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/time.h"
#include "edit/shell/main_menu.h"
#include "edit/world/object_pos.h"
#include "edit/world/world_editor.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
Bool InScreenRect(const Vec2& p, const Vec2& a, const Vec2& b) {
  // The corners may come in any order, as the mouse can be dragged either way; the edges count as
  // inside.
  return p.x >= Min(a.x, b.x) && p.x <= Max(a.x, b.x) && p.y >= Min(a.y, b.y) && p.y <= Max(a.y, b.y);
}
Flt ScreenDistSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
  const Vec2 ab = b - a;
  const Flt  l2 = Dot(ab, ab);
  // Clamped to the segment: from (0, 0) to (4, 0), the point (6, 0) gives 1.5, cut to 1, and a
  // distance of 2. A segment without length is measured from a.
  const Flt  t = l2 > 0 ? Mid(Dot(p - a, ab) / l2, 0.0f, 1.0f) : 0;
  return Dist(p, a + ab * t);
}
} // namespace

Flt WorldEditor::AxisScreenDist(const Vec2& mouse, const Vec& a, const Vec& b) {
  // Clip at the near plane in view space so that both ends project.
  Vec       va = a * CamMatrixInv, vb = b * CamMatrixInv;
  const Flt near = D.viewFrom();
  // Far greater than any distance on the screen, so an axis wholly before the near plane is not
  // picked.
  if (va.z < near && vb.z < near) return 1e30f;
  // With near 1 and depths -1 and 3 the factor is 2 / 4, which moves va to depth 1. The divisor is
  // not zero, since only one end lies below near.
  if (va.z < near) va = va + (vb - va) * ((near - va.z) / (vb.z - va.z));
  if (vb.z < near) vb = vb + (va - vb) * ((near - vb.z) / (va.z - vb.z));
  Vec2 sa, sb;
  PosToScreen(va * CamMatrix, sa);
  PosToScreen(vb * CamMatrix, sb);
  return ScreenDistSegment(mouse, sa, sb);
}

void WorldEditor::objPick() {
  if (objBrushShown && objBrushShown()) return;
  objLit = null;
  const Bool mode1 = _mode == 1 && cursor.onView;
  // 1. The rectangle's start and timer.
  if (mode1 && Ms.b(0)) {
    if (Ms.bp(0)) {
      objRectStart = Ms.pos();
      // The start is kept as a world position too, so that corner stays with the scene if the
      // camera moves during the drag.
      objRectWorld = ScreenToPos(Ms.pos(), Cam.dist);
      objRectTime = 0;
    }
    objRectTime += Time.d();
    // Both the time and the distance are needed, so neither a quick click nor a still press starts
    // a rectangle.
    if (objRectTime >= RECT_TIME && Dist(Ms.pos(), objRectStart) > RECT_MOVE) objRectOn = true;
  }
  // 2. The rectangle ends on the frame after the release.
  if ((!Ms.b(0) || _mode != 1) && !Ms.br(0)) {
    // On the release frame itself objRectOn is still set, which keeps objUpdate from taking the
    // release as a click.
    if (objRectOn) {
      objChangeBegin();
      const Bool ctrl = Kb.ctrl(), shift = Kb.shift(), alt = Kb.alt();
      if (!ctrl && !shift && !alt) objSelClear();
      // Ctrl with Shift keeps only the selected objects that are also in the rectangle.
      // Deselecting changes objSel during the walk, hence the backward order and the repeated
      // bound check.
      if (ctrl && shift) {
        for (Int i = objSel.elms() - 1; i >= 0; i--)
          if (i < objSel.elms() && !objSel[i]->highlighted) objSel[i]->setSelected(false);
      } else
        for (Int i = 0; i < objs.elms(); i++) {
          Obj& o = objs[i];
          if (!o.highlighted) continue;
          if (ctrl) o.setSelected(!o.selected);
          else if (alt && !shift) o.setSelected(false);
          else o.setSelected(true);
        }
      objChangeEnd();
    }
    for (Int i = 0; i < objs.elms(); i++) objs[i].highlighted = false;
    objRectOn = false;
    objRectTime = 0;
  }
  // 3. Nothing more while the right button turns or moves.
  if (Ms.b(1) || !mode1) {
    objAxis = 0;
    return;
  }
  const Bool collide = MainMenu(Str(u"WE Edit/Cursor Collides with Objects"));
  const Bool centers = MainMenu(Str(u"WE View/Object Center Points"));
  Bool       matrices = MainMenu(Str(u"WE View/Object Matrix Points"));
  if (objRectOn) {
    // 4. Objects whose point lies inside the rectangle.
    Vec2 start;
    PosToScreen(objRectWorld, start);
    for (Int i = 0; i < objs.elms(); i++) {
      Obj& o = objs[i];
      // Cleared before the visibility test and decided anew each frame, so objects drop out when
      // the rectangle shrinks or they are hidden.
      o.highlighted = false;
      if (!o.visible) continue;
      Vec2 s;
      if (centers && PosToScreen(o.centerFinal(), s) && InScreenRect(s, start, Ms.pos())) o.highlighted = true;
      if ((matrices || !centers) && PosToScreen(o.pos(), s) && InScreenRect(s, start, Ms.pos())) o.highlighted = true;
    }
  } else {
    // 5. The nearest shown point, else the object under the cursor ray.
    if (!collide && !centers) matrices = true;
    // False only if collision with objects is on and both kinds of points are off; the object
    // under the cursor then decides alone.
    const Bool points = !(collide && !centers && !matrices);
    if (points) {
      const Flt limit = cursor.obj ? PICK_NEAR_HIT : PICK_NEAR;
      // Shrinks with each hit; because the test is <=, the later of two equally near points wins.
      Flt       best = limit;
      for (Int i = 0; i < objs.elms(); i++) {
        Obj& o = objs[i];
        if (!o.visible) continue;
        Vec2 s;
        if (centers && PosToScreen(o.centerFinal(), s) && Dist(s, Ms.pos()) <= best) best = Dist(s, Ms.pos()), objLit = &o;
        if (matrices && PosToScreen(o.pos(), s) && Dist(s, Ms.pos()) <= best) best = Dist(s, Ms.pos()), objLit = &o;
      }
    }
    if (!objLit) objLit = cursor.obj;
  }
  // 6. The gizmo axis nearest to the mouse.
  objAxis = 0;
  if (transformTabs() >= 0 && objSel.elms() == 1) {
    Matrix m = objSel[0]->matrix;
    // The axes are measured with the offset included, not from the stored position alone.
    m.pos += ObjPos.offset;
    const Vec axes[3] = {m.x, m.y, m.z};
    Flt       best = 0;
    for (Int i = 0; i < 3; i++) {
      const Flt d = AxisScreenDist(Ms.pos(), m.pos, m.pos + axes[i]);
      // The first axis is taken without comparison, so the starting value of best has no effect.
      // objAxis is 1 to 3, with 0 for none.
      if (!i || d < best) best = d, objAxis = i + 1;
    }
    if (best > AXIS_NEAR) objAxis = 0;
  }
}

void WorldEditor::objUpdate() {
  // A double click acts on the press and disarms, so its own release is not taken as a single
  // click as well. A frame with the button neither held nor just released arms it again.
  if (!Ms.b(0) && !Ms.br(0)) objClicksArmed = true;
  // Runs before the clicks are handled, because they act on the objLit and objRectOn it leaves.
  objPick();
  if (objPropsVisible) objPropsVisible(_mode == 1 && !objRectOn);
  if (_mode == 1 && cursor.onView && !objRectOn) {
    const Bool ctrl = Kb.ctrl(), shift = Kb.shift(), alt = Kb.alt();
    if (Ms.bd(0)) {
      if (ctrl) objSelAllToggle(objLit, true, true);
      else if (shift) objSelAllInclude(objLit, true);
      else if (alt) objSelAllExclude(objLit, true);
      else objSelAllSelect(objLit, true);
      objClicksArmed = false;
    } else if (Ms.br(0) && objClicksArmed) {
      if (ctrl) objSelToggle(objLit);
      else if (shift) objSelInclude(objLit);
      else if (alt) objSelExclude(objLit);
      else objSelSelect(objLit);
    }
  }
  if (_mode == 1 && cursor.onView) {
    // With the brush shown, painting happens only while nothing is selected; a selection is
    // transformed instead.
    if (!(objBrushShown && objBrushShown()) || objSel.elms()) objTransform();
    else if (objPaintFunc) objPaintFunc();
  }
  if (objPropsUpdate) objPropsUpdate();
  // Comes last, after picking and clicks have settled which objects are lit, highlighted or
  // selected.
  objUpdateColors();
}
} // namespace MV::Edit
