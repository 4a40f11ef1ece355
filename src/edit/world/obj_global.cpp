/*
 * Keeps world-wide editor objects: stamps their changes, stores their rectangles and steps edits
 * back. The objects live in a container of their own kind, so the group copies, builds and
 * destroys them through function pointers instead of through the abstract base. setUndo must run
 * before an edit, since it copies the present state; undo later swaps that copy with the live
 * object. A removed object leaves its id and time behind, which lets undo find it again.
 */
#include "edit/world/obj_global.h"

#include "edit/world/world_editor.h"
#include "file/file.h"

namespace MV::Edit {
namespace {
DateTime GlobalNow() { return DateTime().getUTC(); }
} // namespace

// --- ObjGlobal -----------------------------------------------------------------------------------
ObjGlobal::ObjGlobal() : group(null) {
  rect = Rect(0, 0, 0, 0);
  areaRect.zero();
  id.randomize();
  time = GlobalNow();
}

ObjGlobal::~ObjGlobal() {
  // The visible list holds bare pointers, so the object leaves it before its memory goes.
  if (group && group->visible) group->visible->exclude(this);
}

void ObjGlobal::setAreaRect() { areaRect = World.worldToAreaPos(rect); }

void ObjGlobal::setFromAreas(const RectI& a) {
  areaRect = a;
  const Flt s = World.areaSize();
  // With areas of size 64, areas 2 to 3 give 128 + 16 = 144 up to 192 + 48 = 240, so no edge lies
  // on an area border.
  rect = Rect(Flt(a.min.x) * s + s / 4, Flt(a.min.y) * s + s / 4, Flt(a.max.x) * s + s * 3 / 4,
              Flt(a.max.y) * s + s * 3 / 4);
}

void ObjGlobal::setChanged() {
  setArea();
  time = GlobalNow();
  World.changed = true;
}

Bool ObjGlobal::save(File& f) const {
  f.cmpUIntV(1);
  f.putFlt(rect.min.x).putFlt(rect.min.y).putFlt(rect.max.x).putFlt(rect.max.y);
  return f.writeOK();
}

Bool ObjGlobal::load(File& f, const UID& id, const DateTime& time) {
  UInt ver;
  if (!f.getUIntV(ver)) return false;
  switch (ver) {
    case 1: {
      Flt r[4];
      if (!f.get(r, sizeof(r))) return false;
      rect = Rect(r[0], r[1], r[2], r[3]);
      setAreaRect();
    } break;
    case 0: {
      Int a[4];
      if (!f.get(a, sizeof(a))) return false;
      setFromAreas(RectI(a[0], a[1], a[2], a[3]));
    } break;
    default: return false;
  }
  this->id = id;
  this->time = time;
  return true;
}

void ObjGlobal::setUndo() {
  if (!group) return;
  for (Int i = 0; i < group->undosNum(); i++)
    if (group->undoRecord(i).id == id) return; // the first copy of the step stays
  // Added through _Memb, so the element has the class given by replaceClass; ObjGlobal itself is
  // abstract.
  Ptr rec = static_cast<_Memb&>(group->undos).New();
  group->copy(rec, group->toElm(this));
}

void ObjGlobal::includeVisible() {
  if (group && group->visible && Cuts(areaRect, World.areaActive)) group->visible->include(this);
}

// --- ObjGlobalEmpty ------------------------------------------------------------------------------
ObjGlobalEmpty::ObjGlobalEmpty() : time(GlobalNow()) { id.zero(); }

// --- ObjGlobalGroup ------------------------------------------------------------------------------
ObjGlobalGroup::ObjGlobalGroup() = default;
ObjGlobalGroup::~ObjGlobalGroup() { del(); }

ObjGlobal& ObjGlobalGroup::New() {
  ObjGlobal& o = *toObj(objs->New());
  o.group = this;
  return o;
}

ObjGlobal* ObjGlobalGroup::find(const UID& id) const {
  for (Int i = 0; i < objsNum(); i++)
    if (obj(i)->id == id) return obj(i);
  return null;
}

void ObjGlobalGroup::delUndo() { undos.clear(); }

void ObjGlobalGroup::del() {
  // Emptied first, because its pointers lead into objs.
  if (visible) visible->clear();
  if (objs) objs->clear();
  undos.clear();
  removed.clear();
}

void ObjGlobalGroup::updateVisible() {
  if (!visible) return;
  visible->clear();
  for (Int i = objsNum() - 1; i >= 0; i--)
    if (Cuts(obj(i)->areaRect, World.areaActive)) visible->New() = obj(i);
}

// A record with points becomes a live object, one without becomes a removed entry. The record then
// takes over what it replaced, either the live object or an empty one with the removed entry's id
// and time. If the id is neither live nor removed, nothing changes.
void ObjGlobalGroup::undo(ObjGlobal& record) {
  if (!objs) return;
  ObjGlobal* live = find(record.id);
  Int        gone = -1;
  if (!live)
    for (Int i = removed.elms() - 1; i >= 0 && gone < 0; i--)
      if (removed[i].id == record.id) gone = i;
  if (!live && gone < 0) return;

  if (record.is()) {
    ObjGlobal& o = New();
    copy(toElm(&o), toElm(&record));
    o.group = this;
    o.includeVisible();
  } else {
    removed.New() = ObjGlobalEmpty(record);
  }

  Ptr rec = toElm(&record);
  if (live) {
    copy(rec, toElm(live));
    objs->removeData(toElm(live));
  } else {
    // gone is an index, so it still fits after an entry was appended above.
    const ObjGlobalEmpty e = removed[gone];
    // construct builds in place over this memory, so the old object must be destroyed first. The
    // fresh one has a random id and the present time, both replaced below.
    destroy(rec);
    construct(rec); // an empty object of the kind
    record.id = e.id;
    record.time = e.time;
    removed.remove(gone, true);
  }
}

void ObjGlobalGroup::undo() {
  for (Int i = undos.elms() - 1; i >= 0; i--) undo(undoRecord(i));
}

// --- the world editor's share --------------------------------------------------------------------
void WorldEditor::objGlobalRemove(ObjGlobal* o) {
  if (!o || !o->group || !o->group->objs) return;
  ObjGlobalGroup& g = *o->group;
  // Stamped before the entry copies it, so the entry carries the time of the removal. The entry in
  // turn is made before removeData ends the object. No undo record is taken here; that is up to
  // the caller.
  o->time = GlobalNow();
  g.removed.New() = ObjGlobalEmpty(*o);
  g.objs->removeData(g.toElm(o));
}
} // namespace MV::Edit
