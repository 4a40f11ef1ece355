// The Skeleton mode's per-frame input (see skel_mode.h).
//
// Section index: helpers; hover; skin brush; dragging; per frame; hooks.
#include "edit/asset/skel_mode.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_draw.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/asset/skel_tools.h"
#include "edit/shell/main_menu.h"
#include "graphics/camera.h"
#include "math/edge.h"
#include "math/scalar.h"

namespace MV::Edit {
// --- helpers -------------------------------------------------------------------------------------
namespace {
// The bone turned about its own direction.
void Roll(SkelBone& b, Flt angle) {
  // The turn is about the bone's own direction, so only perp changes and only perp is written
  // back.
  Orient o = b.orient();
  o.rotateDir(angle);
  b.perp = o.perp;
}
// The bone's end moved by t, its start kept.
void MoveTip(SkelBone& b, const Vec& t) { b.setFromTo(b.pos, b.to() + t); }

// Whether bone i lies below bone `root` (a walk up its parents, at most
// once over the bones: a damaged file may hold a cycle).
Bool Descends(const Skeleton& s, Int i, Int root) {
  Int p = s.bones[i].parent;
  // A root's parent lies outside the table and ends the walk; -1 read as unsigned is larger than
  // the bone count.
  for (Int steps = 0; UInt(p) < UInt(s.bones.elms()) && steps < s.bones.elms(); steps++) {
    if (p == root) return true;
    p = s.bones[p].parent;
  }
  return false;
}
} // namespace

// --- hover ---------------------------------------------------------------------------------------
void SkelHover() {
  ModelEditor& me = ME;
  // Cleared before the early return, so no stale hit stays lit. UpdateSkeletonMode copies both
  // into the selection on a click, and a click on nothing therefore deselects.
  me.litBone = me.litSlot = -1;
  Viewport4::View* v = me.lit();
  if (!v || MainMenuTicked(SkelMenuPaintMode)) return;
  v->setViewportCamera();
  const Skeleton& s = me.skel;
  const Vec2      ms = Ms.pos();
  Flt             bone_d = 0.03f, point_d = 0.03f;
  // From the last to the first, a later one only when strictly nearer.
  if (MainMenuTicked(u"ME View/Skeleton Bones"))
    for (Int i = s.bones.elms() - 1; i >= 0; i--) {
      Vec2 a, z;
      // A bone is skipped when either end does not project, since the screen distance needs both.
      if (!PosToScreen(s.bones[i].pos, a) || !PosToScreen(s.bones[i].to(), z)) continue;
      const Flt d = DistPointEdge(ms, a, z);
      if (d < bone_d) bone_d = d, me.litBone = i;
    }
  if (MainMenuTicked(u"ME View/Skeleton Points"))
    for (Int i = s.points.elms() - 1; i >= 0; i--) {
      const SkelPoint& p = s.points[i];
      const Flt        d = DistPointEdge(ms, PosToScreen(p.pos), PosToScreen(p.pos + p.dir * 0.15f));
      if (d < point_d) point_d = d, me.litSlot = i;
    }
  // At most one stays lit. On equal distances the slot wins: 0.01 against 0.01 clears the bone.
  if (me.litBone >= 0 && me.litSlot >= 0) {
    if (bone_d < point_d) me.litSlot = -1;
    else me.litBone = -1;
  }
}

// --- skin brush ----------------------------------------------------------------------------------
void SkinBrushVertex(VecB4& m, Flt& w, Byte paint, Byte other, Flt s, Bool shift, Bool ctrl, Bool left, Bool right) {
  Byte P = paint, O = other;
  // A plain left stroke swaps the roles and so moves weight from the painted bone to the other
  // one.
  if (left && !shift && !ctrl) P = other, O = paint;
  // P's share is the weight in slot 0 and the rest in slot 1.
  auto grow = [&](Flt by) {
    // w is slot 0's share and 1 - w is slot 1's. With P in slot 1, w = 0.7 and by = 0.1 give w =
    // 0.6, so P rises from 0.3 to 0.4.
    if (m.x == P) w += by;
    else if (m.y == P) w -= by;
  };
  if (shift) {
    // P takes the whole weight. When it is in neither slot it replaces the lighter one: at w = 0.8
    // it enters slot 1, and w = 0 gives that slot everything.
    if (m.x == P) w = 1;
    else if (m.y == P) w = 0;
    else if (w > 0.5f) m.y = P, w = 0;
    else m.x = P, w = 1;
  } else if (!ctrl) {
    // P enters with no share, next to O when O is there.
    if (m.x != P && m.y != P) {
      if (m.y == O) m.x = P, w = 0;
      else m.y = P, w = 1;
    }
    // O replaces the bone that is not P, whose share goes to P: slots (3, 7) with P = 3 and O = 5
    // become (3, 5) with w = 1.
    if (m.x != O && m.y != O) {
      if (m.x == P) m.y = O, w = 1;
      else m.x = O, w = 0;
    }
    grow(s);
  } else if (right) {
    // P grows against whichever bone shares the vertex. If absent, it first takes the lighter slot
    // with no share, and growth starts with the next call.
    if (m.x == P || m.y == P) grow(s);
    else if (w > 0.5f) m.y = P, w = 1;
    else m.x = P, w = 0;
  } else {
    // With P in both slots there is nothing to give weight to, so O enters slot 1 empty before P
    // shrinks.
    if (m.x == P && m.y == P) m.y = O, w = 1;
    grow(-s);
  }
  w = Sat(w);
}

Bool SkinBrushPaint(Bool shift, Bool ctrl, Bool left, Bool right) {
  ModelEditor& me = ME;
  const Skeleton& s = me.skel;
  // An invalid selection becomes -1, which makes paint 0, the number for no bone.
  const Int sel = UInt(me.selectedBone) < UInt(s.bones.elms()) ? me.selectedBone : -1;
  const Flt radius = me.vtxPickRadius;
  if (sel >= 255 || !(radius > 0)) return false; // a bone slot holds at most 255
  const Byte paint = Byte(sel + 1);
  // Bone numbers are stored one higher: parent 4 gives 5, and a parent at or past the bone count
  // gives 0.
  const Byte other = sel >= 0 && s.bones[sel].parent < Min(s.bones.elms(), 255) ? Byte(s.bones[sel].parent + 1) : 0;
  // The strength follows the frame time, so painting speed does not depend on the frame rate. The
  // depth limit is relative to the mesh: a longest side of 2 gives 0.09.
  const Flt  strength = Time.d() * 3, depth = 0.045f * me.mesh.box.size().max();
  const Bool back = MainMenuTicked(u"ME View/Vertex Back-faced");
  const Vec2 ms = Ms.pos();
  Bool       painted = false;
  Int        from, to;
  SkelChosenParts(from, to);
  for (Int i = from; i < to; i++) {
    MeshPart&  p = me.mesh.parts[i];
    MeshBase&  b = p.base;
    const Vec* pos = b.vtx.pos();
    VecB4*     m = b.vtx.matrix();
    Flt*       w = b.vtx.blend();
    if (!pos || !m || !w) continue;
    for (Int v = 0; v < b.vtxs(); v++) {
      Vec2 at;
      if (!PosToScreen(pos[v], at)) continue;
      const Flt d = Dist(at, ms) / radius;
      if (!(d < 1) || (!back && !IsVertexFrontFacing(p, v))) continue;
      // Keeps the brush near the picked surface's depth, so that parts of the mesh farther behind
      // it are not painted too.
      if (Abs(me.pickDist - Dot(pos[v] - Cam.matrix.pos, Cam.matrix.z)) > depth) continue;
      SkinBrushVertex(m[v], w[v], paint, other, BlendGaus(d) * strength, shift, ctrl, left, right);
    }
    p.setRender(true);
    painted = true;
  }
  return painted;
}

// --- dragging ------------------------------------------------------------------------------------
void SkelDrag(const Vec2& m, Bool shift, Bool ctrl, Bool alt) {
  // A selected slot takes the drag before a selected bone; with neither, the whole skeleton is
  // moved or scaled.
  ModelEditor& me = ME;
  Skeleton&    s = me.skel;
  const Flt    f = shift ? 0.25f : 1;
  if (IsSkelPoint(me.selectedSlot)) {
    SkelPoint& p = s.points[me.selectedSlot];
    Orient     o(p.dir, p.perp);
    if (alt) {
      o.rotateDir((m.x + m.y) * f);
    } else if (ctrl) {
      p.pos += ScreenToPosD(m * f, Cam.dist);
    } else {
      // The handle turns the point towards it.
      me.target += ScreenToPosD(m * (0.5f * f), Cam.dist);
      Vec dir = me.target;
      // A target of zero length has no direction, so the old one is kept.
      if (dir.normalize() > 0) o.dir = dir;
      o.fixPerp();
    }
    p.dir = o.dir, p.perp = o.perp;
    return;
  }
  if (IsSkelBone(me.selectedBone)) {
    const Int sel = me.selectedBone;
    SkelBone& b = s.bones[sel];
    switch (me.op()) {
      case 0: {
        const Vec t = ScreenToPosDM(m, Cam.dist);
        // Key pairs are tested before their single keys, which would otherwise catch them. Shift
        // selects an action here, so f is not applied.
        if (alt && shift) {
          MoveTip(b, t);
          for (Int i = 0; i < s.bones.elms(); i++)
            if (Descends(s, i, sel)) s.bones[i].pos += t;
        } else if (alt) {
          Roll(b, m.x + m.y);
        } else if (shift && ctrl) {
          b.pos += t;
        } else if (shift) {
          MoveTip(b, t);
        } else if (ctrl) {
          b.setFromTo(b.pos + t, b.to());
        } else {
          MoveTip(b, t);
          // Direct children keep their ends while their starts follow the moved tip, which keeps
          // the joints together.
          for (Int i = 0; i < s.bones.elms(); i++)
            if (i != sel && s.bones[i].parent == sel) s.bones[i].setFromTo(s.bones[i].pos + t, s.bones[i].to());
        }
      } break;
      case 1:
        b.width = Mid(b.width + m.x * 0.5f * f, 0.0f, 2.0f);
        b.frac = Mid(b.frac + m.y * f, 0.0f, 1.0f);
        break;
      case 2: Roll(b, (m.x + m.y) * f); break;
      default: break;
    }
    return;
  }
  switch (me.op()) {
    case 0: s.move(ScreenToPosDM(m * f, Cam.dist)); break;
    case 1: {
      const Flt k = ScaleFactor((m.x + m.y) * f);
      s.scale(Vec(k, k, k));
    } break;
    default: break;
  }
}

// --- per frame -----------------------------------------------------------------------------------
void UpdateSkeletonMode() {
  ModelEditor& me = ME;
  // 1.
  SkelHover();
  // 2.
  if (MainMenuTicked(u"ME View/skeleton ragdoll")) MakeDisplayRagdoll();
  // 3.
  Viewport4::View* v = me.lit();
  if (!v) return;
  // SkelHover returns before setting the camera in paint mode, and the brush projects through it.
  v->setViewportCamera();
  const Int wheel = Ms.wheel();
  // 4.
  if (MainMenuTicked(SkelMenuPaintMode)) {
    if (Kb.ctrl() && wheel) me.vtxPickRadius *= ScaleFactor(0.2f * Flt(wheel));
    const Bool left = Ms.b(0), right = Ms.b(1);
    if (!left && !right) return;
    // One snapshot covers a stroke: pressing the second button while the first is held does not
    // take another.
    if ((Ms.bp(0) && !right) || (Ms.bp(1) && !left)) MEUndo.set();
    // The depth pick must come first, because the brush compares vertices with pickDist.
    if (me.pickDepth() && SkinBrushPaint(Kb.shift(), Kb.ctrl(), left, right)) me.meshChanged = true;
    return;
  }
  // 5.
  if (Kb.ctrl() && wheel && IsSkelPoint(me.selectedSlot)) {
    const Flt k = ScaleFactor(0.2f * Flt(wheel));
    const Str point(me.skel.points[me.selectedSlot].name);
    for (Int i = 0; i < me.slotMeshes.elms(); i++)
      if (Equal(me.slotMeshes[i].slot(), point())) {
        Matrix3& o = me.slotMeshes[i].matrix;
        o.x *= k, o.y *= k, o.z *= k;
      }
  }
  if (Ms.bp(0)) {
    me.selBone(me.litBone);
    me.selSlot(me.litSlot);
  }
  if (Ms.b(1)) {
    // Taken before the first movement and only on the press, so one undo reverts the whole drag.
    if (Ms.bp(1)) MEUndo.set();
    SkelDrag(Ms.d(), Kb.shift(), Kb.ctrl(), Kb.alt());
    me.skelChanged = true;
  }
}

// --- hooks ---------------------------------------------------------------------------------------
void InstallSkeletonMode() { MEHooks.modeUpdate[ModelEditor::SKELETON] = UpdateSkeletonMode; }
} // namespace MV::Edit
