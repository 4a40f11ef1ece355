// The mesh mode's tools (which one is active, switching one on) and the
// commands on whole parts.
//
// Section index: helpers; tools; part commands; joining; primitives;
// splitting; cloth; leaf values.
#include "edit/asset/mesh_tools.h"

#include "base/memc.h"
#include "edit/asset/material_editor.h"
#include "edit/asset/mesh_edit_util.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/asset/rename_window.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/main_menu.h"
#include "gui/gui.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/capsule.h"
#include "math/cone.h"
#include "math/random.h"
#include "math/torus.h"
#include "math/tube.h"

namespace MV::Edit {
// These paths are keys as well as texts: meshTool reads an entry's tick through them and
// setMeshTool writes it, so each must name the entry in the menu.
CChar* const MeshMenuClothEdit = u"Mesh/Cloth/Edit";
CChar* const MeshMenuLeafManual = u"Mesh/Tree Leaf Attachment/Manual";
CChar* const MeshMenuTexCustom = u"Mesh/Texture Transform/Custom";
CChar* const MeshJoinWithHelp = u"Joins one MeshPart with another\nSelect this option on one MeshPart\nthen select "
                                u"this option on a different MeshPart to join them together";
CChar* const MeshClothToggleHelp =
    u"Toggle all vertexes if they should be physically simulated or rendered using normal skinning.";
CChar* const MeshClothEditHelp = u"Enable Cloth Edit Mode where you can:\nMark vertexes for physical cloth simulation "
                                 u"using RMB\nUnmark vertexes from physical cloth simulation using LMB.";
CChar* const MeshTexCustomHelp = u"Manually modify texture coordinates using Mouse";
CChar* const MeshLeafManualHelp = u"When enabled use RMB to manually set leaf attachments";

// --- helpers -------------------------------------------------------------------------------------
namespace {
Bool ToolShown(Int t) { return MEHooks.toolVisible[t] && MEHooks.toolVisible[t](); }
void ToolShow(Int t, Bool activate) {
  if (MEHooks.toolShow[t]) MEHooks.toolShow[t](activate);
}
void ToolHide(Int t) { Call(MEHooks.toolHide[t]); }

// The selected part of the base level, or null after the message.
MeshPart* PartOrMessage() {
  // The casts turn a negative selection such as -1 into a huge unsigned number, so one comparison
  // rejects both "none" and an index past the last part.
  if (UInt(ME.selectedPart) < UInt(ME.mesh.parts.elms())) return &ME.mesh.parts[ME.selectedPart];
  Gui.msgBox(u"Error", u"No Mesh Part selected.");
  return null;
}
} // namespace

// --- tools ---------------------------------------------------------------------------------------
Int ModelEditor::meshTool() const {
  // The active tool is not stored but worked out from what is open or ticked. The first match
  // wins, so an open tool window takes precedence over a ticked menu entry.
  if (ToolShown(TOOL_TRANS_PANEL)) return MESH_TOOL_TRANSFORM;
  if (ToolShown(TOOL_FUR_LENGTH)) return MESH_TOOL_FUR_LENGTH;
  if (ToolShown(TOOL_MESH_SIMPLIFY)) return MESH_TOOL_SIMPLIFY;
  if (ToolShown(TOOL_TEX_MAP)) return MESH_TOOL_TEX_MAP;
  if (ToolShown(TOOL_MESH_EDIT_LOD)) return MESH_TOOL_LOD;
  if (MainMenu(MeshMenuClothEdit)) return MESH_TOOL_CLOTH;
  if (MainMenu(MeshMenuLeafManual)) return MESH_TOOL_LEAF_MANUAL;
  if (MainMenu(MeshMenuTexCustom)) return MESH_TOOL_TEX_CUSTOM;
  // Tested last, so an open material editor counts only when no tool above is on; setMeshTool
  // neither opens nor closes it.
  if (MaterialEdit.is(GO_WINDOW) && MaterialEdit.visible()) return MESH_TOOL_MATERIAL;
  return MESH_TOOL_NONE;
}

// Switches one tool on and the others off; asked for the tool that is already on, it switches that
// off too. With the simplify window open, MESH_TOOL_SIMPLIFY fails the "not shown" test and takes
// the hide branch like the rest. A caller that wants a tool to stay on must ask meshTool first, as
// ClothToggleAll does.
void ModelEditor::setMeshTool(Int t) {
  // 1.
  if (t == MESH_TOOL_TRANSFORM && !ToolShown(TOOL_TRANS_PANEL)) ToolShow(TOOL_TRANS_PANEL, false);
  else ToolHide(TOOL_TRANS_PANEL);
  // 2.
  const struct {
    Int tool, window;
  } windows[] = {{MESH_TOOL_FUR_LENGTH, TOOL_FUR_LENGTH},
                 {MESH_TOOL_SIMPLIFY, TOOL_MESH_SIMPLIFY},
                 {MESH_TOOL_TEX_MAP, TOOL_TEX_MAP},
                 {MESH_TOOL_LOD, TOOL_MESH_EDIT_LOD}};
  for (const auto& w : windows) {
    if (t == w.tool && !ToolShown(w.window)) ToolShow(w.window, true);
    else ToolHide(w.window);
  }
  // 3. Quietly: the entries' commands are these tools again.
  const struct {
    Int    tool;
    CChar* path;
  } ticks[] = {{MESH_TOOL_CLOTH, MeshMenuClothEdit},
               {MESH_TOOL_LEAF_MANUAL, MeshMenuLeafManual},
               {MESH_TOOL_TEX_CUSTOM, MeshMenuTexCustom}};
  for (const auto& k : ticks) MainMenu(k.path, t == k.tool && !MainMenu(k.path), true);
}

namespace MeshCmd {
// --- part commands -------------------------------------------------------------------------------
void RenamePart() {
  if (MeshPart* p = PartOrMessage()) RenameWin.set(Str(p->name), u"Rename");
}

void CopyPart() {
  // Checked before the snapshot, so a refused copy leaves no undo step.
  if (!PartOrMessage()) return;
  MEUndo.set();
  ME.mesh.add(ME.mesh.parts[ME.selectedPart]);
  // The copy is the last part now. The selection stays on the source, and the box needs no update
  // because the copy fills the same space.
  ME.mesh.parts[ME.mesh.parts.elms() - 1].setRender(true);
  ME.meshChanged = true;
}

void RemovePart() {
  // Works on the current level, while PartOrMessage looks only at the base level, hence the
  // separate range test.
  MeshLod& lod = ME.curLod();
  if (UInt(ME.selectedPart) >= UInt(lod.parts.elms())) {
    Gui.msgBox(u"Error", u"No Mesh Part selected.");
    return;
  }
  MEUndo.set();
  lod.parts.remove(ME.selectedPart);
  ME.mesh.setBox();
  ME.meshChanged = true;
  // After the removal the same number stands for another part or for none, so the selection is
  // applied again.
  ME.selPart(ME.selectedPart, false);
}

namespace {
// The flag commands take the snapshot before they look for a part.
void TogglePartFlag(Byte bit) {
  MEUndo.set();
  if (MeshPart* p = PartOrMessage()) {
    p->flag ^= bit;
    ME.meshChanged = true;
  }
}
} // namespace
void PartNoPhysBody() { TogglePartFlag(MSHP_NO_PHYS_BODY); }
void PartHidden() { TogglePartFlag(MSHP_HIDDEN); }

// --- joining -------------------------------------------------------------------------------------
void JoinWith() {
  // The command takes two runs, with ME.joinPart carrying the first part between them. An index
  // out of range, whether -1 or one left over from a longer part list, means that no join is
  // pending, and this run only records the selection.
  const Int parts = ME.mesh.parts.elms();
  if (UInt(ME.joinPart) >= UInt(parts)) {
    ME.joinPart = ME.selectedPart;
    if (UInt(ME.joinPart) >= UInt(parts)) {
      ME.joinPart = -1;
      Gui.msgBox(u"Error", u"No Mesh Part selected.");
    }
    return;
  }
  // Second run: without a valid selection the pending join is dropped, with neither snapshot nor
  // message.
  if (UInt(ME.selectedPart) < UInt(parts)) {
    MEUndo.set();
    const Int a = ME.joinPart, b = ME.selectedPart;
    ME.mesh.join(a, b);
    ME.mesh.setRender(true);
    ME.meshChanged = true;
    // The part list has changed, so the lower of the two numbers is selected: joining 4 with 1
    // selects 1.
    ME.selPart(Min(a, b), false);
  }
  ME.joinPart = -1;
}

// --- primitives ----------------------------------------------------------------------------------
namespace {
// The callable only fills the new part's geometry; the steps around it are shared here. The box is
// computed once that geometry exists, and the new part, being last, becomes the selected one.
template <typename F> void AddPrimitive(F create) {
  MEUndo.set();
  Mesh&     m = ME.mesh;
  MeshPart& p = m.parts.New();
  create(p.base, UInt(VTX_NRM | VTX_TEX0));
  p.setRender(true);
  m.setBox();
  ME.meshChanged = true;
  ME.selPart(m.parts.elms() - 1, false);
}
} // namespace

void AddBox() {
  AddPrimitive([](MeshBase& b, UInt f) { b.create(Box(Vec(-0.5f, -0.5f, -0.5f), Vec(0.5f, 0.5f, 0.5f)), f, -1); });
}
void AddBall() {
  AddPrimitive([](MeshBase& b, UInt f) { b.create(Ball(0.5f, Vec(0, 0, 0)), f, -1); });
}
void AddBall2() {
  AddPrimitive([](MeshBase& b, UInt f) { b.create2(Ball(0.5f, Vec(0, 0, 0)), f, -1, -1); });
}
void AddCapsule() {
  AddPrimitive([](MeshBase& b, UInt f) { b.create(Capsule(0.25f, 1, Vec(0, 0, 0), Vec(0, 1, 0)), f, -1, -1); });
}
void AddTube() {
  AddPrimitive([](MeshBase& b, UInt f) { b.create(Tube(0.25f, 1, Vec(0, 0, 0), Vec(0, 1, 0)), f, -1); });
}
void AddCone() {
  AddPrimitive([](MeshBase& b, UInt f) { b.create(Cone(0.5f, 0, 1, Vec(0, -0.5f, 0), Vec(0, 1, 0)), f, -1); });
}
void AddTorus() {
  AddPrimitive([](MeshBase& b, UInt f) { b.create(Torus(0.4f, 0.1f, Vec(0, 0, 0), Vec(0, 1, 0)), f, -1, -1); });
}

// --- splitting -----------------------------------------------------------------------------------
void SplitSelected() {
  MEUndo.set();
  if (UInt(ME.selectedPart) >= UInt(ME.mesh.parts.elms())) return;
  const MeshBase& base = ME.mesh.parts[ME.selectedPart].base;
  Memc<Bool>      tris, quads;
  tris.setNumZero(base.tris());
  quads.setNumZero(base.quads());
  // Selected vertices take precedence: the face selection is used only when no vertex is selected.
  if (ME.vtxSel.elms()) {
    Memc<Bool> marked;
    marked.setNumZero(base.vtxs());
    for (Int i = 0; i < ME.vtxSel.elms(); i++)
      if (UInt(ME.vtxSel[i]) < UInt(base.vtxs())) marked[ME.vtxSel[i]] = true;
    for (Int i = 0; i < base.tris(); i++) {
      const VecI& t = base.tri.ind(i);
      // One selected corner moves the whole triangle: with only vertex 5 selected, triangle (4, 5,
      // 6) is marked. Quads follow the same rule.
      tris[i] = marked[t.x] || marked[t.y] || marked[t.z];
    }
    for (Int i = 0; i < base.quads(); i++) {
      const VecI4& q = base.quad.ind(i);
      quads[i] = marked[q.x] || marked[q.y] || marked[q.z] || marked[q.w];
    }
  } else {
    for (Int i = 0; i < ME.faceSel.elms(); i++) {
      const Int f = ME.faceSel[i];
      // The sign bit tells quads from triangles and the low 31 bits hold the index: 3 is triangle
      // 3, 0x80000003 is quad 3. Indices past the part's faces are skipped.
      if (f < 0) {
        const Int q = f & 0x7FFFFFFF;
        if (q < base.quads()) quads[q] = true;
      } else if (f < base.tris()) {
        tris[f] = true;
      }
    }
  }
  const Int part = ME.selectedPart;
  ME.mesh.splitPart(part, null, tris.data(), quads.data());
  ME.mesh.parts[part].setRender(true);
  ME.mesh.parts[ME.mesh.parts.elms() - 1].setRender(true);
  ME.meshChanged = true;
}

// --- cloth ---------------------------------------------------------------------------------------
void ClothToggleAll() {
  MEUndo.set();
  if (UInt(ME.selectedPart) < UInt(ME.mesh.parts.elms())) {
    MeshBase& b = ME.mesh.parts[ME.selectedPart].base;
    IncludeZeroed(b, VTX_FLAG);
    // Flips bit 0 alone, so a mixed part is inverted rather than made uniform: flags 0, 1 and 6
    // become 1, 0 and 7.
    for (Int i = 0; i < b.vtxs(); i++) b.vtx.flag(i) ^= 1;
    // setMeshTool would switch the cloth tool off if it were already on, so it is called only when
    // it is not.
    if (ME.meshTool() != ModelEditor::MESH_TOOL_CLOTH) ME.setMeshTool(ModelEditor::MESH_TOOL_CLOTH);
  }
  ME.meshChanged = true;
}

// --- leaf values ---------------------------------------------------------------------------------
namespace {
Bool LeafMaterial(const MeshPart& p) {
  const Material* m = p.material(0)();
  return m && m->hasLeaf();
}

// Calls `value` once per group of faces, so the vertices of a group share one random value.
// Duplicates within 3.5e-5 and the adjacencies are set up before the groups are formed, the
// component must exist before `value` writes to it, and the render data is rebuilt last so that it
// carries the new values.
template <typename F> void Randomize(MeshPart& p, UInt component, F value) {
  MeshBase& b = p.base;
  b.setVtxDup(0, 3.5e-5f).setAdjacencies();
  IncludeZeroed(b, component);
  ForEachFaceGroup(b, [&](const Memc<Int>& group) { value(b, group); });
  p.setRender(true);
}
} // namespace

void RandomizeLeafBending() {
  MEUndo.set();
  Mesh& m = ME.mesh;
  for (Int i = 0; i < m.parts.elms(); i++) {
    MeshPart& p = m.parts[i];
    // A selection of -1 means each part with a leaf material; otherwise only the selected part is
    // done, and it needs a leaf material too.
    if ((ME.selectedPart != -1 && i != ME.selectedPart) || !LeafMaterial(p)) continue;
    Randomize(p, VTX_SIZE, [](MeshBase& b, const Memc<Int>& group) {
      // Scales a 32-bit random number, so 2147483648 gives 512. The largest, 4294967295, gives
      // about 1023.9999998, which rounds to 1024 as a Flt; the Min keeps the result below that.
      const Flt v = Min(Flt(Dbl(Random()) * (1024.0 / 4294967296.0)), 1023.9999f); // [0, 1024)
      ForEachGroupVtx(b, group, [&](Int vtx) { b.vtx.size(vtx) = v; });
    });
  }
  ME.meshChanged = true;
}

void RandomizeLeafColor() {
  MEUndo.set();
  Mesh&      m = ME.mesh;
  // Unlike the bending command, a validly selected part is coloured whatever its material; the
  // leaf test applies only when there is no such part.
  const Bool one = UInt(ME.selectedPart) < UInt(m.parts.elms());
  for (Int i = 0; i < m.parts.elms(); i++) {
    MeshPart& p = m.parts[i];
    if (one ? i != ME.selectedPart : !LeafMaterial(p)) continue;
    Randomize(p, VTX_COLOR, [](MeshBase& b, const Memc<Int>& group) {
      Color c;
      c.r = Byte(Random(180, 255));
      c.g = Byte(Random(180, 255));
      c.b = Byte(Random(180, 255));
      c.a = 255;
      ForEachGroupVtx(b, group, [&](Int vtx) { b.vtx.color(vtx) = c; });
    });
  }
  ME.meshChanged = true;
}
} // namespace MeshCmd
} // namespace MV::Edit
