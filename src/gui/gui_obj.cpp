// The base operations of every widget: the slots, the walks up the tree,
// the focus chain, activation and deactivation, screen position and copy.
//
// Sections: kinds · slots · hooks · walks · focus · activation ·
// deactivation · attaching · copy.
#include "gui/gui_obj.h"

#include "application/mouse.h"
#include "application/touch.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV {
// --- kinds ---------------------------------------------------------------------------------
CChar* GuiObjTypeName(GUI_OBJ_TYPE type) {
  // Indexed by type - GO_BUTTON, so the order must follow the enum: GO_WINDOW, 19, reads the last
  // entry, 18.
  static CChar* const names[] = {u"Button",   u"CheckBox",    u"ComboBox", u"Context Menu", u"Custom",   u"Desktop",
                                 u"Image",    u"List",        u"Menu",     u"ProgressBar",  u"Region",   u"SlideBar",
                                 u"Slider",   u"Tabs",        u"Text",     u"TextBox",      u"TextLine", u"Viewport",
                                 u"Window"};
  return type >= GO_BUTTON && type <= GO_WINDOW ? names[type - GO_BUTTON] : null;
}

// --- slots ---------------------------------------------------------------------------------
void GuiObj::resetBase() {
  rect.zero();
  tag = null;
  _hidden = _disabled = updated = false;
  _type = GO_NONE;
  _desc.del();
  _parent = null;
}

GuiObj& GuiObj::del() {
  // Must come before unlinking, because deactivate uses the parent links to find the records to
  // clear and the parent to hand them to.
  deactivate();
  if (_parent) *_parent -= *this;
  // A parent that does not list it (a tab bar's own) still lets it go.
  _parent = null;
  resetBase();
  return *this;
}

// The call is qualified because the derived part is already destroyed here; a widget that needs
// its own del to run calls it from its own destructor.
GuiObj::~GuiObj() { GuiObj::del(); }

GuiObj& GuiObj::hide() {
  if (!_hidden) {
    // Set before deactivate, so a nested hide from there finds the flag already on and stops.
    _hidden = true;
    deactivate();
  }
  return *this;
}

GuiObj& GuiObj::show() {
  _hidden = false;
  return *this;
}

GuiObj& GuiObj::desc(const Str& text) {
  _desc = text;
  return *this;
}

GuiObj& GuiObj::setRect(const Rect& r) {
  rect = r;
  for (Int i = childNum() - 1; i >= 0; i--)
    if (GuiObj* c = child(i)) c->parentRectChanged();
  return *this;
}

GuiObj& GuiObj::move(const Vec2& delta) {
  rect.min += delta;
  rect.max += delta;
  return *this;
}

GuiObj& GuiObj::resize(const Vec2& delta) {
  Rect r = rect;
  r.max.x = Max(r.max.x + delta.x, r.min.x);
  // The bottom edge is min.y, so a positive delta.y lowers it. With y from -0.3 to 0, a delta of
  // 0.1 gives -0.4, while -0.5 would give 0.2 and is held at 0.
  r.min.y = Min(r.min.y - delta.y, r.max.y);
  return setRect(r);
}

GuiObj& GuiObj::pos(const Vec2& p) { return move(p - pos()); }

GuiObj& GuiObj::size(const Vec2& s) {
  Rect r = rect;
  r.max.x = r.min.x + Max(s.x, 0.0f);
  r.min.y = r.max.y - Max(s.y, 0.0f);
  return setRect(r);
}

GuiObj* GuiObj::test(const GuiPC& gpc, const Vec2& p) {
  if (_hidden || gpc.hidden) return null;
  Rect r(rect.min + gpc.offset, rect.max + gpc.offset);
  // Only the part inside the container's clip can be hit, so areas scrolled or cut out of view do
  // not react.
  r &= gpc.clip;
  return Cuts(p, r) ? this : null;
}

void GuiObj::testMouse(const GuiPC& gpc) {
  if (GuiObj* r = test(gpc, Ms.pos())) Gui.msLit(r);
}

// --- hooks ---------------------------------------------------------------------------------
Int GuiObj::childNum() {
  GuiObjChildren* c = children();
  return c ? c->elms() : 0;
}

GuiObj* GuiObj::child(Int i) {
  GuiObjChildren* c = children();
  // The unsigned cast turns a negative index into a huge one, so a single comparison rejects both
  // ends.
  return c && UInt(i) < UInt(c->elms()) ? (*c)[i] : null;
}

GuiObj** GuiObj::kbSlot() {
  GuiObjChildren* c = children();
  return c ? &c->kb : null;
}

void GuiObj::kbSlotReset() {
  if (GuiObj** k = kbSlot()) *k = null;
}

GuiObj* GuiObj::kbNext() {
  GuiObj** k = kbSlot();
  return k ? *k : null;
}

Bool GuiObj::focusable() const {
  switch (_type) {
    case GO_BUTTON:
    case GO_CHECKBOX:
    case GO_COMBOBOX:
    case GO_CUSTOM:
    case GO_SLIDEBAR:
    case GO_SLIDER:
    case GO_CMENU:
    case GO_MENU:
    case GO_REGION:
    case GO_TABS:
    case GO_TEXTBOX:
    case GO_TEXTLINE:
    case GO_VIEWPORT:
    case GO_WINDOW: return !_hidden && !_disabled;
    case GO_LIST: return true; // even hidden or disabled
    default: return false;
  }
}

Bool GuiObj::tabbable() const {
  if (!focusable()) return false;
  switch (_type) {
    case GO_BUTTON: return Gui.kbLit.a != 0;
    // A button takes part in Tab navigation only while the focus frame has some alpha, since
    // drawKbLit draws nothing otherwise.
    case GO_TABS:
    case GO_VIEWPORT:
    case GO_WINDOW: return false;
    default: return true;
  }
}

Vec2 GuiObj::clientOffset() const {
  switch (_type) {
    case GO_DESKTOP:
    // A tab bar and its tabs add nothing, so objects on a tab are placed relative to what
    // surrounds the bar. A child at (0.1, -0.2) in a bar whose container adds (0.5, 0.8) is on
    // screen at (0.6, 0.6), wherever the bar is.
    case GO_TABS: return Vec2(0, 0);
    case GO_BUTTON:
      if (Is(_parent, GO_TABS)) return Vec2(0, 0); // a tab
      break;
    default: break;
  }
  return pos();
}

Bool GuiObj::regionExtent(Flt& right, Flt& down) const {
  if (_type < GO_BUTTON || _type > GO_WINDOW || _type == GO_CMENU || _type == GO_DESKTOP || _type == GO_TEXTBOX)
    return false;
  right = rect.max.x;
  // Turned into a positive depth below the region's top: a bottom edge at -0.7 reaches 0.7 down.
  down = -rect.min.y;
  return true;
}

void GuiObj::attach(GuiObj& child) {
  if (GuiObjChildren* c = children()) c->add(child, *this);
}

void GuiObj::detach(GuiObj& child) {
  if (GuiObjChildren* c = children()) c->remove(child);
}

void GuiObj::toolTip(Str& text, Bool& immediate) const {
  text = _desc;
  immediate = false;
}

// --- walks ---------------------------------------------------------------------------------
GuiObj* GuiObj::walkUp() const {
  // Going through the opener makes a context menu count as part of the widget that opened it,
  // which contains and first rely on. Without an opener the plain parent is used.
  if (_type == GO_CMENU)
    if (GuiObj* o = menuOwner()) return o;
  return _parent;
}

Int GuiObj::orderKey() const { return _type == GO_WINDOW ? 1 : _type == GO_CMENU ? 2 : 0; }

GuiObj& GuiObj::visibleActivate(Bool on) {
  if (!on) return hide();
  // An object already shown is left alone: it is neither focused nor raised again.
  return _hidden ? activate() : *this;
}

Bool GuiObj::contains(const GuiObj* o) const {
  for (; o; o = o->walkUp())
    if (o == this) return true;
  return false;
}

Vec2 GuiObj::screenPos() const {
  Vec2 p = pos();
  // Uses the parent links, not walkUp, because rect is relative to the parent and a menu's opener
  // has no say in its position.
  for (const GuiObj* a = _parent; a; a = a->_parent) p += a->clientOffset();
  return p;
}

GuiObj* GuiObj::container() const {
  for (GuiObj* o = walkUp(); o; o = o->walkUp())
    if (o->_type == GO_DESKTOP || o->_type == GO_REGION || o->_type == GO_WINDOW) return o;
  return null;
}

GuiObj* GuiObj::kbContainer() const {
  for (GuiObj* o = _parent; o; o = o->_parent)
    if (o->kbSlot()) return o;
  return null;
}

GuiObj* GuiObj::first(GUI_OBJ_TYPE kind) {
  for (GuiObj* o = this; o; o = o->walkUp())
    if (o->_type == kind) return o;
  return null;
}

GuiObj* GuiObj::outermost(GUI_OBJ_TYPE kind) {
  GuiObj* found = null;
  for (GuiObj* o = this; o; o = o->walkUp())
    if (o->_type == kind) found = o;
  return found;
}

Int GuiObj::orderDelta(const GuiObj& other) const {
  if (_parent != other._parent || !_parent) return 0;
  GuiObjChildren* c = _parent->children();
  if (!c) return 0;
  const Int a = c->find(this), b = c->find(&other);
  // Positive when this object is drawn later, so above the other: indices 4 and 1 give 3. Zero
  // also stands for no common list.
  return a >= 0 && b >= 0 ? a - b : 0;
}

// --- ordering inside the parent ------------------------------------------------------------
static GuiObjChildren* ParentList(const GuiObj& o) { return o.parent() ? o.parent()->children() : null; }

GuiObj& GuiObj::moveToTop() {
  if (GuiObjChildren* c = ParentList(*this)) c->moveToTop(*this);
  return *this;
}
GuiObj& GuiObj::moveToBottom() {
  if (GuiObjChildren* c = ParentList(*this)) c->moveToBottom(*this);
  return *this;
}
Bool GuiObj::moveUp() {
  GuiObjChildren* c = ParentList(*this);
  return c && c->moveUp(*this);
}
Bool GuiObj::moveDown() {
  GuiObjChildren* c = ParentList(*this);
  return c && c->moveDown(*this);
}

// --- focus ---------------------------------------------------------------------------------
GuiObj& GuiObj::kbSet() {
  // Focusing the desktop itself means that none of its children holds the focus.
  if (_type == GO_DESKTOP)
    if (GuiObj** k = kbSlot()) *k = null;
  // Climbs from this object, making each focus container remember the child that leads here. The
  // chain can then be followed downwards again from the desktop.
  for (GuiObj* o = this;;) {
    if (o->_hidden) return *this; // recorded up to the hidden one; the manager's focus stays
    GuiObj* c = o->kbContainer();
    if (!c) break;
    // A focusable o is recorded itself. A button with a child list, which is a tab, passes on the
    // child focused inside it when it cannot hold the focus; anything else empties the slot.
    GuiObj** slot = c->kbSlot();
    *slot = o->focusable() ? o : o->children() && o->_type == GO_BUTTON ? o->kbNext() : null;
    o = c;
  }
  // The manager's focus: down the chain from the active desktop.
  for (GuiObj* k = Gui.desktop(); k; k = k->kbNext()) Gui.kb(k);
  return *this;
}

// --- activation ----------------------------------------------------------------------------
GuiObj& GuiObj::activate() {
  // Context menus that do not hold this object close.
  for (GuiObj* c = Gui.cmenu(); Is(c, GO_CMENU);) {
    // contains climbs through openers, so a menu stays open while something opened from it is
    // activated.
    if (c->contains(this)) break;
    c->hide();
    c = c->_parent;
  }
  // Has to be set before kbSet, which follows the focus chain down from Gui.desktop().
  if (_type == GO_DESKTOP) Gui._desktop = this;
  show();
  kbSet();
  for (GuiObj* o = this; o; o = o->_parent)
    if (o->_type == GO_WINDOW && ParentList(*o)) o->moveToTop();
  // Below a hidden ancestor the flags, focus slots and window order are already updated, but the
  // manager's current menu and window stay as they were.
  for (GuiObj* o = this; o; o = o->_parent)
    if (o->_hidden) return *this;
  GuiObj* cmenu = null;
  for (GuiObj* o = this; o; o = o->_parent)
    if (o->_type == GO_CMENU) {
      cmenu = o;
      break;
    }
  Gui._cmenu = cmenu;
  // first also climbs through openers, so activating a context menu keeps the window of its opener
  // current.
  Gui._window = first(GO_WINDOW);
  // Cleared first because the loop below runs only while it is null. It ends at the nearest
  // enclosing window with a menu bar, so an inner window without one uses the bar of the window
  // around it.
  Gui.menuWindow = null;
  for (GuiObj* o = this; o && !Gui.menuWindow; o = o->_parent)
    if (o->_type == GO_WINDOW)
      for (Int i = o->childNum() - 1; i >= 0; i--)
        if (Is(o->child(i), GO_MENU)) {
          Gui.menuWindow = o;
          break;
        }
  return *this;
}

// --- deactivation --------------------------------------------------------------------------
// o is this object or one of its descendants (the walk from o meets this).
static Bool Under(const GuiObj* o, const GuiObj& self) { return o && self.contains(o); }

// Closes the menus opened from here first, then moves or clears the manager's records. The links
// upwards must still be intact, since a record is matched by climbing from it to this object.
GuiObj& GuiObj::deactivate() {
  for (GuiObj* c = Gui.cmenu(); Is(c, GO_CMENU) && contains(c);) {
    // c may be this object. The base hide sets its flag before calling deactivate, so the second
    // visit hides nothing and the recursion ends.
    c->hide();
    c = c->_parent;
  }
  if (GuiObj* c = kbContainer()) {
    GuiObj** slot = c->kbSlot();
    // Goes through the hook rather than writing null, so that a container can choose another focus
    // holder.
    if (*slot == this) c->kbSlotReset();
  }
  if (Gui._desktop == this) Gui._desktop = null;
  GuiObj* parent_cmenu = null;
  for (GuiObj* o = _parent; o; o = o->_parent)
    if (o->_type == GO_CMENU) {
      parent_cmenu = o;
      break;
    }
  GuiObj* parent_window = _parent ? _parent->first(GO_WINDOW) : null;
  // Menu and window records fall back to the nearest one above this object, or to null when there
  // is none.
  if (Under(Gui._cmenu, *this)) Gui._cmenu = parent_cmenu;
  if (Under(Gui._window, *this)) Gui._window = parent_window;
  if (Under(Gui.windowLit, *this)) Gui.windowLit = parent_window;
  if (Under(Gui.menuWindow, *this)) Gui.menuWindow = null;
  // The focus and the lit object pass to the parent, while the _ms and _wheel records are dropped,
  // as the parent should not inherit them.
  if (Under(Gui._kb, *this)) Gui._kb = _parent;
  if (Under(Gui._ms, *this)) Gui._ms = null;
  if (Under(Gui._msLit, *this)) Gui._msLit = _parent;
  if (Under(Gui._wheel, *this)) Gui._wheel = null;
  // The tool tip's object too, so it is never drawn after the object went.
  if (Under(Gui.descObj, *this)) Gui.descObj = null, Gui.descTime = 0;
  for (Int i = Touches.elms() - 1; i >= 0; i--)
    if (Touches[i]._guiObj == this) Touches[i]._guiObj = null;
  return *this;
}

// --- attaching -----------------------------------------------------------------------------
GuiObj& GuiObj::operator+=(GuiObj& child) {
  // Ignored without an error: an empty child, the object itself, a parent without a child list,
  // and an ancestor of this object, which would close the parent links into a loop and leave the
  // upward walks without an end.
  if (child._type == GO_NONE || &child == this || child.contains(this) || !children()) return *this;
  attach(child);
  return *this;
}

GuiObj& GuiObj::operator-=(GuiObj& child) {
  detach(child);
  return *this;
}

// --- copy ----------------------------------------------------------------------------------
Bool GuiObj::copyWanted(const GuiObj& src) {
  // Copying onto itself must stop here, because a create-from-copy starts by resetting the target
  // and would wipe its own source.
  if (&src == this) return false;
  if (!src.type()) {
    del();
    return false;
  }
  return true;
}

void GuiObj::copyBase(const GuiObj& src) {
  // Fields are written directly, so no child is told of the new rect and a copied hidden flag runs
  // no deactivation. The parent is not copied.
  rect = src.rect;
  tag = src.tag;
  _desc = src._desc;
  _hidden = src._hidden;
  _disabled = src._disabled;
}

GuiObj& GuiObj::copy(const GuiObj& src) {
  // Equal kinds are required because copyCreate casts src to its own class without checking.
  if (&src == this || src._type != _type) return *this;
  switch (_type) {
    case GO_BUTTON:
    case GO_COMBOBOX:
    case GO_IMAGE:
    case GO_PROGRESS:
    case GO_REGION:
    case GO_SLIDEBAR:
    case GO_SLIDER:
    case GO_TEXT:
    case GO_TEXTLINE:
    // A new kind that copies needs both an entry in this list and its own copyCreate, since the
    // base version does nothing.
    case GO_WINDOW: copyCreate(src); break;
    default: break;
  }
  return *this;
}
} // namespace MV
