// Global editor objects: editor objects that belong to the world rather
// than to one area (waypoints, lakes, rivers). Each kind has one
// Edit::ObjGlobalGroup holding its objects, those near the camera, the
// undo records of the current step and the removed objects; a removed
// object is remembered as an Edit::ObjGlobalEmpty (id and time), so that
// saving and synchronising tell a deletion from an object that never was.
//
// Record of one object (an entry of its group's pak, named by the id as
// text, its time the entry's): cmpUIntV 1, the world rectangle as four Flt
// (min x, min z, max x, max z), then the kind's own data. Version 0 held
// the rectangle of areas (four Int) instead.
#pragma once
#include "base/date_time.h"
#include "base/memb.h"
#include "base/memc.h"
#include "base/memx.h"
#include "base/str.h"
#include "base/uid.h"
#include "math/rect.h"

namespace MV::Edit {
struct ObjGlobalGroup;

struct ObjGlobal {
  Rect            rect;     // world rectangle (x, z)
  RectI           areaRect; // the areas it covers
  UID             id;       // random at construction
  DateTime        time;     // UTC time of the last change; now at construction
  ObjGlobalGroup* group;    // the group whose container holds it; null for records only constructed

  // No group: ObjGlobalGroup::New gives the objects of its container
  // theirs, and undo records, which are copies, take it with the copy.
  ObjGlobal();
  // Out of its group's visible list.
  virtual ~ObjGlobal();
  ObjGlobal(const ObjGlobal&) = default; // every field, the group too
  ObjGlobal& operator=(const ObjGlobal&) = default;

  // --- virtual operations, in slot order ---
  virtual Bool is() const = 0; // the object has points
  virtual void setChanged();   // setArea, stamped now, the world changed
  virtual void setArea() = 0;  // rect from the points, areaRect from rect
  virtual Bool save(File& f) const;
  // Versions 1 and 0, then id and time from the pak entry; another version
  // gives false with nothing changed. Kinds read their own data after this.
  virtual Bool load(File& f, const UID& id, const DateTime& time);

  void setAreaRect(); // areaRect from rect
  // The version 0 form: the rectangle of areas, and the world rectangle of
  // their middle halves (a quarter of an area in from each side).
  void setFromAreas(const RectI& areas);
  void setUndo();     // a copy of this object in its group's step, the first time only
  void includeVisible();
};

// A removed object.
struct ObjGlobalEmpty {
  UID      id;
  DateTime time;

  ObjGlobalEmpty(); // zero id, now
  explicit ObjGlobalEmpty(const ObjGlobal& o) : id(o.id), time(o.time) {}
  void load(const UID& id, const DateTime& time) {
    this->id = id;
    this->time = time;
  }
};

struct ObjGlobalGroup {
  typedef void (*ConstructFunc)(Ptr elm);
  typedef void (*DestroyFunc)(Ptr elm);
  typedef void (*CopyFunc)(Ptr dest, CPtr src);

  Str                   name;           // also the name of its pak
  _Memx*                objs = null;    // the kind's objects
  Memb<ObjGlobal>       undos;          // whole objects of the kind, as they were before the step
  Memc<ObjGlobalEmpty>  removed;
  Memc<ObjGlobal*>*     visible = null; // objects touching the active area rectangle
  ConstructFunc         construct = null;
  DestroyFunc           destroy = null;
  CopyFunc              copy = null;
  // An element of the kind as its ObjGlobal, and back (kinds may put the
  // base anywhere among theirs).
  ObjGlobal* (*toObj)(Ptr elm) = null;
  Ptr (*toElm)(ObjGlobal* o) = null;

  ObjGlobalGroup();
  ~ObjGlobalGroup();
  ObjGlobalGroup(const ObjGlobalGroup&) = delete;
  ObjGlobalGroup& operator=(const ObjGlobalGroup&) = delete;

  // The kind T (derived from ObjGlobal): its container, its visible list,
  // its three functions and the undo records' element size.
  template <typename T> ObjGlobalGroup& set(const Str& group_name, Memx<T>& container, Memc<ObjGlobal*>& visible_list);

  ObjGlobal* obj(Int i) const { return toObj(objs->validElm(i)); }
  Int        objsNum() const { return objs ? objs->elms() : 0; }
  ObjGlobal& undoRecord(Int i) const { return *toObj(static_cast<const _Memb&>(undos)[i]); }
  Int        undosNum() const { return undos.elms(); }

  // The objects, the visible entries, the undo records and the removed entries.
  void del();
  void delUndo();
  // Every object touching the active area rectangle, from the last.
  void updateVisible();
  // One record of the step: exchanges it with the live object or removed
  // entry of its id, so that applying it again redoes.
  void undo(ObjGlobal& record);
  void undo(); // every record, last first

  ObjGlobal* find(const UID& id) const; // a live object
  ObjGlobal& New(); // a new object of the kind in the container, of this group
};

template <typename T>
ObjGlobalGroup& ObjGlobalGroup::set(const Str& group_name, Memx<T>& container, Memc<ObjGlobal*>& visible_list) {
  name = group_name;
  objs = &container;
  visible = &visible_list;
  toObj = [](Ptr e) -> ObjGlobal* { return static_cast<T*>(e); };
  toElm = [](ObjGlobal* o) -> Ptr { return static_cast<T*>(o); };
  undos.template replaceClass<T>();
  construct = [](Ptr e) { new (e) T; };
  destroy = [](Ptr e) { static_cast<T*>(e)->~T(); };
  copy = [](Ptr d, CPtr s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
  return *this;
}
} // namespace MV::Edit
