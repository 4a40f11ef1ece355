// GUI object files: the records (three stored versions), the widget blocks
// and the link pass. Every count and offset is checked against the bytes
// and the tables before it is used, so a damaged file fails cleanly.
#include "gui/gui_objs.h"

#include "base/char.h"
#include "base/exit.h"
#include "base/mlt.h"
#include "base/text_compare.h"
#include "gui/gui.h"

namespace MV {
static constexpr Byte GOBJ_TAG[4] = {'G', 'O', 'B', 'J'};
static constexpr UInt GOBJ_VERSION = 2;

static Bool KindOK(Int type) { return type >= GO_BUTTON && type <= GO_WINDOW; }

// --- containers ------------------------------------------------------------------------------
_Memb* GuiObjs::container(GUI_OBJ_TYPE type) {
  switch (type) {
#define MV_GUI_OBJS_CASE(kind, cls, member, suffix) \
  case kind: return &member;
    MV_GUI_OBJS_KINDS(MV_GUI_OBJS_CASE)
#undef MV_GUI_OBJS_CASE
    default: return null;
  }
}

GuiObj* GuiObjs::objectAt(Int type, Int index, Int tab) const {
  GuiObj* o = null;
  switch (type) {
#define MV_GUI_OBJS_CASE(kind, cls, member, suffix) \
  case kind: o = member.safeElm(index); break;
    MV_GUI_OBJS_KINDS(MV_GUI_OBJS_CASE)
#undef MV_GUI_OBJS_CASE
    default: return null;
  }
  if (o && type == GO_TABS) {
    Tabs& t = o->asTabs();
    if (UInt(tab) < UInt(t.tabs())) return &t.tab(tab);
  }
  return o;
}

GuiObj& GuiObjs::add(Int type) {
  switch (type) {
#define MV_GUI_OBJS_CASE(kind, cls, member, suffix) \
  case kind: return member.New();
    MV_GUI_OBJS_KINDS(MV_GUI_OBJS_CASE)
#undef MV_GUI_OBJS_CASE
    default: return buttons.New(); // never reached: callers check the kind
  }
}

GuiObjs& GuiObjs::del() {
  objs.del();
  // The last kind first: windows and regions let go of their children
  // before the children go.
#define MV_GUI_OBJS_DEL(kind, cls, member, suffix) &member,
  _Memb* all[] = {MV_GUI_OBJS_KINDS(MV_GUI_OBJS_DEL)};
#undef MV_GUI_OBJS_DEL
  for (Int i = Int(sizeof(all) / sizeof(all[0])); i--;) all[i]->del();
  return *this;
}

// --- lookup --------------------------------------------------------------------------------------
GuiObj* GuiObjs::find(const Str& name, GUI_OBJ_TYPE type) const {
  for (Int i = objs.elms(); i--;) {
    const Obj& o = objs[i];
    if (o.type != type || !Equal(o.name, name())) continue;
    if (GuiObj* go = objectAt(type, o.index, -1)) return go;
  }
  return null;
}

GuiObj& GuiObjs::get(const Str& name, GUI_OBJ_TYPE type) const {
  if (GuiObj* go = find(name, type)) return *go;
  Exit(MLT(Str(u"Can't find Gui Object \"") + name + u"\"", LANG_POLISH,
           Str(u"Nie można znaleźć Obiektu Gui \"") + name + u"\""));
}

GuiObjs& GuiObjs::hide() {
  for (Int i = 0; i < objs.elms(); i++)
    if (!objs[i].parent_type)
      if (GuiObj* o = objectAt(objs[i].type, objs[i].index, -1)) o->hide();
  return *this;
}

GuiObjs& GuiObjs::show() {
  for (Int i = 0; i < objs.elms(); i++)
    if (!objs[i].parent_type)
      if (GuiObj* o = objectAt(objs[i].type, objs[i].index, -1)) o->show();
  return *this;
}

GuiObjs& GuiObjs::activate() {
  for (Int i = objs.elms(); i--;)
    if (!objs[i].parent_type)
      if (GuiObj* o = objectAt(objs[i].type, objs[i].index, -1)) {
        o->activate();
        break;
      }
  return *this;
}

// --- attaching -------------------------------------------------------------------------------------
GuiObj& GuiObj::operator+=(GuiObjs& objs) {
  for (Int i = 0; i < objs.objs.elms(); i++) {
    const GuiObjs::Obj& r = objs.objs[i];
    if (!r.parent_type)
      if (GuiObj* o = objs.objectAt(r.type, r.index, -1)) *this += *o;
  }
  return *this;
}

GuiObj& GuiObj::operator-=(GuiObjs& objs) {
  for (Int i = 0; i < objs.objs.elms(); i++) {
    const GuiObjs::Obj& r = objs.objs[i];
    if (!r.parent_type)
      if (GuiObj* o = objs.objectAt(r.type, r.index, -1)) *this -= *o;
  }
  return *this;
}

GUI& GUI::operator+=(GuiObjs& objs) {
  if (_desktop) *_desktop += objs;
  return *this;
}

GUI& GUI::operator-=(GuiObjs& objs) {
  if (_desktop) *_desktop -= objs;
  return *this;
}

// --- loading -----------------------------------------------------------------------------------------
// A name field whose terminator lies inside it.
template <typename C> static Bool NameTerminated(const C* name, Int n) {
  for (Int i = 0; i < n; i++)
    if (!name[i]) return true;
  return false;
}

// Reads a record of the newest (112 bytes) or the previous (108) form.
static Bool GetRecord(File& f, GuiObjs::Obj& o, Bool with_tab) {
  Byte pad[2];
  for (Char& c : o.name) c = Char(f.getUShort());
  o.type = f.getByte();
  o.parent_type = f.getByte();
  if (!f.get(pad, 2)) return false;
  o.index = f.getInt();
  o.parent_index = f.getInt();
  o.parent_tab = with_tab ? f.getInt() : -1;
  return f.pos() <= f.size() && NameTerminated(o.name, 48);
}

Bool GuiObjs::load(const Str& name) {
  del();
  File f;
  if (!f.readTry(name)) return false;
  return load(f);
}

Bool GuiObjs::load(File& f) {
  del();
  Byte tag[4];
  if (!f.get(tag, 4) || tag[0] != GOBJ_TAG[0] || tag[1] != GOBJ_TAG[1] || tag[2] != GOBJ_TAG[2] ||
      tag[3] != GOBJ_TAG[3])
    return false;
  UInt version;
  if (!f.getUIntV(version) || version > GOBJ_VERSION) return false;

  // Version 0 keeps the descriptions in a pool of 8-bit texts.
  Mems<Char8> pool;
  Mems<Int>   desc; // per record, version 0
  if (version == 0) {
    UInt m;
    if (!f.get(&m, 4) || m > U64(f.left())) return false;
    pool.setNum(Int(m));
    if (m && !f.get(pool.data(), Int(m))) return false;
  }
  UInt n;
  if (!f.get(&n, 4)) return false;
  const Int record_size = version == 0 ? RECORD_SIZE_0 : version == 1 ? RECORD_SIZE_1 : RECORD_SIZE;
  if (U64(n) * U64(record_size) > U64(f.left())) return false;
  objs.setNum(Int(n));
  if (version == 0) desc.setNum(Int(n));
  for (Int i = 0; i < objs.elms(); i++) {
    Obj& o = objs[i];
    o = Obj();
    if (version >= 1) {
      if (!GetRecord(f, o, version == 2)) return false;
      continue;
    }
    Char8 name[24];
    Byte  pad[2];
    if (!f.get(name, 24)) return false;
    o.type = f.getByte();
    o.parent_type = f.getByte();
    f.get(pad, 2);
    o.index = f.getInt();
    o.parent_index = f.getInt();
    desc[i] = f.getInt();
    if (f.pos() > f.size() || !NameTerminated(name, 24)) return false;
    for (Int c = 0; c < 24 && name[c]; c++) o.name[c] = Char8To16(name[c]);
    // -1 or a text of the pool (its terminator inside the pool).
    if (desc[i] != -1 &&
        (desc[i] < 0 || desc[i] >= pool.elms() || !NameTerminated(pool.data() + desc[i], pool.elms() - desc[i])))
      return false;
  }

  for (UInt i = 0; i < n; i++) {
    Byte kind;
    if (!f.get(&kind, 1) || !KindOK(kind)) return false;
    if (!add(kind).load(f)) return false;
  }

  for (Int i = 0; i < objs.elms(); i++) {
    const Obj& r = objs[i];
    GuiObj*    o = objectAt(r.type, r.index, -1);
    if (!o) continue;
    if (version == 0 && desc[i] != -1) o->desc(Str(pool.data() + desc[i]));
    GuiObj* p = objectAt(r.parent_type, r.parent_index, version == 0 ? -1 : r.parent_tab);
    if (!p) continue;
    // A record naming the object itself or one of its descendants as the
    // parent would close a loop of parents.
    if (o->contains(p)) return false;
    *p += *o;
  }
  return true;
}
} // namespace MV
