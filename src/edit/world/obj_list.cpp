// The "Object List" window: its controls, the rows grouped by a key, the
// filter, and the selection kept in step with the world editor's.
//
// Section index: columns; creation; layout; rows; filter; per frame.
#include "edit/world/obj_list.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/global_order.h"
#include "base/text_compare.h"
#include "edit/world/object_properties.h"
#include "edit/world/world_editor.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"

namespace MV::Edit {
namespace {
// --- columns -------------------------------------------------------------------------------------
typedef ObjList::Elm Elm;
// Byte offset of one coordinate within a row: with a four-byte Flt, axis 2 lies 8 bytes past the
// start of pos.
Int PosOffset(Int axis) { return ListColumn::MemberOffset(&Elm::pos) + axis * Int(sizeof(Flt)); }
// The first four columns must keep the order of the groupBy tabs, because a tab's index is also
// used as the index of the column to hide.
ListColumn Columns[] = {
    ListColumn(&Elm::type, 0.4f, u"Type"),
    ListColumn(&Elm::base, 0.4f, u"Base"),
    ListColumn(&Elm::mesh, 0.4f, u"Mesh"),
    ListColumn(&Elm::phys, 0.3f, u"Phys"),
    ListColumn(DATA_REAL, PosOffset(0), sizeof(Flt), 0.12f, u"Pos.x"),
    ListColumn(DATA_REAL, PosOffset(1), sizeof(Flt), 0.12f, u"Pos.y"),
    ListColumn(DATA_REAL, PosOffset(2), sizeof(Flt), 0.12f, u"Pos.z"),
};

// Paths and filter text both pass through here before they are compared, so either kind of slash
// finds the same rows.
Str Slashed(const Str& s) { return Replace(s, u'/', u'\\'); }


// The group rows are kept sorted by their keys (case ignored).
Int FindGroup(const Memx<Elm>& groups, const Str& key, Bool& found) {
  // Binary search over the half-open range from lo to hi. If the key is missing, lo ends where it
  // belongs: for B among A and C, mid 1 lowers hi to 1, mid 0 raises lo to 1, and 1 is returned
  // with found false.
  Int lo = 0, hi = groups.elms();
  while (lo < hi) {
    const Int mid = (lo + hi) / 2;
    const Int c = Compare(groups[mid].name, key);
    if (!c) {
      found = true;
      return mid;
    }
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  found = false;
  return lo;
}

void OnRefresh(Ptr) { ObjListWindow.refresh(); }
void OnGroupBy(Ptr) {
  ObjList& w = ObjListWindow;
  // The group rows already show the value grouped by, so its column is hidden. With no tab chosen
  // groupBy() is negative, equals no index, and all four columns show.
  for (Int i = 0; i < 4; i++) w.list.columnVisible(i, w.groupBy() != i);
  w.refresh();
}
void OnFilter(Ptr) { ObjListWindow.applyFilter(); }
} // namespace

ObjList::~ObjList() {}

// --- creation ------------------------------------------------------------------------------------
void ObjList::create() {
  // 1.
  Window::create(Rect(D.w() - 1.29f, -D.h(), D.w(), -D.h() + 1.2f), u"Object List");
  Window::hide();
  Gui += *this;
  flag |= WIN_RESIZABLE;
  // 2.
  static TextDS first = [] {
    TextDS t;
    t.align.set(1, 0);
    t.scale.set(0.038f, 0.038f);
    return t;
  }();
  // Static like the style above: both are handed to the texts by address, which has to stay valid
  // after create returns.
  static TextDS second = [] {
    TextDS t;
    t.scale.set(0.033f, 0.033f);
    return t;
  }();
  // 3.
  *this += refreshButton.create(Rect(0.015f, -0.07f, 0.135f, -0.03f), u"Refresh");
  refreshButton.desc(u"Refresh object list");
  refreshButton.func(OnRefresh);
  *this += groupText.create(Vec2(0.165f, -0.05f), u"Group\nby:", &first);
  CChar* tabs[4] = {u"Type", u"Base", u"Mesh", u"Phys"};
  *this += groupBy.create(Rect(0.265f, -0.075f, 0.715f, -0.025f), 0, tabs, 4);
  // Chosen before the callback is attached, so OnGroupBy does not run while the list is still to
  // be created; the columns are hidden further down instead.
  groupBy.set(0, true);
  groupBy.func(OnGroupBy);
  *this += filterText.create(Vec2(0.745f, -0.05f), u"Filter:", &first);
  *this += filter.create(Rect(0.83f, -0.075f, 0.985f, -0.025f));
  filter.func(OnFilter);
  *this += includeParams.create(Rect(0.995f, -0.07f, 1.035f, -0.03f), false);
  includeParams.desc(u"If include parameter names and values in custom filtering");
  includeParams.func(OnFilter);
  *this += paramsText.create(Vec2(1.087f, -0.05f), u"include\nparams", &second);
  *this += hideGrass.create(Rect(1.157f, -0.07f, 1.197f, -0.03f), true);
  hideGrass.desc(u"If hide grass type objects");
  hideGrass.func(OnFilter);
  *this += grassText.create(Vec2(1.239f, -0.05f), u"hide\ngrass", &second);
  // 4.
  *this += region.create();
  region += list.create(Columns, Int(sizeof(Columns) / sizeof(Columns[0])));
  list.flags |= LIST_TYPE_SORT | LIST_MULTI_SEL | LIST_RESIZABLE_COLUMNS;
  list.elmHeight(0.035f).textSize(0.035f, 0).columnHeight(0.045f);
  list.setElmGroup(&Elm::name).setElmOffset(&Elm::offset).setElmType(&Elm::group);
  for (Int i = 0; i < 4; i++) list.columnVisible(i, groupBy() != i);
  filter.kbSet();
  // 5.
  created = true;
  // Run again now that created is true, because setRect leaves the region alone until then.
  setRect(rect);
}

GuiObj& ObjList::del() {
  // Cleared first, so that refresh, update and setRect leave the controls alone from here on. The
  // list is then emptied before the rows it shows.
  created = false;
  list.clear();
  elms.clear();
  return ClosableWindow::del();
}

// --- layout --------------------------------------------------------------------------------------
GuiObj& ObjList::setRect(const Rect& r) {
  Window::setRect(r);
  if (created) {
    const Vec2 c = clientSize();
    // y runs downwards into negative values. A client height of 1.1 puts the bottom at -1.07, and
    // the tabs' lower edge at -0.075 puts the top at -0.105.
    region.setRect(Rect(0.03f, -c.y + 0.03f, c.x - 0.03f, groupBy.rect.min.y - 0.03f));
  }
  return *this;
}

Rect ObjList::sizeLimit() const {
  Rect r = Window::sizeLimit();
  r.min.set(0.4f, 0.3f);
  r.max.set(2 * D.w() * 2, 2 * D.h() * 2);
  return r;
}

// --- rows ----------------------------------------------------------------------------------------
void ObjList::refresh() {
  if (!created) return;
  // 1.
  list.clear();
  elms.clear();
  const Int key = groupBy();
  // 2.
  for (Int i = 0; i < World.objs.elms(); i++) {
    Obj&     o = World.objs[i];
    Elm*     row;
    if (key < 0) row = &elms.New();
    else {
      const Str k = key == 0 ? o.type() : key == 1 ? ObjectProperties::BaseFile(o) : key == 2 ? ObjectProperties::MeshFile(o) : ObjectProperties::PhysFile(o);
      Bool      found;
      const Int at = FindGroup(elms, k, found);
      // Inserting at the returned place keeps the groups sorted, which the search for the next
      // object depends on.
      if (!found) elms.NewAt(at).name = k;
      row = &elms[at].children.New();
      row->offset = 0.03f;
    }
    row->obj = &o;
    row->type = o.type();
    row->base = ObjectProperties::BaseFile(o);
    row->mesh = ObjectProperties::MeshFile(o);
    row->phys = ObjectProperties::PhysFile(o);
    row->pos = o.pos();
  }
  // 3.
  if (key >= 0) {
    // The brackets are added only after every object has its group, since the search above
    // compares bare keys. openGroups stores bracketed names, so it is looked up after this.
    for (Int g = 0; g < elms.elms(); g++) elms[g].name = Str(u"<") + elms[g].name + u">";
    for (Int i = openGroups.elms() - 1; i >= 0; i--) {
      Bool      found;
      const Int at = FindGroup(elms, openGroups[i], found);
      if (found) elms[at].open = true;
    }
    for (Int g = 0; g < elms.elms(); g++) {
      // Group 3 gets 6 and its members 7, so ordering by this number puts a group row directly
      // before its own members.
      elms[g].group = UInt(2 * g);
      for (Int c = 0; c < elms[g].children.elms(); c++) elms[g].children[c].group = UInt(2 * g + 1);
    }
  }
  // 4.
  applyFilter();
  // Either flag makes update rebuild the rows, so both are cleared together.
  refreshWanted = World.objListRefresh = false;
}

// The rows outlive the object until the next refresh, so their pointers are cleared at once; the
// filter and the selection code skip rows without an object. The rebuild itself waits for update.
void ObjList::forget(const Obj* o) {
  for (Int g = 0; g < elms.elms(); g++) {
    if (elms[g].obj == o) elms[g].obj = null;
    for (Int c = 0; c < elms[g].children.elms(); c++)
      if (elms[g].children[c].obj == o) elms[g].children[c].obj = null;
  }
  refreshWanted = true;
}

// --- filter --------------------------------------------------------------------------------------
Bool ObjList::ParamMatch(const Obj& o, const Str& text) {
  // The depth limit ends the walk even if the chain of bases is very long or leads back to itself.
  Int depth = 0;
  for (const Game::ObjParams* t = &o; t && depth < Game::ObjParams::BASE_DEPTH_MAX; t = t->base()(), depth++)
    for (Int i = t->params.elms() - 1; i >= 0; i--) {
      // The name comes from this level of the chain, but the parameter is looked up from the
      // object itself, so the text is compared with what that lookup gives and not directly with
      // the base's entry.
      const MV::Param* p = o.findParam(t->params[i].name);
      if (!p) continue;
      if (Contains(p->name(), text()) || Contains(Slashed(p->asText())(), text())) return true;
    }
  return false;
}

void ObjList::applyFilter() {
  // 1.
  const Str  text = Slashed(filter());
  const Bool params = includeParams(), grass = hideGrass();
  _shown.clear();
  // Group rows have no object and never match by themselves. Grass is ruled out before the text is
  // looked at, so typing a filter does not bring hidden grass back.
  auto matches = [&](const Elm& e) {
    if (!e.obj) return false;
    if (grass && e.obj->access() == Game::OBJ_ACCESS_GRASS) return false;
    if (!text.is()) return true;
    for (const Str* s : {&e.type, &e.base, &e.mesh, &e.phys})
      if (Contains(Slashed(*s)(), text())) return true;
    return params && ParamMatch(*e.obj, text);
  };
  // 2. Depth first: a row, then its children.
  for (Int g = 0; g < elms.elms(); g++) {
    Elm& e = elms[g];
    // refresh creates a group only to put an object in it, so a row without children is an object
    // row of the ungrouped list.
    if (!e.children.elms()) {
      _shown.New() = matches(e);
      continue;
    }
    const Int at = _shown.elms();
    // Holds the group's place until its members are known. An open group of three where only the
    // second matches gives true, false, true, false.
    _shown.New() = false;
    Bool any = false;
    for (Int c = 0; c < e.children.elms(); c++) {
      const Bool m = matches(e.children[c]);
      any |= m;
      _shown.New() = m && e.open;
    }
    _shown[at] = any; // a group stays while a member matches, open or not
  }
  // 3.
  list.setDataNode(elms, ListColumn::MemberOffset(&Elm::children), _shown.data());
  // 4.
  list.sel.clear();
  // Counts every row depth first, hidden ones too, to stay in step with _shown: after a first
  // group with three members, the second group row is 4.
  Int index = 0;
  for (Int g = 0; g < elms.elms(); g++) {
    const Elm& e = elms[g];
    if (e.obj && e.obj->selected && _shown[index]) list.sel.New() = index;
    index++;
    for (Int c = 0; c < e.children.elms(); c++, index++)
      if (e.children[c].obj && e.children[c].obj->selected && _shown[index]) list.sel.New() = index;
  }
}

// --- per frame -----------------------------------------------------------------------------------
void ObjList::update(const GuiPC& gpc) {
  if (!created) return;
  // 1.
  if (visible() && (refreshWanted || World.objListRefresh)) refresh();
  // 2.
  ClosableWindow::update(gpc);
  // Rows are refreshed only while the window is visible, so a hidden list may be out of date and
  // must not change the world's selection.
  if (hidden()) return;
  // 3. The list's selection drives the world editor's.
  Memc<Obj*> chosen;
  // A selected object whose row is filtered out or in a closed group was not put in list.sel by
  // applyFilter, so it also leaves the world's selection here.
  for (Int i = 0; i < list.sel.elms(); i++)
    if (const Elm* e = static_cast<const Elm*>(list.elmToData(list.sel[i])))
      if (e->obj) chosen.New() = e->obj;
  // Each object has one row, so equal counts with every chosen object already selected mean the
  // two selections are the same.
  Bool same = chosen.elms() == World.objSel.elms();
  for (Int i = 0; i < chosen.elms() && same; i++) same = chosen[i]->selected;
  if (!same) {
    World.objChangeBegin();
    World.objSelClear();
    for (Int i = 0; i < chosen.elms(); i++) World.objSelInclude(chosen[i]);
    World.objChangeEnd();
  }
  if (Gui.ms() == &list && Ms.bp(0))
    if (Elm* e = list()) {
      if (e->obj) {
        if (Ms.bd(0) && !Kb.ctrl() && !Kb.shift()) World.v4.moveTo(e->obj->pos());
      } else if (e->children.elms()) {
        // The name in openGroups lets refresh open the group again after a rebuild, while e->open
        // changes the present row so that applyFilter can show or hide its members at once.
        Bool found = false;
        for (Int i = 0; i < openGroups.elms(); i++)
          if (openGroups[i] == e->name) {
            openGroups.remove(i, true);
            found = true;
            break;
          }
        if (!found) openGroups.New() = e->name;
        e->open = !e->open;
        applyFilter();
      }
    }
}

MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) ObjList ObjListWindow;
} // namespace MV::Edit
