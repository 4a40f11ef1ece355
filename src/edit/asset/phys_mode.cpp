// The Physics mode (see phys_mode.h).
//
// Section index: messages; helpers; reference box; commands; picking and
// dragging; per frame; hooks; menu table.
#include "edit/asset/phys_mode.h"

#include "application/mouse.h"
#include "application/touch.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_install.h"
#include "edit/asset/model_editor_undo.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "math/shape.h"
#include "mesh/mesh_base.h"
#include "physics/phys_body.h"

namespace MV::Edit {
// --- messages ------------------------------------------------------------------------------------
CChar* const PhysConvexFailed = u"Mesh too complex for PhysX to handle as Convex Shape.";
CChar* const PhysMeshFailed = u"Can't create Mesh Physical Body";

// --- helpers -------------------------------------------------------------------------------------
namespace {
Bool IndexIn(Int i, Int n) { return UInt(i) < UInt(n); }
// The selected part of the base level, null when none is selected.
const MeshPart* SelectedPart() {
  const ModelEditor& me = ME;
  return IndexIn(me.selectedPart, me.mesh.parts.elms()) ? &me.mesh.parts[me.selectedPart] : null;
}
void Empty() {
  ME.phys.del();
  ME.selectedPhysPart = ME.litPhysPart = -1;
}
// Every command's start: the snapshot and the change flag.
void Changing() {
  MEUndo.set();
  ME.physChanged = true;
}
// A hull or a mesh replaces the body; the whole body goes again when the
// physics cannot make the part, or makes none (a mesh without volume or
// without faces), so that no empty part is left behind.
void Failed(CChar* message) {
  Empty();
  Gui.msgBox(u"Error", message);
}
} // namespace

// --- reference box -------------------------------------------------------------------------------
Box PhysReferenceBox() {
  if (const MeshPart* p = SelectedPart()) return Box(p->base);
  return ME.mesh.box;
}

Bool PhysComplex() {
  const Mems<PhysPart>& parts = ME.phys.parts;
  for (Int i = 0; i < parts.elms(); i++)
    if (parts[i].type() == PHYS_CONVEX || parts[i].type() == PHYS_MESH) return true;
  return false;
}

// --- commands ------------------------------------------------------------------------------------
namespace {
// A shape part appended (the body emptied first when complex).
void AddShape(const Shape& s) {
  Changing();
  if (PhysComplex()) Empty();
  ME.phys.parts.New().create(s, 1.0f);
}
// The part Delete and Copy act on: the selected one, else the one under
// the mouse; -1 for none.
Int TargetPart() {
  const ModelEditor& me = ME;
  const Int          n = me.phys.parts.elms();
  const Int          i = IndexIn(me.selectedPhysPart, n) ? me.selectedPhysPart : me.litPhysPart;
  return IndexIn(i, n) ? i : -1;
}
} // namespace

namespace PhysCmd {
void DeleteSelected() {
  ModelEditor& me = ME;
  const Int    i = TargetPart();
  if (i < 0) return;
  Changing();
  me.phys.parts.remove(i);
  me.selectedPhysPart = me.litPhysPart = -1;
}

void CopySelected() {
  ModelEditor& me = ME;
  if (PhysComplex()) return; // a hull or mesh is the whole body
  const Int i = TargetPart();
  if (i < 0) return;
  Changing();
  const PhysPart copy = me.phys.parts[i]; // New may move the parts
  me.phys.parts.New() = copy;
}

void AddBox() {
  const Box b = PhysReferenceBox();
  const Vec c = b.center(), half = Max(b.size(), Vec(0.1f, 0.1f, 0.1f)) * 0.5f;
  AddShape(Shape(OBox(Box(c - half, c + half), Matrix(1.0f))));
}

void AddBall() {
  Ball ball(PhysReferenceBox());
  ball.r = Max(ball.r, 0.05f);
  AddShape(Shape(ball));
}

void AddCapsule() {
  const Box b = PhysReferenceBox();
  const Flt h = Max(b.h(), 0.1f);
  AddShape(Shape(Capsule(h * 0.25f, h, b.center(), Vec(0, 1, 0))));
}

void AddTube() {
  const Box b = PhysReferenceBox();
  const Flt h = Max(b.h(), 0.1f);
  AddShape(Shape(Tube(h * 0.25f, h, b.center(), Vec(0, 1, 0))));
}

void CreateConvex(Int max_vtxs) {
  ModelEditor& me = ME;
  // 1.
  Changing();
  Empty();
  if (!me.mesh.parts.elms()) return;
  // 2.
  MeshBase source;
  if (const MeshPart* p = SelectedPart()) source.create(p->base, ~0u);
  else source.createPhys(me.mesh);
  // 3.
  if (max_vtxs > 0) {
    MeshBase hull;
    hull.createConvex(source.vtx.pos(), source.vtxs(), max_vtxs);
    source.swap(hull);
  }
  // 4.
  PhysPart& part = me.phys.parts.New();
  if (!part.createConvexTry(source, 1.0f, false) || part.type() != PHYS_CONVEX) Failed(PhysConvexFailed);
}

void CreateMesh() {
  ModelEditor& me = ME;
  // 1.
  Changing();
  Empty();
  if (!me.mesh.parts.elms()) return;
  // 2.
  PhysPart&       part = me.phys.parts.New();
  const MeshPart* p = SelectedPart();
  const Bool      made = p ? part.createMeshTry(p->base) : part.createMeshTry(static_cast<const MeshLod&>(me.mesh));
  if (!made || part.type() != PHYS_MESH) Failed(PhysMeshFailed);
}

void Convex16() { CreateConvex(16); }
void Convex32() { CreateConvex(32); }
void Convex64() { CreateConvex(64); }
void Convex128() { CreateConvex(128); }
void ConvexMax() { CreateConvex(-1); }
} // namespace PhysCmd

// --- picking and dragging ------------------------------------------------------------------------
Int PhysPick(const Vec2& screen) {
  Vec start, dir;
  ScreenToPosDir(screen, start, dir);
  const Shape           ray(Edge(start, start + dir * D.viewRange()));
  const Mems<PhysPart>& parts = ME.phys.parts;
  Int                   best = -1;
  Flt                   best_d = 0;
  for (Int i = parts.elms() - 1; i >= 0; i--) {
    const PhysPart& p = parts[i];
    if (p.type() != PHYS_SHAPE) continue;
    Vec2 at;
    if (!PosToScreen(p.shape.pos(), at) || !Cuts(ray, p.shape)) continue;
    const Flt d = Dist(at, screen);
    if (best < 0 || d < best_d) best = i, best_d = d;
  }
  return best;
}

Bool PhysDragging = false;

Bool PhysDrag(const Vec2& d) {
  ModelEditor& me = ME;
  if (!IndexIn(me.selectedPhysPart, me.phys.parts.elms())) return false;
  PhysPart& p = me.phys.parts[me.selectedPhysPart];
  if (p.type() != PHYS_SHAPE) return false;
  MEUndo.setForDrag(PhysDragging, true);
  me.physChanged = true;
  // The snapshot copied the parts, not moved them: p is still the selected one.
  me.editShape(p.shape, d);
  return true;
}

// --- per frame -----------------------------------------------------------------------------------
void UpdatePhysicsMode() {
  ModelEditor&     me = ME;
  const Int        op = me.op();
  const Bool       editing = op >= 0 && op <= 2;
  Viewport4::View* v = me.lit();
  if (v) v->setViewportCamera();
  Bool dragged = false;
  if (!me.touchControls()) {
    // 1.
    me.litPhysPart = v ? PhysPick(Ms.pos()) : -1;
    if (v) {
      if (Ms.bp(0)) me.selectedPhysPart = me.litPhysPart;
      if (Ms.b(1)) dragged |= PhysDrag(Ms.d());
    }
  } else {
    // 2.
    me.litPhysPart = v && op == 3 ? PhysPick(Ms.pos()) : -1;
    if (v) {
      if (op == 3 && Ms.bp(0)) me.selectedPhysPart = me.litPhysPart;
      if (editing && Ms.b(0)) dragged |= PhysDrag(Ms.d());
    }
  }
  // 3.
  for (Int i = 0; i < Touches.elms(); i++) {
    const Touch&     t = Touches[i];
    Viewport4::View* tv = me.getView(t.guiObj());
    if (!tv) continue;
    tv->setViewportCamera();
    if (editing) dragged |= PhysDrag(t.d() * 0.5f);
    else if (op == 3 && t.pd()) me.selectedPhysPart = PhysPick(t.pos());
  }
  // 4. The next drag takes a snapshot of its own.
  PhysDragging = dragged;
}

// --- hooks ---------------------------------------------------------------------------------------
void InstallPhysicsMode() { MEHooks.modeUpdate[ModelEditor::PHYSICS] = UpdatePhysicsMode; }

// --- menu table ----------------------------------------------------------------------------------
CChar* const PhysConvexHelp =
    u"Use this option for complex objects which can be used as static or dynamic actors.\n\nWarning: PhysX "
    u"doesn't support sweeping using convex actors,\nfor full support of sweeping the actor please create it from "
    u"simple geometric shapes (Box, Ball, Capsule, Tube).";

const PhysCommand PhysCommands[] = {
    {u"", u"Delete selected", u"", PhysCmd::DeleteSelected},
    {u"", u"Copy selected", u"", PhysCmd::CopySelected},
    {u"", u"Add Box", u"", PhysCmd::AddBox},
    {u"", u"Add Ball", u"", PhysCmd::AddBall},
    {u"", u"Add Capsule", u"", PhysCmd::AddCapsule},
    {u"", u"Add Tube", u"", PhysCmd::AddTube},
    {u"", u"Create from Mesh (as Mesh)",
     u"Use this option for complex objects which will be used only as static actors.\n\nWarning: PhysX does not "
     u"support dynamic mesh based actors.\nFor dynamic actors please use Convex or simple geometric shapes (Box, "
     u"Ball, Capsule, Tube).",
     PhysCmd::CreateMesh},
    {u"Create from Mesh (as Convex)", u"16 Vertexes", u"", PhysCmd::Convex16},
    {u"Create from Mesh (as Convex)", u"32 Vertexes", u"", PhysCmd::Convex32},
    {u"Create from Mesh (as Convex)", u"64 Vertexes", u"", PhysCmd::Convex64},
    {u"Create from Mesh (as Convex)", u"128 Vertexes", u"", PhysCmd::Convex128},
    {u"Create from Mesh (as Convex)", u"Max Vertexes", u"", PhysCmd::ConvexMax},
};
const Int PhysCommandCount = Int(sizeof(PhysCommands) / sizeof(PhysCommands[0]));
} // namespace MV::Edit
