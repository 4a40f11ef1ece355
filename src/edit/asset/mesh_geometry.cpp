// The mesh mode's geometry commands, the selection's deletion and face
// adding, cloth marking with the mouse, and the leaf attachment points.
//
// Section index: helpers; per-part operations; whole-mesh operations;
// welds; components and texture transforms; texture mapping; selection;
// cloth marking; leaf attachment.
#include "edit/asset/mesh_geometry.h"

#include <utility>

#include "application/mouse.h"
#include "edit/asset/mesh_edit_util.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_undo.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "math/ball.h"
#include "math/plane.h"
#include "math/quad.h"
#include "math/tri.h"
#include "math/tube.h"
#include "mesh/mesh_sweep.h"

namespace MV::Edit {
// --- helpers -------------------------------------------------------------------------------------
namespace {
constexpr Flt WeldEps = 0.0005f;
// Used where duplicates are only marked or joined for adjacency, not merged, so it is over ten
// times tighter than WeldEps.
constexpr Flt DupEps = 3.5e-5f;

// The selected part of the level, or null when the selection is not one of its parts.
MeshPart* Selected(MeshLod& lod) {
  // The unsigned cast rejects both ends with one comparison: with 3 parts, a selection of -1
  // becomes 4294967295 and fails just as 3 does. The index is tested against the level passed in,
  // so a level with fewer parts can give null for a selection that is valid elsewhere.
  return UInt(ME.selectedPart) < UInt(lod.parts.elms()) ? &lod.parts[ME.selectedPart] : null;
}

// The selected part of the level, else every part.
template <typename F> void EachPart(MeshLod& lod, F f) {
  if (MeshPart* p = Selected(lod)) return f(*p);
  for (Int i = 0; i < lod.parts.elms(); i++) f(lod.parts[i]);
}

// A geometry change of each part, its render data rebuilt after.
template <typename F> void Geometry(MeshLod& lod, F op) {
  // The undo snapshot has to come before the first part is touched, or it would hold the changed
  // geometry.
  MEUndo.set();
  EachPart(lod, [&](MeshPart& p) {
    op(p);
    p.setRender(true);
  });
  ME.meshChanged = true;
}

// The selected part of the edited level, else the whole mesh.
template <typename P, typename M> void PartOrMesh(P part_op, M mesh_op) {
  // The selection is looked up in the edited level, but the fallback receives the whole mesh, not
  // just that level. Rebuilding tangents and render data is left to the two operations passed in.
  MEUndo.set();
  if (MeshPart* p = Selected(ME.curLod())) part_op(*p);
  else mesh_op(ME.mesh);
  ME.meshChanged = true;
}
} // namespace

namespace MeshCmd {
// --- per-part operations -------------------------------------------------------------------------
void TriToQuad() {
  // ME.mesh taken as a MeshLod is the base level, so this works there whichever level is being
  // edited. The commands that pass ME.curLod() follow the edited level instead.
  Geometry(ME.mesh, [](MeshPart& p) { p.base.triToQuad(0.99f); });
}
void QuadToTri() {
  Geometry(ME.mesh, [](MeshPart& p) { p.base.quadToTri(2); });
}
void WeldCoplanar() {
  Geometry(ME.curLod(), [](MeshPart& p) { p.base.weldCoplanarFaces(0.999f, -1, true); });
}
void WeldCoplanarAggressive() {
  Geometry(ME.curLod(), [](MeshPart& p) { p.base.weldCoplanarFaces(0.999f, -1, false); });
}
void RemoveUnusedVtxs() {
  Geometry(ME.mesh, [](MeshPart& p) { p.base.removeUnusedVtxs(false); });
}
void RemoveDegenerateFaces() {
  Geometry(ME.mesh, [](MeshPart& p) { p.base.removeDegenerateFaces(); });
}
void SetNormals() {
  Geometry(ME.curLod(), [](MeshPart& p) {
    p.base.setNormals(true);
    // Comes after the normals are set, because the tangent frame depends on them, and before
    // Geometry rebuilds the render data from the part.
    p.setAutoTanBin();
  });
}
void SetDuplicates() {
  MEUndo.set();
  EachPart(ME.curLod(), [](MeshPart& p) { p.base.setVtxDup(0, DupEps); }); // not drawn: no render change
  ME.meshChanged = true;
}
void Subdivide() {
  Geometry(ME.mesh, [](MeshPart& p) { p.base.subdivide(); });
  // Geometry does not touch the mesh's box, so it is recomputed once here, after the last part is
  // subdivided.
  ME.mesh.setBox();
}
void NormalsYUp() {
  Geometry(ME.mesh, [](MeshPart& p) {
    if (Vec* n = p.base.vtx.nrm())
      for (Int i = 0; i < p.base.vtxs(); i++) {
        // Adding one up and normalizing bends the normal halfway towards +Y: (1, 0, 0) becomes (1,
        // 1, 0), then about (0.71, 0.71, 0). For (0, -1, 0) the sum is zero and has no direction,
        // so the copy is dropped.
        Vec up = n[i];
        up.y += 1;
        if (up.normalize() > 0) n[i] = up; // straight down has no way up: kept rather than zeroed
      }
    p.setAutoTanBin();
  });
}

void SwapTexCoords() {
  Geometry(ME.mesh, [](MeshPart& p) {
    // The channels' arrays change places (an absent one moves as none): no
    // value is copied.
    const MeshGroupView g = MeshGroupOf(p.base, 0);
    // Each entry points at the mesh's own array pointer, so writing through it changes which
    // channel owns the array.
    Ptr*                ch[3] = {};
    for (Int a = 0; a < g.arrays; a++) {
      if (g.bits[a] == VTX_TEX0) ch[0] = &g.array[a];
      else if (g.bits[a] == VTX_TEX1) ch[1] = &g.array[a];
      else if (g.bits[a] == VTX_TEX2) ch[2] = &g.array[a];
    }
    // With a third channel the arrays rotate, so three runs bring back the start; with only the
    // first two they swap, and two runs do. A part with channel 0 alone keeps it.
    if (*ch[2]) { // 0 takes 1, 1 takes 2, 2 takes 0
      const Ptr t0 = *ch[0];
      *ch[0] = *ch[1];
      *ch[1] = *ch[2];
      *ch[2] = t0;
    } else if (*ch[1]) {
      std::swap(*ch[0], *ch[1]);
    }
    p.setAutoTanBin();
  });
}

// --- whole-mesh operations -----------------------------------------------------------------------
void SetTessIntensity() {
  MEUndo.set();
  ME.mesh.setVtxColorAlphaAsTesselationIntensity(true);
  ME.mesh.setRender(true);
  ME.meshChanged = true;
}

namespace {
void JoinParts(Bool same_material, Bool same_name) {
  MEUndo.set();
  // The flags are the conditions for two parts to be joined; with both false nothing holds parts
  // apart, which is how JoinAll uses it.
  ME.mesh.joinAll(same_material, same_name);
  ME.mesh.setRender(true);
  ME.meshChanged = true;
  ME.selPart(ME.selectedPart, false); // clamped to the parts left
}
} // namespace
void JoinSameMaterialName() { JoinParts(true, true); }
void JoinSameMaterial() { JoinParts(true, false); }
void JoinSameName() { JoinParts(false, true); }
void JoinAll() { JoinParts(false, false); }

void Reverse() {
  MEUndo.set();
  if (MeshPart* p = Selected(ME.mesh)) {
    // The narrowest target wins: the selected faces, then the face under the cursor, then the
    // whole part.
    if (ME.faceSel.elms()) p->base.reverse(ME.faceSel);
    else if (ME.litFace != -1) p->base.reverse(ME.litFace);
    else p->base.reverse();
    p->setRender(true);
  } else {
    ME.mesh.reverse();
    ME.mesh.setRender(true);
  }
  ME.meshChanged = true;
}

// --- welds ---------------------------------------------------------------------------------------
namespace {
// The selected part of the edited level, else the whole level.
void Weld(UInt flag, Bool values) {
  MEUndo.set();
  MeshLod& lod = ME.curLod();
  if (MeshPart* p = Selected(lod)) {
    // `values` picks between two operations: weldVtx merges vertexes, while weldVtxValues evens
    // out the components named in `flag` among matching vertexes.
    if (values) p->base.weldVtxValues(flag, WeldEps, true);
    else p->base.weldVtx(flag, WeldEps, true);
    p->setRender(true);
  } else {
    if (values) lod.weldVtxValues(flag, WeldEps, true);
    else lod.weldVtx(flag, WeldEps, true);
    lod.setRender(true);
  }
  ME.meshChanged = true;
}
} // namespace
void WeldVtxs() { Weld(VTX_ALL, false); }
void WeldVtxsFull() { Weld(0, false); }
void WeldNormals() { Weld(VTX_NRM, true); }
void WeldSkin() { Weld(VTX_POS | VTX_MATRIX | VTX_BLEND, true); }

// --- components and texture transforms -----------------------------------------------------------
void RemoveComponents(UInt flag) {
  PartOrMesh([flag](MeshPart& p) { p.exclude(flag); }, [flag](Mesh& m) { m.exclude(flag); });
}

namespace {
void TexScale(const Vec2& s) {
  PartOrMesh([&](MeshPart& p) { p.texScale(s, 0); }, [&](Mesh& m) { m.texScale(s, 0); });
}
void TexRotate(Flt angle) {
  PartOrMesh(
      [angle](MeshPart& p) {
        p.texRotate(angle, 0);
        p.setAutoTanBin();
        p.setRender(true);
      },
      [angle](Mesh& m) {
        m.texRotate(angle, 0);
        m.setAutoTanBin();
        m.setRender(true);
      });
}
} // namespace
void TexFlipX() { TexScale(Vec2(-1, 1)); }
void TexFlipY() { TexScale(Vec2(1, -1)); }
void TexScaleHalf() { TexScale(Vec2(0.5f, 0.5f)); }
void TexScaleDouble() { TexScale(Vec2(2, 2)); }
void TexScaleXHalf() { TexScale(Vec2(0.5f, 1)); }
void TexScaleXDouble() { TexScale(Vec2(2, 1)); }
void TexScaleYHalf() { TexScale(Vec2(1, 0.5f)); }
void TexScaleYDouble() { TexScale(Vec2(1, 2)); }
// An eighth of a turn, 45 degrees, per press; the opposite command undoes it.
void TexRotateCW() { TexRotate(PI / 4); }
void TexRotateCCW() { TexRotate(-PI / 4); }

// --- texture mapping -----------------------------------------------------------------------------
namespace {
// Channel 0 mapped by `map`, wrapped at its seams when round, then welded.
template <typename S> void MapTexture(const S& shape, Bool round) {
  PartOrMesh(
      [&](MeshPart& p) {
        // The order matters: the weld must compare the new coordinates, including those changed at
        // the seams, and the tangents and render data must be built from the welded vertexes.
        p.base.texMap(shape, 0);
        if (round) p.texWrapSeams(0);
        p.base.weldVtx(VTX_ALL, WeldEps, true);
        p.setAutoTanBin();
        p.setRender(true);
      },
      [&](Mesh& m) {
        m.texMap(shape, 0);
        if (round) static_cast<MeshLod&>(m).texWrapSeams(0);
        m.weldVtx(VTX_ALL, WeldEps, true);
        m.setAutoTanBin();
        m.setRender(true);
      });
}
} // namespace
void TexMap(const Plane& plane) { MapTexture(plane, false); }
void TexMap(const Ball& ball) { MapTexture(ball, true); }
void TexMap(const Tube& tube) { MapTexture(tube, true); }

// --- selection -----------------------------------------------------------------------------------
void DeleteSelected() {
  MEUndo.set();
  if (MeshPart* p = Selected(ME.mesh)) {
    MeshBase& b = p->base;
    // One kind of target is deleted per call, in this order: selected vertexes, selected faces,
    // the lit vertex, the lit face.
    if (ME.vtxSel.elms()) {
      b.removeVtx(ME.vtxSel);
    } else if (ME.faceSel.elms()) {
      b.removeFace(ME.faceSel);
    } else if (UInt(ME.litVtx) < UInt(b.vtxs())) {
      Memc<Int> same;
      // One visible corner can be several vertexes that differ in normal or texture coordinates,
      // so all at that position go together.
      ME.samePosVtxs(same, ME.litVtx);
      b.removeVtx(same);
    } else if (ME.litFace != -1) {
      b.removeFace(ME.litFace);
    } else {
      return; // nothing to delete: the selections stay
    }
    p->setRender(true);
    ME.mesh.setBox();
  }
  ME.meshChanged = true;
  // Removal renumbers vertexes and faces, so indices kept from before would name other elements or
  // lie past the end.
  ME.litVtx = ME.litFace = -1;
  ME.vtxSel.clear();
  ME.faceSel.clear();
}

namespace {
void AddFaceFromSelection(Bool reversed) {
  MEUndo.set();
  MeshPart* p = Selected(ME.mesh);
  if (!p) return;
  const Memc<Int>& s = ME.vtxSel;
  // Each index is checked before any face is added, since a face naming a vertex the part lacks
  // would be read out of range later.
  for (Int i = 0; i < s.elms(); i++)
    if (UInt(s[i]) >= UInt(p->base.vtxs())) return;
  // The order of selection sets the winding, and so the side the face looks to: 5, 6, 7 reversed
  // is 7, 6, 5.
  if (s.elms() == 3) p->base.addTri(reversed ? VecI(s[2], s[1], s[0]) : VecI(s[0], s[1], s[2]));
  else if (s.elms() == 4) p->base.addQuad(reversed ? VecI4(s[3], s[2], s[1], s[0]) : VecI4(s[0], s[1], s[2], s[3]));
  else return;
  p->setRender(true);
  ME.meshChanged = true;
}
} // namespace
void AddFace() { AddFaceFromSelection(false); }
void AddFaceReversed() { AddFaceFromSelection(true); }
} // namespace MeshCmd

// --- cloth marking -------------------------------------------------------------------------------
void ModelEditor::clothPaint() {
  if (UInt(selectedPart) >= UInt(mesh.parts.elms())) {
    // 3.
    if (!Ms.bp(0)) return;
    // Consumes the press, so that the click that picks a part is not also taken as a marking
    // click.
    Ms.eat(0);
    Vec pos, dir;
    ScreenToPosDir(Ms.pos(), pos, dir);
    Int part = -1;
    if (Sweep(pos, dir * D.viewRange(), mesh, null, null, null, null, &part)) selPart(part, false);
    return;
  }
  // 1.
  if ((Ms.bp(0) && !Ms.b(1)) || (Ms.bp(1) && !Ms.b(0))) MEUndo.set();
  // 2.
  MeshBase& b = mesh.parts[selectedPart].base;
  if (UInt(litVtx) >= UInt(b.vtxs())) return;
  Memc<Int> same;
  samePosVtxs(same, litVtx);
  if (Ms.b(1)) {
    // A newly created flag component must start at zero, or vertexes that were not painted would
    // carry random marks.
    IncludeZeroed(b, VTX_FLAG);
    for (Int i = 0; i < same.elms(); i++) b.vtx.flag(same[i]) |= 1;
    meshChanged = true;
  }
  if (Ms.b(0) && b.vtx.flag()) {
    // Clears bit 0 and keeps the others: 5 becomes 4. This runs after the marking above, so with
    // both buttons held the vertex ends unmarked.
    for (Int i = 0; i < same.elms(); i++) b.vtx.flag(same[i]) &= Byte(~1);
    meshChanged = true;
  }
}

// --- leaf attachment -----------------------------------------------------------------------------
Bool SetLeafAttachment(MeshBase& b, const Vec2& t) {
  if (!b.vtx.tex0()) return false;
  // FloodFaces walks the face adjacencies, so they have to exist before the groups are visited;
  // duplicates are set first so that vertexes split at one position can be matched.
  b.setVtxDup(0, DupEps).setAdjacencies();
  IncludeZeroed(b, VTX_HLP);
  // Fetched after the helper component is included, so that any move of the vertex arrays there
  // cannot leave these pointers stale.
  const Vec*  pos = b.vtx.pos();
  const Vec2* tex = b.vtx.tex0();
  ForEachFaceGroup(b, [&](const Memc<Int>& group) {
    // The face nearest to t in texture space; among equals the one reached last.
    Int best = -1;
    Flt best_dist = 0;
    for (Int i = group.elms() - 1; i >= 0; i--) {
      const Int code = group[i];
      Flt       d;
      if (code >= 0) {
        const VecI& f = b.tri.ind(code);
        d = Dist(t, Tri2(tex[f.x], tex[f.y], tex[f.z]));
      } else {
        const VecI4& f = b.quad.ind(code & 0x7FFFFFFF);
        d = Dist(t, Quad2(tex[f.x], tex[f.y], tex[f.z], tex[f.w]));
      }
      // `best` is a position in `group`, not a face code. The strict comparison keeps the first
      // face met on a tie, which in this backward loop is the last one reached.
      if (best < 0 || d < best_dist) best = i, best_dist = d;
    }
    if (best < 0) return;
    const Int code = group[best];
    VecI      c;
    if (code >= 0) c = b.tri.ind(code);
    else {
      const VecI4& q = b.quad.ind(code & 0x7FFFFFFF);
      // Corner x with its two neighbours, y and w, gives a triangle whose edges are two sides of
      // the quad; on a parallelogram u and v from 0 to 1 then cover all of it.
      c = VecI(q.x, q.y, q.w);
    }
    const Vec2 d1 = tex[c.y] - tex[c.x], d2 = tex[c.z] - tex[c.x], r = t - tex[c.x];
    Flt        u, v;
    // Finds u and v with r = d1 * u + d2 * v and applies them to the 3D edges. With texture
    // corners (0,0), (1,0), (0,1) and t = (0.25, 0.5), the point is a quarter along the first edge
    // plus half along the second. Outside the triangle it extrapolates in the same plane; if the
    // texture corners lie on one line there is no single solution, and the centroid is used.
    const Vec  point = Solve(d1.x, d1.y, d2.x, d2.y, r.x, r.y, u, v) == 1
                           ? pos[c.x] + (pos[c.y] - pos[c.x]) * u + (pos[c.z] - pos[c.x]) * v
                           : (pos[c.x] + pos[c.y] + pos[c.z]) / 3;
    // Shared vertexes are written more than once with the same point. Vertexes belonging to no
    // face are not reached and keep what they had.
    ForEachGroupVtx(b, group, [&](Int vtx) { b.vtx.hlp(vtx) = point; });
  });
  return true;
}
} // namespace MV::Edit
