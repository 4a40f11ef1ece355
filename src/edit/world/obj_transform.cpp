// The object mode's transform editing: Ctrl + wheel scaling, and the right
// button's drags - moves on the ground or in height, along a gizmo axis,
// scaling, spreading and turning - with the align snapping, in one undo
// step per press.
#include <cmath>

#include "application/keyboard.h"
#include "application/mouse.h"
#include "edit/shell/main_menu.h"
#include "edit/world/object_pos.h"
#include "edit/world/world_editor.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "math/scalar.h"

namespace MV::Edit {
// Opposite turns of equal size cancel out: w = 2 gives 1.2 and w = -2 gives 1 / 1.2. The factor
// stays positive for every w, so scaling down can't mirror or flatten an object.
Flt WorldEditor::WheelScale(Int w) {
  const Flt a = 0.1f * Flt(w);
  return w >= 0 ? 1 + a : 1 / (1 - a);
}

// Takes the whole steps out of acc and leaves the rest for later calls, so slow drags still add
// up. With step 1, acc 2.7 returns 2 and keeps 0.7; trunc rounds towards zero, so -2.7 returns -2
// and keeps -0.7. A step of 0 or less takes everything.
Flt WorldEditor::SnapTake(Flt& acc, Flt step) {
  if (step <= 0) {
    const Flt all = acc;
    acc = 0;
    return all;
  }
  const Flt taken = std::trunc(acc / step) * step;
  acc -= taken;
  return taken;
}

Bool WorldEditor::SoundMatrix(const Matrix3& m) {
  const Vec axes[3] = {m.x, m.y, m.z};
  for (const Vec& a : axes) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) return false;
    // Finite components can still overflow to an infinite length, hence the second test. Writing
    // !(l > 1e-6f) rather than l <= 1e-6f rejects NaN as well.
    const Flt l = a.length();
    if (!(l > 1e-6f) || !std::isfinite(l)) return false;
  }
  return true;
}

namespace {
// The factor of a drag step: 1 + a up, 1 / (1 - a) down.
Flt DragStepFactor(Flt a) { return a >= 0 ? 1 + a : 1 / (1 - a); }

// The turned orientation, or false when it would not be sound.
Bool TurnedAbout(Matrix& m, const Vec& axis, const Vec& center, Flt angle) {
  // False leaves m untouched, so the caller records no undo step and marks no change. With
  // snapping this is the usual result until a whole angle step has built up.
  if (!angle) return false;
  Matrix t = m;
  t.pos -= center;
  t.rotate(!axis, angle);
  t.pos += center;
  if (!WorldEditor::SoundMatrix(t.orn())) return false;
  m = t;
  return true;
}

// The mean of the selected objects' positions, each weighing the same whatever its size; an empty
// selection gives the origin instead of dividing by zero.
Vec SelCenter() {
  Vec c(0, 0, 0);
  for (Int i = 0; i < World.objSel.elms(); i++) c += World.objSel[i]->pos();
  return World.objSel.elms() ? c / Flt(World.objSel.elms()) : c;
}
} // namespace

// Handles the wheel first, then returns unless the right button is held. A drag feeds the
// accumulators, takes the due steps from them, and ends in one of three places: the edited
// sub-object, the position window's offset, or the selected objects' matrices.
void WorldEditor::objTransform() {
  const Bool ctrl = Kb.ctrl(), shift = Kb.shift(), alt = Kb.alt();
  // 1. Ctrl + wheel scales the edited parameters, else the selection.
  if (ctrl && Ms.wheel()) {
    const Flt         f = WheelScale(Ms.wheel());
    Game::ObjParams* edited = objPropsParams ? objPropsParams() : null;
    // A selected object is the selection's own case (undo, change marks).
    for (Int i = 0; i < objSel.elms() && edited; i++)
      if (edited == objSel[i]) edited = null;
    if (edited) {
      Matrix3 m = edited->matrix.orn();
      m.scale(f);
      if (SoundMatrix(m)) {
        // Undo is recorded on the selected object that holds the sub-object, and before the matrix
        // is written, so that it keeps the old state.
        if (objSel.elms() == 1) objSel[0]->setUndo(); // a sub-object of the selected object
        edited->matrix.orn() = m;
        if (objPropsChanged) objPropsChanged();
      }
    } else
      for (Int i = 0; i < objSel.elms(); i++) {
        Obj&    o = *objSel[i];
        Matrix3 m = o.matrix.orn();
        m.scale(f);
        if (!SoundMatrix(m)) continue; // the step would break the object
        o.setUndo();
        o.matrix.orn() = m;
        o.setChanged(true);
      }
  }
  if (!Ms.b(1)) return;

  // 2. The right button's drag.
  const Bool fpp = v4.fpp(), persp = CurrentViewport.perspective();
  // On the press, remainders of the previous drag are cleared so they can't leak into this one.
  // The camera distance is measured once, which keeps the drag speed steady while the objects
  // move.
  if (Ms.bp(1)) {
    delUndo();
    for (Int i = 0; i < objSel.elms(); i++) objSel[i]->setUndo();
    objAngle = 0;
    objMoveAcc.zero();
    objSelDist = Dist(CamMatrix.pos, SelCenter());
  }
  const Bool align = cursorAlign;
  const Bool snap_xz = align && cursorAlignSize > 0, snap_y = align && cursorAlignYSize > 0;
  const Bool spread = ctrl && shift && !alt;
  // Spreading uses both Ctrl and Shift, so neither key may also mean height or slow movement then.
  // With Alt held too it isn't a spread, and both meanings apply again.
  const Bool vertical = ctrl && !spread, fine = shift && !spread;
  // Both alignings are off for height drags; otherwise they would work against the height being
  // set.
  const Bool hm_align = !vertical && MainMenu(Str(u"Object/Heightmap Aligning"));
  const Bool nrm_align = !vertical && MainMenu(Str(u"Object/Heightmap Normal Aligning"));
  const Flt  speed = fine ? 0.1f : 1;
  const Flt  dist = !persp ? 1 : fpp ? 0.75f * objSelDist : Cam.dist;
  const Vec2 md = Ms.d();
  const Flt  vx = CurrentViewport.fov_tan.x / Max(D.w(), 1e-6f), vy = CurrentViewport.fov_tan.y / Max(D.h(), 1e-6f);

  objAngle += (md.x + md.y) * speed;
  if (vertical)
    objMoveAcc.y += md.y * vy * dist * speed;
  else {
    Vec right = CamMatrix.x, fwd = CamMatrix.z;
    right.y = 0;
    fwd.y = 0;
    if (fwd.length() < 1e-6f) fwd = Vec(CamMatrix.y.x, 0, CamMatrix.y.z); // looking straight down or up
    // Keeps fwd towards the top of the screen. When the camera looks upwards, its flattened z axis
    // points against its y axis and is turned round.
    if (Dot(fwd, CamMatrix.y) < 0) fwd = -fwd;
    right.normalize();
    fwd.normalize();
    const Vec step = right * (md.x * vx * dist * speed) + fwd * (md.y * vy * dist * speed);
    objMoveAcc.x += step.x;
    objMoveAcc.z += step.z;
  }
  const Flt angle = SnapTake(objAngle, align ? SNAP_ANGLE : 0);
  Vec       move(0, 0, 0);
  if (snap_xz) {
    // With size 1, an accumulator of (1.3, 0.4) moves by (1, 0) and keeps (0.3, 0.4) for the next
    // frames.
    if (Abs(objMoveAcc.x) >= cursorAlignSize || Abs(objMoveAcc.z) >= cursorAlignSize) {
      move.x = SnapTake(objMoveAcc.x, cursorAlignSize);
      move.z = SnapTake(objMoveAcc.z, cursorAlignSize);
    }
  } else {
    move.x = SnapTake(objMoveAcc.x, 0);
    move.z = SnapTake(objMoveAcc.z, 0);
  }
  move.y = SnapTake(objMoveAcc.y, snap_y ? cursorAlignYSize : 0);

  const Int tab = transformTabs();
  // Along a grabbed axis with the Position tab: the mouse projected on the
  // axis's screen direction.
  if (tab == 0 && objAxis && !vertical && objSel.elms()) {
    const Obj& o = *objSel[0];
    const Vec  axis = objAxis == 1 ? o.matrix.x : objAxis == 2 ? o.matrix.y : o.matrix.z;
    Vec2       a, b;
    PosToScreen(o.pos(), a);
    PosToScreen(o.pos() + axis, b);
    Vec2      sd = b - a;
    const Flt l = sd.length();
    move.zero();
    if (l > 1e-6f) move = !axis * (Dot(md, sd / l) * dist * speed / 3);
  }

  // One selected object whose sub-object the properties window edits: the
  // drag moves that sub-object, in the object's own space.
  if (objSel.elms() == 1 && objPropsParams) {
    Game::ObjParams* edited = objPropsParams();
    if (edited && edited != objSel[0] && (md.x || md.y)) {
      const Flt d = persp ? Cam.dist : 1;
      // Two points at the same depth give the mouse step in world space; dividing by the object's
      // orientation brings it into the space of edited->matrix.
      Vec       offset = ScreenToPos(Ms.pos(), d) - ScreenToPos(Ms.pos() - md, d);
      offset.div(objSel[0]->matrixFinal().orn(), false);
      edited->matrix.pos += offset;
      objSel[0]->setChanged(false);
      if (objPropsChanged) objPropsChanged();
      return;
    }
  }

  const Bool pos_shown = ObjPos.visible();
  // ObjPos.move takes just an offset, so scaling, spreading and turning edit the matrices directly
  // even while the window is shown. Plain moves do so when it is hidden.
  const Bool direct = !pos_shown || (tab == 1 && !ctrl && !alt && !spread) || spread || alt || tab == 2;
  if (!direct) {
    if (move.x || move.y || move.z) ObjPos.move(move);
    return;
  }
  // Taken before the loop, so that each object is spread or turned about the same point although
  // the positions change on the way.
  const Vec center = SelCenter();
  const Flt a = (md.x + md.y) * speed;
  for (Int i = objSel.elms() - 1; i >= 0; i--) {
    // The bound is tested again because the selection may get shorter during the loop.
    if (i >= objSel.elms()) continue;
    Obj&   o = *objSel[i];
    Matrix m = o.matrix;
    Bool   changed = false;
    if (tab == 1 && !ctrl && !alt && !spread) {
      if (a) {
        // A step of 0.25 scales by 1.25 and one of -0.25 by 0.8, so dragging back by an equal step
        // restores the size.
        const Flt f = DragStepFactor(a);
        Matrix3   s = m.orn();
        if (objAxis == 1) s.x *= f;
        else if (objAxis == 2) s.y *= f;
        else if (objAxis == 3) s.z *= f;
        else s.scale(f);
        if (SoundMatrix(s)) {
          m.orn() = s;
          changed = true;
          if (objAxis) o.overrideFlags |= Game::ObjParams::OVR_SCALE;
        }
      }
    } else if (spread) {
      if (a) {
        const Flt f = DragStepFactor(a);
        // With the centre at x = 10 and f = 1.25, an object at 14 goes to 15. Heights and sizes
        // stay as they are.
        m.pos.x = center.x + (m.pos.x - center.x) * f;
        m.pos.z = center.z + (m.pos.z - center.z) * f;
        changed = true;
      }
    } else if (alt) {
      // Ctrl + Alt turns several objects as one group about their centre; otherwise each turns
      // about its own position.
      if (ctrl && objSel.elms() > 1) changed = TurnedAbout(m, Vec(0, 1, 0), center, angle);
      else if (nrm_align && o.area) {
        const Vec n = o.area->hmNormalAvg(o.pos(), 0.25f * m.orn().maxScale());
        const Int b = Obj::BestNormalAxis(m.orn(), n);
        // Turning about the object's own axis chosen for the ground normal, not the world's
        // vertical, keeps that axis's tilt on a slope.
        const Vec axis = b == 0 ? m.x : b == 1 ? m.y : m.z;
        changed = TurnedAbout(m, axis, m.pos, angle);
      } else
        changed = TurnedAbout(m, Vec(0, 1, 0), m.pos, angle);
    } else if (tab == 2) {
      if (objAxis) changed = TurnedAbout(m, objAxis == 1 ? m.x : objAxis == 2 ? m.y : m.z, m.pos, angle);
      else changed = TurnedAbout(m, CamMatrix.z, m.pos, -angle);
    } else if (move.x || move.y || move.z) {
      m.pos += move;
      changed = true;
    }
    if (!changed) continue;
    // m is a working copy, so the object still holds its old state here for the undo record.
    o.setUndo();
    o.matrix.orn() = m.orn();
    if (m.pos != o.matrix.pos) o.moveTo(m.pos);
    else o.setChanged(true);
    // Aligning follows plain moves alone and needs the new position already in place; the height
    // is set before the normal.
    if (!(tab == 1 || spread || alt || tab == 2)) {
      if (hm_align) o.alignHeightmap(false);
      if (nrm_align) o.alignNormal(-1);
    }
  }
}
} // namespace MV::Edit
