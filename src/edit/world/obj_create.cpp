// Objects created at a position: from given parameters, from the object
// brush's list, from what the properties window edits, or else as a copy
// of the selection moved there. One undo step; the new objects end
// selected alone.
#include "edit/shell/main_menu.h"
#include "edit/world/object_pos.h"
#include "edit/world/world_editor.h"
#include "math/random.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
constexpr Flt CREATE_TURN = 6.2831853f;
} // namespace

void PlaceNewObj(Obj& o, const Vec& pos, Bool random_angle) {
  o.matrix.pos = pos;
  if (random_angle) {
    Matrix3 m = o.matrix.orn();
    m.rotateY(RandomF(CREATE_TURN));
    o.matrix.orn() = m;
  }
  o.visible = o.updateVisibility();
  o.attach(true);
  o.setClass();
}

void WorldEditor::objCreate(const Vec& pos, Game::ObjParams* params) {
  const Bool grid = MainMenu(Str(u"Object/Grid Aligning")) && cursorAlignSize > 0;
  const Bool random_angle = MainMenu(Str(u"Object/Random Object Angle on Insert"));
  const Bool nrm_align = MainMenu(Str(u"Object/Heightmap Normal Aligning"));
  delUndo();
  ObjPos.apply();

  Game::ObjParams::ObjParamsPtr brush;
  if (!params && objBrushShown && objBrushShown() && objBrushRandom) brush = objBrushRandom();
  Game::ObjParams* edited = !params && !brush && objPropsParams ? objPropsParams() : null;

  if (params || brush || edited) {
    Obj& o = objs.New();
    if (params) o.create(*params);
    else if (brush) o.base(brush);
    else {
      o.create(*edited);
      // Unchanged parameters of a template file: the object refers to the file.
      const Str file = objPropsFile ? objPropsFile() : Str();
      if (file.is()) {
        Game::ObjParams::ObjParamsPtr t;
        t.get(file());
        if (t && *t == *edited) {
          o.del();
          o.base(t);
        }
      }
    }
    PlaceNewObj(o, pos, random_angle);
    if (nrm_align) {
      Int axis = 1;
      if (edited && objSel.elms() && objSel[0]->area)
        axis = Obj::BestNormalAxis(objSel[0]->matrix.orn(), objSel[0]->area->hmNormalAvg(objSel[0]->pos(), 0.25f * objSel[0]->matrix.orn().maxScale()));
      o.alignNormal(axis);
    }
    objSelSelect(&o);
  } else if (objSel.elms()) {
    // A copy of the selection, its centre moved to the position.
    Vec c(0, 0, 0);
    for (Int i = 0; i < objSel.elms(); i++) c += objSel[i]->pos();
    c /= Flt(objSel.elms());
    Vec target = pos;
    if (grid) target = Obj::GridAligned(target, cursorAlignSize, 0);
    Matrix move(-c);
    if (random_angle) move.rotateY(RandomF(CREATE_TURN));
    move.move(target);
    Memc<Obj*> originals;
    for (Int i = 0; i < objSel.elms(); i++) originals.New() = objSel[i];
    objChangeBegin();
    for (Int i = 0; i < originals.elms(); i++) {
      Obj& o = objs.New();
      o.create(*originals[i]);
      o.matrix = originals[i]->matrix;
      o.matrix.pos = originals[i]->pos();
      o.matrix *= move;
      o.visible = o.updateVisibility();
      o.attach(true);
      o.setClass();
      o.setSelected(true);
    }
    for (Int i = 0; i < originals.elms(); i++) originals[i]->setSelected(false);
    objChangeEnd();
  }
  objListRefresh = true;
}
} // namespace MV::Edit
