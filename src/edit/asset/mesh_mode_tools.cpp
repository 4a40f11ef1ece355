// The Mesh mode tools' mouse work (see mesh_mode.h): the fur-length brush,
// custom texture transforms, manual leaf attachments, and picking and
// assigning materials while the material editor is open.
//
// Section index: helpers; fur brush; texture transform; leaf attachment;
// materials.
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/bytes.h"
#include "base/time.h"
#include "edit/asset/material_editor.h"
#include "edit/asset/mesh_edit_util.h"
#include "edit/asset/mesh_mode.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_draw.h"
#include "edit/asset/model_editor_undo.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "math/scalar.h"
#include "mesh/mesh_sweep.h"

namespace MV::Edit {
// --- helpers -------------------------------------------------------------------------------------
namespace {
// The selected part of the base level, or every part when none is selected.
template <typename F> void ForToolParts(F f) {
  Mesh& m = ME.mesh;
  if (ME.selectedPart >= 0) {
    if (ME.selectedPart < m.parts.elms()) f(m.parts[ME.selectedPart]);
    return;
  }
  for (Int i = 0; i < m.parts.elms(); i++) f(m.parts[i]);
}

// A snapshot at a press of one button while the other is not held.
void SnapshotOnFirstPress() {
  if ((Ms.bp(0) && !Ms.b(1)) || (Ms.bp(1) && !Ms.b(0))) MEUndo.set();
}
} // namespace

// --- fur brush -----------------------------------------------------------------------------------
void FurBrush(Bool in_view) {
  ModelEditor& me = ME;
  if (!in_view) return;
  if (Kb.ctrl() && Ms.wheel()) me.vtxPickRadius *= ScaleFactor(0.2f * Flt(Ms.wheel()));
  if (!Ms.b(0) && !Ms.b(1)) return;
  SnapshotOnFirstPress();
  if (!me.pickDepth()) return;
  const Flt  s = MEHooks.furLevel ? Sat(MEHooks.furLevel()) : 0.5f;
  const Bool to_level = MEHooks.furTab && MEHooks.furTab() == 1;
  const Flt  h_max = (4 * s + 1) * Time.d(), radius = me.vtxPickRadius;
  const Bool back = MeshBackFaced();
  ForToolParts([&](MeshPart& p) {
    const Material* m = p.material(0)();
    if (!m || m->technique != MATERIAL_TECH_FUR) return;
    MeshBase& b = p.base;
    const Vec* pos = b.vtx.pos();
    if (!pos) return;
    // 1.
    if (!b.vtx.size()) {
      b.include(VTX_SIZE);
      for (Int v = 0; v < b.vtxs(); v++) b.vtx.size(v) = 1;
    }
    // 2. - 3.
    Flt* size = b.vtx.size();
    for (Int v = 0; v < b.vtxs(); v++) {
      Vec2 screen;
      if (!PosToScreen(pos[v], screen)) continue;
      const Flt d = Dist(screen, Ms.pos()) / radius;
      if (!(d < 1) || !(back || IsVertexFrontFacing(p, v))) continue;
      if (Abs(me.pickDist - Dot(pos[v] - CamMatrix.pos, CamMatrix.z)) > FurDepthRange) continue;
      Flt& z = size[v];
      if (to_level) {
        z = s;
      } else {
        const Flt h = BlendGaus(d) * h_max;
        if (Ms.b(0)) z -= h;
        if (Ms.b(1)) z += h;
      }
      z = Mid(z, 0.01f, 1.0f);
    }
    // 4.
    p.setRender(true);
    me.meshChanged = true;
  });
}

// --- texture transform ---------------------------------------------------------------------------
void TexCustomDrag(Bool) {
  ModelEditor& me = ME;
  if (!MeshRightDrag()) return;
  if (Ms.bp(1)) MEUndo.set();
  if (Ms.b(1)) {
    const Flt  f = Kb.shift() ? 0.25f : 1;
    const Vec2 d = Ms.d();
    const Bool ctrl = Kb.ctrl();
    const Int  op = me.curOp;
    ForToolParts([&](MeshPart& p) {
      switch (op) {
        case 0: p.texMove(d * f, 0); break;
        case 1:
          p.texScale(ctrl ? Vec2(ScaleFactor(d.x * f), ScaleFactor(d.y * f)) : Vec2(ScaleFactor((d.x + d.y) * f)), 0);
          break;
        case 2: p.texRotate((d.x + d.y) * f, 0); break;
        default: break;
      }
    });
    me.meshChanged = true;
  }
  if (Ms.br(1)) {
    me.mesh.setAutoTanBin();
    me.mesh.setRender(true);
  }
}

// --- leaf attachment -----------------------------------------------------------------------------
namespace {
Vec LeafPoint{0, 0, 0}; // the attachment point of the drag under way

// Every vertex's helper position made p, in the render buffer directly when
// it holds helper positions (the value is the same for all, so the
// buffer's vertex order does not matter).
void SetHelpers(MeshPart& part, const Vec& p) {
  MeshBase& b = part.base;
  if (!b.vtx.pos()) return;
  if (!b.vtx.hlp()) b.include(VTX_HLP);
  for (Int v = 0; v < b.vtxs(); v++) b.vtx.hlp(v) = p;
  MeshRender& r = part.render;
  const Int   ofs = r.is() ? r.vtxOfs(VTX_HLP) : -1;
  if (ofs >= 0)
    if (Byte* data = static_cast<Byte*>(r.vb.lock(LOCK_READ_WRITE))) {
      for (Int i = 0, size = r.vb.vtxSize(); i < r.vtxs(); i++) StoreUnaligned(data + i * size + ofs, p);
      r.vb.unlock();
      return;
    }
  part.setRender(true);
}
} // namespace

void LeafManualDrag(Bool) {
  ModelEditor& me = ME;
  if (!MeshRightDrag() || !Ms.b(1)) return;
  // 1.
  if (Ms.bp(1)) {
    MEUndo.set();
    Vec sum(0, 0, 0);
    Int n = 0;
    ForToolParts([&](MeshPart& p) {
      const MeshBase& b = p.base;
      if (const Vec* h = b.vtx.hlp())
        for (Int v = 0; v < b.vtxs(); v++) sum += h[v], n++;
    });
    LeafPoint = n ? sum / Flt(n) : Vec(0, 0, 0);
  }
  // 2.
  LeafPoint += ScreenToPosD(Ms.d(), Cam.dist);
  ForToolParts([](MeshPart& p) { SetHelpers(p, LeafPoint); });
  me.meshChanged = true;
}

// --- materials -----------------------------------------------------------------------------------
void MaterialPick(Bool in_view) {
  ModelEditor& me = ME;
  if (!in_view || !(MaterialEdit.is(GO_WINDOW) && MaterialEdit.visible())) return;
  if (!Ms.bp(0) && !Ms.bp(1)) return;
  MeshLod& lod = me.curLod();
  Vec      start, move;
  MeshRay(Ms.pos(), start, move);
  Int part = -1;
  if (UInt(me.selectedPart) < UInt(lod.parts.elms())) {
    if (Sweep(start, move, lod.parts[me.selectedPart].base)) part = me.selectedPart;
  } else if (me.selectedPart < 0) {
    Sweep(start, move, lod, null, null, null, null, &part);
  }
  if (UInt(part) >= UInt(lod.parts.elms())) return;
  MeshPart& p = lod.parts[part];
  if (Ms.bp(1)) {
    MEUndo.set();
    const MaterialPtr m = MaterialEdit.editedRef;
    p.setMaterial(m, 0);
    p.setAutoTanBin();
    p.setRender(true);
    me.meshChanged = true;
  }
  if (Ms.bp(0)) {
    Memc<MaterialPtr> list;
    for (Int i = 0; i < 4; i++)
      if (p.material(i)) list.New() = p.material(i);
    MaterialEdit.from(list);
  }
}
} // namespace MV::Edit
