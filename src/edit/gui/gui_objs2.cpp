// Index: lists · lookups · removing and copying · order of records · writing
// · reading.
#include "edit/gui/gui_objs2.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/char.h"
#include "base/mems.h"
#include "gui/gui.h"

namespace MV::Edit {
// The first four bytes of the data; load refuses anything that starts differently.
static constexpr Byte GOBJ_MAGIC[4] = {'G', 'O', 'B', 'J'};
// Version 2 has 48 two-byte characters (96), four single bytes and three integers: 96 + 4 + 12 =
// 112. Version 1 has no tab number, hence 108. Version 0 has 24 one-byte characters, four bytes
// and three integers, the last a description offset: 40.
static constexpr Int  RECORD_BYTES[3] = {40, 108, 112}; // by version

// --- lists -------------------------------------------------------------------------------------
_Memx* GuiObjs2::list(GUI_OBJ_TYPE type) {
  // Null for a kind outside the table, which copyChildren uses to tell whether a child can be
  // copied.
  switch (type) {
#define MV_EDIT_GUI_CASE(kind, cls, member) \
  case kind: return &member;
    MV_EDIT_GUI_KINDS(MV_EDIT_GUI_CASE)
#undef MV_EDIT_GUI_CASE
    default: return null;
  }
}

GuiObj* GuiObjs2::New(GUI_OBJ_TYPE type) {
  switch (type) {
#define MV_EDIT_GUI_CASE(kind, cls, member) \
  case kind: return &member.New();
    MV_EDIT_GUI_KINDS(MV_EDIT_GUI_CASE)
#undef MV_EDIT_GUI_CASE
    default: return null;
  }
}

Int GuiObjs2::elms() const {
  Int n = 0;
#define MV_EDIT_GUI_COUNT(kind, cls, member) n += member.elms();
  MV_EDIT_GUI_KINDS(MV_EDIT_GUI_COUNT)
#undef MV_EDIT_GUI_COUNT
  return n;
}

// --- lookups -----------------------------------------------------------------------------------
// The lists are searched by address: a pointer the store does not hold is
// never dereferenced (the desktop, the editor's windows, a tab).
Int GuiObjs2::index(const GuiObj* o) const {
  if (!o) return -1;
// The result is a position within the list of the object's own kind, so it identifies an object
// only together with its type, as in the records.
#define MV_EDIT_GUI_FIND(kind, cls, member)                                     \
  for (Int i = 0; i < member.elms(); i++)                                       \
    if (static_cast<const GuiObj*>(&member[i]) == o) return i;
  // From the last kind to the first.
  MV_EDIT_GUI_FIND(GO_WINDOW, Window2, windows)
  MV_EDIT_GUI_FIND(GO_VIEWPORT, Viewport2, viewports)
  MV_EDIT_GUI_FIND(GO_TEXTLINE, TextLine2, textLines)
  MV_EDIT_GUI_FIND(GO_TEXT, Text2, texts)
  MV_EDIT_GUI_FIND(GO_TABS, Tabs2, tabs)
  MV_EDIT_GUI_FIND(GO_SLIDER, Slider2, sliders)
  MV_EDIT_GUI_FIND(GO_SLIDEBAR, SlideBar2, slideBars)
  MV_EDIT_GUI_FIND(GO_REGION, Region2, regions)
  MV_EDIT_GUI_FIND(GO_PROGRESS, Progress2, progresses)
  MV_EDIT_GUI_FIND(GO_IMAGE, GuiImage2, images)
  MV_EDIT_GUI_FIND(GO_CUSTOM, GuiCustom2, customs)
  MV_EDIT_GUI_FIND(GO_COMBOBOX, ComboBox2, comboBoxes)
  MV_EDIT_GUI_FIND(GO_CHECKBOX, CheckBox2, checkBoxes)
  MV_EDIT_GUI_FIND(GO_BUTTON, Button2, buttons)
#undef MV_EDIT_GUI_FIND
  return -1;
}

Bool GuiObjs2::contains(const GuiObj* o) const { return index(o) >= 0; }

GuiObj2* GuiObjs2::named(GuiObj* o) const {
  if (!o) return null;
// The name base lies at another address than the GuiObj base, and the distance depends on the
// variant. Finding the element in its typed list lets the compiler convert the pointer correctly.
#define MV_EDIT_GUI_NAMED(kind, cls, member)                                    \
  for (Int i = 0; i < member.elms(); i++)                                       \
    if (static_cast<GuiObj*>(&member[i]) == o) return &member[i];
  MV_EDIT_GUI_KINDS(MV_EDIT_GUI_NAMED)
#undef MV_EDIT_GUI_NAMED
  return null;
}

GuiObj* GuiObjs2::obj(Int type, Int index, Int tab) const {
  GuiObj* o = null;
  switch (type) {
// The index may come from a file, so it is checked; the unsigned cast rejects negative ones too.
#define MV_EDIT_GUI_CASE(kind, cls, member) \
  case kind: o = UInt(index) < UInt(member.elms()) ? &member[index] : null; break;
    MV_EDIT_GUI_KINDS(MV_EDIT_GUI_CASE)
#undef MV_EDIT_GUI_CASE
    default: return null;
  }
  if (o && type == GO_TABS) {
    Tabs& t = o->asTabs();
    // A tab of -1, or one past the last, yields the tab bar itself instead of a tab.
    if (UInt(tab) < UInt(t.tabs())) return &t.tab(tab);
  }
  return o;
}

// --- removing and copying ----------------------------------------------------------------------
void GuiObjs2::del() {
  windows.del(), viewports.del(), textLines.del(), texts.del(), tabs.del(), sliders.del(), slideBars.del();
  regions.del(), progresses.del(), images.del(), customs.del(), comboBoxes.del(), checkBoxes.del(), buttons.del();
}

// Takes out this one object and does not look for its children; remove() deals with those first.
Bool GuiObjs2::removeOne(GuiObj& o) {
#define MV_EDIT_GUI_REMOVE(kind, cls, member)                                   \
  for (Int i = 0; i < member.elms(); i++)                                       \
    if (static_cast<GuiObj*>(&member[i]) == &o) {                               \
      member.removeValid(i, true);                                              \
      return true;                                                              \
    }
  MV_EDIT_GUI_KINDS(MV_EDIT_GUI_REMOVE)
#undef MV_EDIT_GUI_REMOVE
  return false;
}

void GuiObjs2::remove(GuiObj* o) {
  if (!o) return;
  // Counts down because removing a child can shorten the list being walked, and the lower
  // positions stay valid.
  for (Int i = o->childNum(); i--;)
    if (GuiObj* c = o->child(i)) remove(c); // a tab is only walked through
  removeOne(*o);
}

void GuiObjs2::copyChildren(GuiObj& dst, GuiObj& src) {
  // Refuses to copy between an object and its own descendant: each new copy would become another
  // child to visit, and the walk would not end.
  if (!dst.children() || !src.children() || dst.contains(&src) || src.contains(&dst)) return;
  for (Int i = 0; i < src.childNum(); i++) {
    GuiObj* c = src.child(i);
    // Children of a kind the store has no list for are left out, along with everything below them.
    if (!c || !list(c->type())) continue;
    GuiObj* copy = New(c->type());
    copy->copy(*c);
    copy->setRect(c->rect);
    dst += *copy;
    copyChildren(*copy, *c);
  }
}

void GuiObjs2::visible(Bool on) {
#define MV_EDIT_GUI_SHOW(kind, cls, member) \
  for (Int i = member.elms(); i--;) member[i].visible(on);
  MV_EDIT_GUI_SHOW(GO_WINDOW, Window2, windows)
  MV_EDIT_GUI_SHOW(GO_VIEWPORT, Viewport2, viewports)
  MV_EDIT_GUI_SHOW(GO_TEXTLINE, TextLine2, textLines)
  MV_EDIT_GUI_SHOW(GO_TEXT, Text2, texts)
  MV_EDIT_GUI_SHOW(GO_TABS, Tabs2, tabs)
  MV_EDIT_GUI_SHOW(GO_SLIDER, Slider2, sliders)
  MV_EDIT_GUI_SHOW(GO_SLIDEBAR, SlideBar2, slideBars)
  MV_EDIT_GUI_SHOW(GO_REGION, Region2, regions)
  MV_EDIT_GUI_SHOW(GO_PROGRESS, Progress2, progresses)
  MV_EDIT_GUI_SHOW(GO_IMAGE, GuiImage2, images)
  MV_EDIT_GUI_SHOW(GO_CUSTOM, GuiCustom2, customs)
  MV_EDIT_GUI_SHOW(GO_COMBOBOX, ComboBox2, comboBoxes)
  MV_EDIT_GUI_SHOW(GO_CHECKBOX, CheckBox2, checkBoxes)
  MV_EDIT_GUI_SHOW(GO_BUTTON, Button2, buttons)
#undef MV_EDIT_GUI_SHOW
}

// --- order of records --------------------------------------------------------------------------
// The object and its ancestors, the root first.
static void Chain(GuiObj* o, Memc<GuiObj*>& chain) {
  // Callers reuse the array, so it is emptied first.
  chain.clear();
  for (; o; o = o->parent()) chain.New() = o;
  // Collected from the object upwards, then reversed: a button in a window on the desktop gives
  // desktop, window, button. An object without a parent gives a chain of itself alone.
  for (Int i = 0, j = chain.elms() - 1; i < j; i++, j--) std::swap(chain[i], chain[j]);
}

// A child's position among its parent's children (a tab's among its bar's).
static Int ChildPos(GuiObj& parent, const GuiObj* child) {
  // A tab bar has no child list here, so its tabs are found by walking child().
  if (GuiObjChildren* c = parent.children()) return c->find(child);
  for (Int i = 0; i < parent.childNum(); i++)
    if (parent.child(i) == child) return i;
  return -1;
}

Int GuiObjs2::compareRecords(const GuiObjRecord& a, const GuiObjRecord& b) const {
  GuiObj *oa = obj(a.type, a.index, -1), *ob = obj(b.type, b.index, -1);
  // A record that names no stored object compares as equal to everything.
  if (!oa || !ob) return 0;
  Memc<GuiObj*> ca, cb;
  Chain(oa, ca);
  Chain(ob, cb);
  if (ca[0] == cb[0]) {
    // Looks for the first level where the two paths part; there both entries share the parent ca[l
    // - 1], and their places in its child list decide.
    for (Int l = 1; l < ca.elms() && l < cb.elms(); l++) {
      if (ca[l] == cb[l]) continue;
      if (GuiObjChildren* c = ca[l - 1]->children()) {
        const Int d = c->find(ca[l]) - c->find(cb[l]);
        return d < 0 ? -1 : d > 0 ? 1 : 0;
      }
      // The shared parent is a tab bar without a child list, so the objects lie in different tabs
      // and are left to the test below.
      break;
    }
  }
  // Reached when the roots differ or one path is the beginning of the other. For a window and its
  // button the window contains the button and goes first.
  return oa->contains(ob) ? -1 : ob->contains(oa) ? 1 : 0;
}

// --- writing -----------------------------------------------------------------------------------
void GuiObjs2::record(const GuiObj& o, Int type, Int index, GuiObjRecord& r) const {
  // Starts from a blank record, so the characters after the name do not carry over from earlier
  // use.
  r = GuiObjRecord();
  if (GuiObj2* n = named(const_cast<GuiObj*>(&o)))
    for (Int i = 0; i < GuiObj2::NAME_LENGTH - 1 && n->name[i]; i++) r.name[i] = n->name[i];
  r.type = Byte(type);
  r.index = index;
  GuiObj* p = o.parent();
  GuiObj* bar = p ? p->parent() : null;
  // The parent is a tab, which is in no list and so has no index of its own. An object in the
  // second tab of the first tab bar is stored as type GO_TABS, index 0, tab 1.
  if (p && bar && bar->type() == GO_TABS && ChildPos(*bar, p) >= 0 && !bar->children()) {
    // In a tab: the tab bar and the tab's number.
    r.parent_index = this->index(bar);
    r.parent_type = r.parent_index >= 0 ? Byte(GO_TABS) : 0;
    r.parent_tab = ChildPos(*bar, p);
  } else {
    // For the desktop or no parent at all index() gives -1 and the type becomes 0, which load
    // reads as "on the desktop". The parent is dereferenced only once it was found, so null is
    // fine here.
    r.parent_index = this->index(p);
    r.parent_type = r.parent_index >= 0 ? Byte(p->type()) : 0;
  }
}

void GuiObjs2::save(File& f) const {
  f.put(GOBJ_MAGIC, 4);
  f.cmpUIntV(VERSION);

  // The records in list order, each with the path of child positions from
  // its root, the root numbered by its first appearance.
  struct Keyed {
    GuiObjRecord     rec;
    std::vector<Int> key;
  };
  std::vector<Keyed> recs;
  Memc<GuiObj*> roots, chain;
  auto add = [&](GuiObj& o, Int type, Int i) {
    // The reference holds only until the next emplace_back, so it is not kept beyond this call.
    Keyed& k = recs.emplace_back();
    record(o, type, i, k.rec);
    Chain(&o, chain);
    Int root = -1;
    for (Int r = 0; r < roots.elms(); r++)
      if (roots[r] == chain[0]) root = r;
    if (root < 0) root = roots.elms(), roots.New() = chain[0];
    // An object that is the first child of the desktop's third child gets the key {0, 2, 0} when
    // the desktop is root 0. Its parent has {0, 2}, and a shorter key sorts before a longer one
    // that begins with it.
    k.key.push_back(root);
    for (Int l = 1; l < chain.elms(); l++) k.key.push_back(ChildPos(*chain[l - 1], chain[l]));
  };
#define MV_EDIT_GUI_RECORDS(kind, cls, member) \
  for (Int i = 0; i < member.elms(); i++) add(member[i], kind, i);
  MV_EDIT_GUI_KINDS(MV_EDIT_GUI_RECORDS)
#undef MV_EDIT_GUI_RECORDS

  // Ancestors before descendants, siblings in child order: the order of
  // compareRecords, made total (objects it leaves unordered keep the order
  // of their roots and tabs), so that a plain stable sort keeps it.
  std::vector<Int> order;
  // Positions are sorted instead of the records, which leaves recs in list order.
  for (Int i = 0; i < Int(recs.size()); i++) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](Int x, Int y) { return recs[size_t(x)].key < recs[size_t(y)].key; });

  f.putUInt(UInt(recs.size()));
  for (size_t i = 0; i < order.size(); i++) {
    const GuiObjRecord& r = recs[size_t(order[i])].rec;
    for (Char c : r.name) f.putUShort(UShort(c));
    // The two zero bytes fill the record up to offset 100, where load expects the first integer.
    f.putByte(r.type).putByte(r.parent_type).putByte(0).putByte(0);
    f.putInt(r.index).putInt(r.parent_index).putInt(r.parent_tab);
  }
// The objects' data stays in list order, unlike the records: load appends each object to its
// kind's list, and only this order gives it back the index that the records refer to.
#define MV_EDIT_GUI_DATA(kind, cls, member) \
  for (Int i = 0; i < member.elms(); i++) {  \
    f.putByte(Byte(kind));                    \
    member[i].save(f);                        \
  }
  MV_EDIT_GUI_KINDS(MV_EDIT_GUI_DATA)
#undef MV_EDIT_GUI_DATA
}

// --- reading -----------------------------------------------------------------------------------
template <typename C> static Bool Terminated(const C* text, Int n) {
  // Proves that a zero lies within the n elements, so that later reading of the text cannot run
  // past them.
  for (Int i = 0; i < n; i++)
    if (!text[i]) return true;
  return false;
}

static Int IntAt(const Byte* b) {
  Int v;
  // The bytes are copied because the buffer carries no alignment promise for an Int.
  std::memcpy(&v, b, 4);
  return v;
}

// Works in stages: header, all records, all objects, and last the names and parents. False can
// come from any stage, and objects read by then stay in the store.
Bool GuiObjs2::load(File& f) {
  // Happens before anything is checked, so data refused at the header leaves the store empty.
  del();
  Byte magic[4];
  if (!f.get(magic, 4) || std::memcmp(magic, GOBJ_MAGIC, 4)) return false;
  UInt version;
  if (!f.getUIntV(version) || version > VERSION) return false;

  // Version 0 keeps the descriptions in a pool of 8-bit texts.
  Mems<Char8> pool;
  if (version == 0) {
    UInt m;
    // The size is compared with the bytes left before any memory is reserved for it.
    if (!f.get(&m, 4) || U64(m) > U64(f.left())) return false;
    pool.setNum(Int(m));
    if (m && !f.get(pool.data(), Int(m))) return false;
  }
  UInt n;
  if (!f.get(&n, 4)) return false;
  const Int size = RECORD_BYTES[version];
  // The product needs 64 bits: 40,000,000 records of 112 bytes are 4,480,000,000, which in 32 bits
  // would wrap to 185,032,704 and could pass the test.
  if (U64(n) * U64(size) > U64(f.left())) return false;

  Memc<GuiObjRecord> recs;
  Memc<Int>          descs; // version 0: the pool offset of each description, -1 none
  for (UInt i = 0; i < n; i++) {
    // Holds the largest record of the three versions.
    Byte b[112];
    if (!f.get(b, size)) return false;
    GuiObjRecord& r = recs.New();
    if (version == 0) {
      const Char8* name = reinterpret_cast<const Char8*>(b);
      if (!Terminated(name, 24)) return false;
      for (Int c = 0; c < 24 && name[c]; c++) r.name[c] = Char8To16(name[c]);
      r.type = b[24], r.parent_type = b[25];
      r.index = IntAt(b + 28), r.parent_index = IntAt(b + 32);
      const Int desc = IntAt(b + 36);
      // -1, or a text that ends inside the pool.
      if (desc != -1 && (desc < 0 || desc >= pool.elms() || !Terminated(pool.data() + desc, pool.elms() - desc)))
        return false;
      descs.New() = desc;
    } else {
      // The low byte comes first, so the bytes 0x41 0x00 give the letter A.
      for (Int c = 0; c < GuiObj2::NAME_LENGTH; c++) r.name[c] = Char(b[2 * c] | (b[2 * c + 1] << 8));
      if (!Terminated(r.name, GuiObj2::NAME_LENGTH)) return false;
      r.type = b[96], r.parent_type = b[97];
      r.index = IntAt(b + 100), r.parent_index = IntAt(b + 104);
      // Older records have no tab number; -1 makes obj() return the tab bar itself.
      r.parent_tab = version == 2 ? IntAt(b + 108) : -1;
    }
  }

  for (UInt i = 0; i < n; i++) {
    Byte    kind;
    GuiObj* o = f.get(&kind, 1) ? New(GUI_OBJ_TYPE(kind)) : null;
    // An unknown kind ends the load, since the length of its data is not known and the next object
    // could not be found.
    if (!o) return false;
    if (!o->load(f)) {
      removeOne(*o); // not read: only whole objects stay
      return false;
    }
  }

  // Parents are set only after all objects exist: a button's window comes much later in the data
  // than the button. Going in record order attaches saved siblings in their saved child order.
  for (Int i = 0; i < recs.elms(); i++) {
    const GuiObjRecord& r = recs[i];
    // The tab is -1 because the record describes the object itself, even when that is a tab bar.
    GuiObj*             o = obj(r.type, r.index, -1);
    if (!o) return false;
    // named() cannot give null here, as obj() without a tab returns only objects held in the
    // lists.
    named(o)->setName(r.name);
    if (version == 0 && descs[i] != -1) o->desc(Str(pool.data() + descs[i]));
    if (r.parent_type) {
      GuiObj* p = obj(r.parent_type, r.parent_index, version == 2 ? r.parent_tab : -1);
      // The object itself or one below it would close a loop of parents.
      if (!p || o->contains(p)) return false;
      *p += *o;
    } else if (GuiObj* desktop = Gui.desktop()) {
      *desktop += *o;
    }
  }
  return true;
}
} // namespace MV::Edit
