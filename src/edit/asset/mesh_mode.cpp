// The Mesh mode's per-frame input without a tool, and the dispatch to the
// tools (see mesh_mode.h; the tools' mouse work is mesh_mode_tools.cpp).
//
// Section index: helpers; hover; selection by click; rectangle; region;
// vertex move; part picks; per frame; hooks.
#include "edit/asset/mesh_mode.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/time.h"
#include "edit/asset/mesh_edit_util.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_draw.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/main_menu.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "math/rect.h"
#include "mesh/mesh_sweep.h"

namespace MV::Edit {
// --- helpers -------------------------------------------------------------------------------------
namespace {
Bool RightDragOn = false; // the right-button drag began over a view

// The cast to UInt turns a negative index into a huge one, so a single comparison rejects both
// "none selected" (-1) and an index past the end. Callers take null as "no part to work on".
MeshPart* BasePart() {
  return UInt(ME.selectedPart) < UInt(ME.mesh.parts.elms()) ? &ME.mesh.parts[ME.selectedPart] : null;
}
} // namespace

Bool MeshBackFaced() { return MainMenuTicked(u"ME View/Vertex Back-faced"); }
Bool MeshRightDrag() { return RightDragOn; }

void MeshRay(const Vec2& screen, Vec& start, Vec& move) {
  Vec pos, dir;
  ScreenToPosDir(screen, pos, dir);
  // The ray is returned as a start point and a full displacement, not a unit direction, which is
  // the form Sweep is given below.
  start = pos + dir * D.viewFrom();
  move = dir * D.viewRange();
}

Int NearestProjectedVtx(const MeshPart& part, const Vec2& at, Bool back_faced, Flt range) {
  const Vec* pos = part.base.vtx.pos();
  if (!pos) return -1;
  Int best = -1;
  // Starting from the squared range makes the range limit and the nearest test one comparison:
  // with 0.025 a vertex must have d2 below 0.000625. The comparison is strict, so of two equally
  // near vertexes the lower index wins.
  Flt best_d2 = range * range;
  for (Int i = 0, n = part.base.vtxs(); i < n; i++) {
    Vec2 s;
    if (!PosToScreen(pos[i], s)) continue;
    const Flt d2 = Dist2(s, at);
    // The facing test only for a vertex that would win: most fail on distance.
    if (d2 < best_d2 && (back_faced || IsVertexFrontFacing(part, i))) best = i, best_d2 = d2;
  }
  return best;
}

// --- hover ---------------------------------------------------------------------------------------
void MeshHover(Bool in_view) {
  // Cleared before the early return, so a frame without hover leaves nothing lit for the click
  // code to pick up.
  ME.litVtx = ME.litFace = -1;
  const Int tool = ME.meshTool();
  MeshPart* p = BasePart();
  if (!in_view || !p || ME.rectActive || (tool != ModelEditor::MESH_TOOL_NONE && tool != ModelEditor::MESH_TOOL_CLOTH))
    return;
  // 1.
  if (!ME.faceSel.elms() && !Kb.alt()) ME.litVtx = NearestProjectedVtx(*p, Ms.pos(), MeshBackFaced(), MeshHoverRange);
  // 2.
  if (!ME.vtxSel.elms() && ME.litVtx < 0 && tool != ModelEditor::MESH_TOOL_CLOTH) {
    // The face is swept for only when no vertex is lit, so at most one of litVtx and litFace is
    // set in a frame.
    Vec start, move;
    MeshRay(Ms.pos(), start, move);
    Int face;
    if (Sweep(start, move, p->base, null, null, null, &face)) ME.litFace = face;
  }
}

// --- selection by click --------------------------------------------------------------------------
namespace {
// The lit face and every vertex at the lit vertex's position, each given to f.
template <typename F> void LitSelection(F f) {
  Memc<Int> same;
  ME.samePosVtxs(same, ME.litVtx);
  f(ME.litFace, same);
}

// The modifiers are tested in the order Alt, Shift, Ctrl, and the first one held decides. Alt and
// Shift act while the button is down; Ctrl and the plain click wait for its release.
void ClickSelect() {
  const Bool alt = Kb.alt(), shift = Kb.shift(), ctrl = Kb.ctrl();
  if (alt) {
    if (!Ms.b(0) || ME.litFace == -1) return;
    // With Shift the region grows while held, from faces not yet selected.
    if (shift ? !ME.faceSel.has(ME.litFace) : Ms.bp(0))
      if (MeshPart* p = BasePart()) AddFaceRegion(p->base, ME.litFace, ME.faceSel);
  } else if (shift) {
    // Tested as held, not pressed, so sweeping the mouse with Shift down keeps adding whatever
    // becomes lit.
    if (!Ms.b(0)) return;
    LitSelection([](Int face, const Memc<Int>& same) {
      if (face != -1) ME.faceSel.include(face);
      for (Int i = 0; i < same.elms(); i++) ME.vtxSel.include(same[i]);
    });
  } else if (ctrl) {
    // Acts on the release, once per click; toggling while held would flip the selection again
    // every frame.
    if (!Ms.br(0)) return;
    LitSelection([](Int face, const Memc<Int>& same) {
      if (face != -1) ME.faceSel.toggle(face);
      for (Int i = 0; i < same.elms(); i++) ME.vtxSel.toggle(same[i]);
    });
  } else if (Ms.br(0)) {
    LitSelection([](Int face, const Memc<Int>& same) {
      ME.faceSel.clear();
      if (face != -1) ME.faceSel.New() = face;
      ME.vtxSel = same;
    });
  }
}

// --- rectangle -----------------------------------------------------------------------------------
void RectHold() {
  ModelEditor& me = ME;
  if (Ms.bp(0)) {
    // A modifier held at the press rules the rectangle out for the whole hold. The modifiers read
    // at the release are a separate choice: they decide how the enclosed vertexes are applied.
    me.rectAllowed = !Kb.ctrl() && !Kb.shift() && !Kb.alt();
    me.rectStart = Ms.pos();
    // The corner is also kept as a world position, which RectRelease projects again, so it stays
    // with the scene if the camera changes during the drag.
    me.rectStartPos = ScreenToPos(me.rectStart, Cam.dist);
  }
  if (!me.rectAllowed) return;
  me.rectTime += Time.d();
  // Both conditions must hold in the same frame. At 0.02 s a frame the time is reached on the
  // eighth frame (0.16), the press frame included. Once active, the rectangle stays so until the
  // release, even if the mouse returns to its start.
  if (me.rectTime >= MeshRectTime && Dist(Ms.pos(), me.rectStart) > MeshRectMove) me.rectActive = true;
}

// Called in every frame with the left button up, so besides applying a finished rectangle it
// resets the state for the next press. A release outside the views, or a start corner that no
// longer projects, drops the rectangle and leaves the selection alone.
void RectRelease(Bool in_view) {
  ModelEditor& me = ME;
  MeshPart*    p = BasePart();
  Vec2         start;
  if (me.rectActive && Ms.br(0) && in_view && p && PosToScreen(me.rectStartPos, start)) {
    const Rect r = Rect().from(start, Ms.pos());
    const Bool ctrl = Kb.ctrl(), alt = Kb.alt(), back = MeshBackFaced();
    if (!ctrl && !alt && !Kb.shift()) me.vtxSel.clear();
    if (const Vec* pos = p->base.vtx.pos())
      for (Int v = p->base.vtxs() - 1; v >= 0; v--) {
        Vec2 s;
        if (!PosToScreen(pos[v], s) || !Cuts(s, r) || !(back || IsVertexFrontFacing(*p, v))) continue;
        if (ctrl) me.vtxSel.toggle(v);
        else if (alt) me.vtxSel.exclude(v);
        else me.vtxSel.include(v);
      }
  }
  me.rectAllowed = me.rectActive = false;
  me.rectTime = 0;
}
} // namespace

// --- region --------------------------------------------------------------------------------------
void AddFaceRegion(MeshBase& b, Int face, Memc<Int>& sel) {
  if ((b.tris() && !b.tri.adjFace()) || (b.quads() && !b.quad.adjFace())) b.setAdjacencies();
  Memc<Bool> seen;
  // The flags start clear whatever is in sel, so faces selected earlier do not stop the flood.
  seen.setNumZero(b.tris() + b.quads());
  Memc<Int> stack, region;
  FloodFaces(b, face, seen, stack, region);
  for (Int i = 0; i < region.elms(); i++) sel.include(region[i]);
}

// --- vertex move ---------------------------------------------------------------------------------
namespace {
void VertexMove(MeshPart& p) {
  ModelEditor& me = ME;
  if (!MeshRightDrag() || !me.vtxSel.elms()) return;
  MeshBase& b = p.base;
  const Int n = b.vtxs();
  if (Ms.bp(1)) {
    // Taken once, at the press and before any position changes, so one undo step covers the whole
    // drag.
    MEUndo.set();
    // Drops indexes that no longer exist in the part, walking backwards so that a removal does not
    // shift entries still to be visited.
    for (Int i = me.vtxSel.elms() - 1; i >= 0; i--)
      if (UInt(me.vtxSel[i]) >= UInt(n)) me.vtxSel.remove(i, true);
  }
  if (Ms.b(1) && b.vtx.pos()) {
    const Flt f = Kb.shift() ? 0.25f : 1;
    Vec*      pos = b.vtx.pos();
    const Vec* nrm = b.vtx.nrm();
    if (!Kb.ctrl() || !nrm) {
      const Vec o = ScreenToPosDM(Ms.d() * f, Cam.dist);
      for (Int i = 0; i < me.vtxSel.elms(); i++)
        if (UInt(me.vtxSel[i]) < UInt(n)) pos[me.vtxSel[i]] += o;
    } else {
      // Coincident vertexes move together, along their summed normals.
      const Flt  amount = Ms.d().y * f * D.viewFov() * Cam.dist * 0.15f;
      // If vertexes 4, 9 and 12 coincide and all are selected, visiting 4 moves all three and the
      // flags make 9 and 12 be skipped; without them the group would move three times.
      Memc<Bool> moved;
      moved.setNumZero(n);
      Memc<Int> same;
      for (Int i = 0; i < me.vtxSel.elms(); i++) {
        const Int v = me.vtxSel[i];
        if (UInt(v) >= UInt(n) || moved[v]) continue;
        me.samePosVtxs(same, v);
        Vec sum(0, 0, 0);
        for (Int j = 0; j < same.elms(); j++) sum += nrm[same[j]];
        // The sum supplies only the direction, so the size of the group does not change the step:
        // normals (1,0,0) and (0,1,0) with amount 0.1 give about (0.071, 0.071, 0).
        sum.setLength(amount);
        for (Int j = 0; j < same.elms(); j++)
          if (!moved[same[j]]) pos[same[j]] += sum, moved[same[j]] = true;
      }
    }
    me.meshChanged = true;
  }
  if (Ms.br(1)) {
    // The drag edits only the base positions; the render data is rebuilt once, here at the
    // release.
    p.setRender(true);
    me.mesh.setBox(); // the part picks meet the stored box first
  }
}

// --- part picks ----------------------------------------------------------------------------------
// The part hit by the ray under a screen point, from the camera itself; -1 none.
Int PartUnder(const Vec2& screen) {
  Vec pos, dir;
  ScreenToPosDir(screen, pos, dir);
  Int part = -1;
  return Sweep(pos, dir * D.viewRange(), ME.mesh, null, null, null, null, &part) ? part : -1;
}
} // namespace

// The order matters. RectHold runs before the click code, so the frame that starts a rectangle no
// longer selects by click. RectRelease runs last, so on the release frame rectActive is still set
// and the release is not also taken as a click.
void MeshSelectionTool(Bool in_view) {
  ModelEditor& me = ME;
  MeshPart*    p = BasePart();
  if (!p) {
    if (!in_view || !Ms.bp(0)) return;
    Ms.eat(0);
    const Int part = PartUnder(Ms.pos());
    if (part >= 0) me.selPart(part, false);
    return;
  }
  // 1.
  if (Ms.b(0) && in_view) RectHold();
  // 2.
  if (!me.rectActive) {
    if (in_view) ClickSelect();
    // Not tied to in_view, so a move begun over a view goes on when the mouse leaves it.
    VertexMove(*p);
  }
  // 3.
  if (!Ms.b(0)) RectRelease(in_view);
}

void MeshTouchSelect() {
  if (ME.curOp != 3 || BasePart()) return;
  for (Int i = 0; i < Touches.elms(); i++) {
    const Touch& t = Touches[i];
    if (!t.pd()) continue;
    Viewport4::View* v = ME.getView(t.guiObj());
    if (!v) continue;
    // PartUnder unprojects through the active camera, and the touch may lie in another view than
    // the mouse.
    v->setViewportCamera();
    const Int part = PartUnder(t.pos());
    if (part >= 0) ME.selPart(part, false);
  }
}

// --- per frame -----------------------------------------------------------------------------------
void UpdateMeshMode() {
  Viewport4::View* v = ME.focus();
  // Must come before the hover and the tools, which project and unproject through the active
  // camera.
  if (v) v->setViewportCamera();
  const Bool in_view = v != null;
  if (Ms.bp(1)) RightDragOn = in_view;
  // Hover first: the tools read the lit vertex and face.
  MeshHover(in_view);
  switch (ME.meshTool()) {
    case ModelEditor::MESH_TOOL_NONE:
      MeshSelectionTool(in_view);
      MeshTouchSelect();
      break;
    case ModelEditor::MESH_TOOL_FUR_LENGTH: FurBrush(in_view); break;
    case ModelEditor::MESH_TOOL_CLOTH:
      if (in_view) ME.clothPaint();
      break;
    case ModelEditor::MESH_TOOL_TEX_MAP:
      if (in_view) Call(MEHooks.texMapDrag);
      break;
    case ModelEditor::MESH_TOOL_TEX_CUSTOM: TexCustomDrag(in_view); break;
    case ModelEditor::MESH_TOOL_LEAF_MANUAL: LeafManualDrag(in_view); break;
    case ModelEditor::MESH_TOOL_SIMPLIFY:
    case ModelEditor::MESH_TOOL_LOD:
    case ModelEditor::MESH_TOOL_MATERIAL: MaterialPick(in_view); break;
    default: break;
  }
  // Cleared only after the tools have run, so that VertexMove and TexCustomDrag still see the drag
  // in the release frame and can finish it.
  if (!Ms.b(1)) RightDragOn = false;
}

// --- hooks ---------------------------------------------------------------------------------------
void InstallMeshMode() { MEHooks.modeUpdate[ModelEditor::MESH] = UpdateMeshMode; }
} // namespace MV::Edit
