// Edit::GuiObjs2: the GUI editor's store of named widgets, one list per
// editable kind, which owns every edited object; the widgets' parent links
// give the tree. It writes and reads the objects file ("GOBJ") that GuiObjs
// loads in the game: the records (names and parent links, parents before
// children) and then each object's type byte and widget data.
// Index: record · store · file · helpers.
#pragma once
#include "base/memx.h"
#include "edit/gui/gui_obj2.h"

namespace MV::Edit {
// --- record ----------------------------------------------------------------------
// One object's record of the objects file (112 bytes in version 2).
struct GuiObjRecord {
  Char name[GuiObj2::NAME_LENGTH] = {};
  Byte type = 0, parent_type = 0; // parent type 0: not an editor object (the desktop)
  Int  index = 0, parent_index = -1, parent_tab = -1;
};

// --- store -----------------------------------------------------------------------
struct GuiObjs2 {
  static constexpr UInt VERSION = 2;

#define MV_EDIT_GUI_LIST(kind, cls, member) Memx<cls> member{32};
  MV_EDIT_GUI_KINDS(MV_EDIT_GUI_LIST)
#undef MV_EDIT_GUI_LIST

  GuiObjs2() = default;
  GuiObjs2(const GuiObjs2&) = delete;
  GuiObjs2& operator=(const GuiObjs2&) = delete;
  ~GuiObjs2() { del(); }

  _Memx*   list(GUI_OBJ_TYPE type); // null for the kinds that cannot be edited
  Bool     contains(const GuiObj* o) const; // an editor object
  Int      index(const GuiObj* o) const;    // in its kind's list, -1 when none
  // The object of a kind at an index; for a Tabs with a tab index below its
  // tab count, that tab. Null when there is none.
  GuiObj*  obj(Int type, Int index, Int tab = -1) const;
  GuiObj*  New(GUI_OBJ_TYPE type); // a new object of an editable kind, else null
  GuiObj2* named(GuiObj* o) const; // the name of an editor object, else null
  Int      elms() const;           // all objects

  void del(); // every object, the last kind first
  // An object with everything below it (a Tabs with the objects in its tabs).
  void remove(GuiObj* o);
  // Copies of src's children (and theirs) into dst; nothing unless both are
  // containers and neither holds the other.
  void copyChildren(GuiObj& dst, GuiObj& src);
  void visible(Bool on);

  // --- file ---
  void save(File& f) const;
  // Replaces every object by the file's. False for a damaged file: the
  // objects read before the failure stay.
  Bool load(File& f);

  // The order of two records: negative when a comes first (the objects'
  // ancestors first, siblings in their child order); 0 when they are not
  // related by position.
  Int compareRecords(const GuiObjRecord& a, const GuiObjRecord& b) const;

 private:
  Bool removeOne(GuiObj& o);
  void record(const GuiObj& o, Int type, Int index, GuiObjRecord& r) const;
};
} // namespace MV::Edit
