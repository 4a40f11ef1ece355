// The "Object" menu's commands on the selection: deleting, aligning,
// random and quarter turns, resetting the rotation, the grid window and
// the transform tabs. Each edit is one undo step, walking the selection
// from the last selected to the first.
#include "edit/shell/main_menu.h"
#include "edit/world/object_grid.h"
#include "edit/world/object_pos.h"
#include "edit/world/world_commands.h"
#include "edit/world/world_editor.h"
#include "math/random.h"

namespace MV::Edit::WorldCmd {
namespace {
template <typename F> void EachSelected(F&& f) {
  for (Int i = World.objSel.elms() - 1; i >= 0; i--)
    if (i < World.objSel.elms()) f(*World.objSel[i]);
}
void TurnSelection(const Matrix3& r) {
  World.delUndo();
  EachSelected([&](Obj& o) {
    o.setUndo();
    Matrix3 m = o.matrix.orn();
    m *= r;
    o.matrix.orn() = m;
    o.setChanged(true);
  });
}
} // namespace

void ObjectDelete() { World.objDelete(); }

void ObjectAlignHeightmap() {
  World.delUndo();
  EachSelected([](Obj& o) { o.alignHeightmap(true); });
}

void ObjectAlignNormal() {
  World.delUndo();
  EachSelected([](Obj& o) { o.alignNormal(-1); });
}

void ObjectAlignGrid() {
  World.delUndo();
  ObjPos.apply();
  const Bool h = MainMenu(Str(u"Object/Heightmap Aligning")), n = MainMenu(Str(u"Object/Heightmap Normal Aligning"));
  EachSelected([&](Obj& o) {
    o.alignGrid();
    if (h) o.alignHeightmap(false);
    if (n) o.alignNormal(-1);
  });
}

void ObjectRandomAngle() {
  World.delUndo();
  ObjPos.apply();
  EachSelected([](Obj& o) {
    o.setUndo();
    Matrix3 m = o.matrix.orn();
    m.rotateY(RandomF(6.2831853f));
    o.matrix.orn() = m;
    o.setChanged(true);
  });
}

void ObjectResetRotation() {
  World.delUndo();
  EachSelected([](Obj& o) {
    o.setUndo();
    o.matrix.orn() = Matrix3(o.scale());
    o.setChanged(true);
  });
}

void ObjectRotateX() { TurnSelection(Matrix3().setRotateX(1.5707964f)); }
void ObjectRotateY() { TurnSelection(Matrix3().setRotateY(1.5707964f)); }
void ObjectRotateZ() { TurnSelection(Matrix3().setRotateZ(1.5707964f)); }

void ObjectGridSize() { ObjGrid.activate(); }

void PositionMode() { World.transformTabs.toggle(0); }
void ScaleMode() { World.transformTabs.toggle(1); }
void RotateMode() { World.transformTabs.toggle(2); }
} // namespace MV::Edit::WorldCmd
