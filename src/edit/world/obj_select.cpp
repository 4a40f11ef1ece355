// The world editor's object selection: the selection operations inside
// nested change batches, releasing the areas of objects deselected outside
// the loaded rectangle, deletion and the highlight colours.
#include "edit/world/area.h"
#include "edit/world/obj_class.h"
#include "edit/world/object_pos.h"
#include "edit/world/world_editor.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- the object's state --------------------------------------------------------------------------
void Obj::setSelected(Bool on) {
  if (selected == on) return;
  ObjPos.apply(); // the offset belongs to the selection as it was
  selected = on;
  if (on) {
    World.objSel.include(this);
    World.objRelease.exclude(this);
  } else {
    World.objSel.exclude(this);
    World.objReleaseMark(*this);
  }
}

Bool Obj::lit() const { return highlighted || World.objLit == this || World.objListObj == this; }

Bool Obj::onScreen() const {
  Vec2 s;
  if (!PosToScreen(centerFinal(), s)) return false;
  return Cuts(s, D.viewRect());
}

void Obj::updateColor() {
  highlightColor = VecB4(0, 0, 0, 0);
  lineColor = WHITE;
  if (World.mode() != 1) return;
  Bool l = lit();
  if (selected && World.transformTabs() >= 0) l = false; // the gizmo shows it instead
  if (selected && l) highlightColor = VecB4(0x55, 0, 0, 0), lineColor = RED;
  else if (selected) highlightColor = VecB4(0x55, 0x55, 0, 0), lineColor = YELLOW;
  else if (l) highlightColor = VecB4(0, 0x55, 0x55, 0), lineColor = CYAN;
  if (World.materialEditorShown && World.materialEditorShown()) highlightColor = VecB4(0, 0, 0, 0);
}

void WorldEditor::objUpdateColors() {
  for (Int i = 0; i < objs.elms(); i++) objs[i].updateColor();
  for (Int i = 0; i < objs.elms(); i++)
    if (objs[i].cls) objs[i].cls->update();
}

// --- batches -------------------------------------------------------------------------------------
void WorldEditor::objReleaseMark(Obj& o) {
  if (!o.area || !Cuts(o.area->xz(), areaActive)) objRelease.include(&o);
  else objRelease.exclude(&o);
}

void WorldEditor::objChangeEnd() {
  if (objChangeDepth > 0) objChangeDepth--;
  if (objChangeDepth) return;
  while (objRelease.elms()) {
    Area* a = objRelease.last()->area;
    for (Int i = objRelease.elms() - 1; i >= 0; i--)
      if (objRelease[i]->area == a) objRelease.remove(i, true);
    if (!a) continue;
    // The area's file lacks the objects that were selected when it left
    // memory: read it whole, write it with them, and let it go again.
    a->load();
    if (!a->save()) {
      // Unloading now would lose the deselected objects' changes: the area
      // stays loaded and changed until a later save or flush writes it.
      a->changed = true;
      Gui.msgBox(u"Error", Str(u"Can't save \"") + dirTemp + u"/Area/" + AreaName(a->xz()) + u"\"");
      continue;
    }
    a->unload(false);
  }
  if (objPropsSelChanged) objPropsSelChanged();
  // A batch that changed nothing still refreshes the window: a pending
  // offset is applied first rather than dropped.
  ObjPos.apply();
  ObjPos.refresh();
}

// --- operations ----------------------------------------------------------------------------------
Bool WorldEditor::SameKind(const Obj& a, const Obj& b) {
  if (a.mesh() || b.mesh()) return a.mesh() == b.mesh() && a.material() == b.material();
  return a.base() == b.base();
}

void WorldEditor::objSelClear() {
  objChangeBegin();
  for (Int i = objSel.elms() - 1; i >= 0; i--)
    if (i < objSel.elms()) objSel[i]->setSelected(false);
  objChangeEnd();
}

void WorldEditor::objSelInclude(Obj* o) {
  if (!o) return;
  objChangeBegin();
  o->setSelected(true);
  objChangeEnd();
}

void WorldEditor::objSelExclude(Obj* o) {
  if (!o) return;
  objChangeBegin();
  o->setSelected(false);
  objChangeEnd();
}

void WorldEditor::objSelToggle(Obj* o) {
  if (!o) return;
  objChangeBegin();
  o->setSelected(!o->selected);
  objChangeEnd();
}

void WorldEditor::objSelSelect(Obj* o) {
  objChangeBegin();
  objSelClear();
  if (o) o->setSelected(true);
  objChangeEnd();
}

namespace {
// The include and exclude "All" forms.
void SelAllSet(WorldEditor& w, Obj* o, Bool on_screen, Bool on) {
  if (!o) return;
  w.objChangeBegin();
  for (Int i = 0; i < w.objs.elms(); i++)
    if (WorldEditor::SameKind(w.objs[i], *o) && (!on_screen || w.objs[i].onScreen())) w.objs[i].setSelected(on);
  w.objChangeEnd();
}
} // namespace
void WorldEditor::objSelAllInclude(Obj* o, Bool on_screen) { SelAllSet(*this, o, on_screen, true); }
void WorldEditor::objSelAllExclude(Obj* o, Bool on_screen) { SelAllSet(*this, o, on_screen, false); }

void WorldEditor::objSelAllToggle(Obj* o, Bool on_screen, Bool skip_o) {
  if (!o) return;
  objChangeBegin();
  for (Int i = 0; i < objs.elms(); i++) {
    Obj& x = objs[i];
    if (skip_o && &x == o) continue;
    if (SameKind(x, *o) && (!on_screen || x.onScreen())) x.setSelected(!x.selected);
  }
  objChangeEnd();
}

void WorldEditor::objSelAllSelect(Obj* o, Bool on_screen) {
  objChangeBegin();
  objSelClear();
  objSelAllInclude(o, on_screen);
  objChangeEnd();
}

void WorldEditor::objDelete() {
  delUndo();
  for (Int i = 0; i < objSel.elms(); i++) objSel[i]->setUndo();
  while (objSel.elms()) objs.removeData(objSel.last()); // its destructor leaves the list
  objListRefresh = true;
}
} // namespace MV::Edit
