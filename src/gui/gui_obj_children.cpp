// The child list of a container: insertion by layer, removal, the per-frame
// walks and the reordering of one child; and the parent context GuiPC.
//
// Children may add, remove or reorder siblings from inside their update, so
// the walks go by index and re-read the list after every call.
#include "graphics/display.h"
#include "gui/desktop.h"
#include "gui/gui.h"
#include "gui/gui_obj.h"

namespace MV {
// --- GuiPC ---------------------------------------------------------------------------------
GuiPC::GuiPC(const Desktop& d) {
  const Bool active = Gui.desktop() == &d;
  hidden = !active;
  disabled = !active || d.disabled();
  offset.zero();
  clip = client = d.rect;
}

GuiPC::GuiPC(const GuiPC& parent, Bool hide, Bool disable) : GuiPC(parent) {
  hidden |= hide;
  disabled |= disable;
}

// --- order ---------------------------------------------------------------------------------
// <0 when a sorts before b: by layer key, windows of one layer by level.
static Int Compare(const GuiObj& a, const GuiObj& b) {
  const Int ka = a.orderKey(), kb = b.orderKey();
  if (ka != kb) return ka < kb ? -1 : 1;
  if (ka == 1) {
    const Int la = a.sortLevel(), lb = b.sortLevel();
    return la < lb ? -1 : la > lb ? 1 : 0;
  }
  return 0;
}

// --- adding and removing -------------------------------------------------------------------
void GuiObjChildren::add(GuiObj& child, GuiObj& owner) {
  if (child.parent()) *child.parent() -= child;
  child._parent = null; // a parent that does not list it lets it go too
  // After every entry that sorts before or with it: on top of its layer.
  Int lo = 0, hi = children.elms();
  while (lo < hi) {
    const Int mid = (lo + hi) / 2;
    if (Compare(*children[mid], child) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  children.NewAt(lo) = &child;
  child._parent = &owner;
  child.parentRectChanged();
  if (!kb && child.focusable()) kb = &child;
  changed = true;
}

Bool GuiObjChildren::remove(GuiObj& child) {
  const Int i = find(&child);
  if (i < 0) return false;
  children.remove(i, true);
  child.deactivate();
  child._parent = null;
  if (kb == &child) kb = null; // never keep a pointer to a child that left
  changed = true;
  return true;
}

void GuiObjChildren::del() {
  for (Int i = children.elms() - 1; i >= 0; i--) {
    if (i >= children.elms()) continue; // a child's del took siblings with it
    children[i]->del();
  }
  children.clear();
  kb = null;
  changed = true;
}

Int GuiObjChildren::find(const GuiObj* child) const {
  for (Int i = children.elms() - 1; i >= 0; i--)
    if (children[i] == child) return i;
  return -1;
}

// --- per frame -----------------------------------------------------------------------------
void GuiObjChildren::update(const GuiPC& gpc) {
  for (Int i = 0; i < children.elms(); i++) children[i]->updated = false;
  for (;;) {
    changed = false;
    Bool restart = false;
    for (Int i = 0; i < children.elms(); i++) {
      GuiObj* c = children[i];
      if (c->updated) continue;
      c->updated = true;
      c->update(gpc);
      if (changed) {
        restart = true;
        break;
      }
    }
    if (!restart) break;
  }
}

void GuiObjChildren::draw(const GuiPC& gpc) {
  for (Int i = 0; i < children.elms(); i++) children[i]->draw(gpc);
}

GuiObj* GuiObjChildren::test(const GuiPC& gpc, const Vec2& pos) {
  for (Int i = children.elms() - 1; i >= 0; i--)
    if (GuiObj* o = children[i]->test(gpc, pos)) return o;
  return null;
}

void GuiObjChildren::testMouse(const GuiPC& gpc) {
  for (Int i = 0; i < children.elms(); i++) children[i]->testMouse(gpc);
}

// --- reordering ----------------------------------------------------------------------------
static void Swap(Memc<GuiObj*>& l, Int a, Int b) {
  GuiObj* t = l[a];
  l[a] = l[b];
  l[b] = t;
}

// Keys compare as in Compare: windows of one layer by level.
void GuiObjChildren::moveToTop(GuiObj& child) {
  const Int i = find(&child);
  if (i < 0 || children.elms() < 2) return;
  Int j = i;
  while (j + 1 < children.elms() && Compare(*children[j + 1], child) <= 0) j++;
  if (j == i) return;
  children.remove(i, true);
  children.NewAt(j) = &child;
  changed = true;
}

void GuiObjChildren::moveToBottom(GuiObj& child) {
  const Int i = find(&child);
  if (i < 0 || children.elms() < 2) return;
  Int j = i;
  while (j > 0 && Compare(*children[j - 1], child) >= 0) j--;
  if (j == i) return;
  children.remove(i, true);
  children.NewAt(j) = &child;
  changed = true;
}

Bool GuiObjChildren::moveUp(GuiObj& child) {
  const Int i = find(&child);
  if (i < 0 || children.elms() < 2 || i + 1 >= children.elms()) return false;
  if (Compare(child, *children[i + 1]) < 0) return false;
  Swap(children, i, i + 1);
  changed = true;
  return true;
}

Bool GuiObjChildren::moveDown(GuiObj& child) {
  const Int i = find(&child);
  if (i < 1 || children.elms() < 2) return false;
  if (Compare(child, *children[i - 1]) > 0) return false;
  Swap(children, i, i - 1);
  changed = true;
  return true;
}

void GuiObjChildren::sortOne(GuiObj& child) {
  Int i = find(&child);
  if (i < 0 || children.elms() < 2) return;
  const Int start = i;
  while (i > 0 && Compare(child, *children[i - 1]) < 0) {
    Swap(children, i, i - 1);
    i--;
  }
  while (i + 1 < children.elms() && Compare(*children[i + 1], child) < 0) {
    Swap(children, i, i + 1);
    i++;
  }
  if (i != start) changed = true;
}

// --- Tab navigation ------------------------------------------------------------------------
Bool GuiObjChildren::switchTab(GuiObj* from, Bool forward) {
  const Int n = children.elms(), start = find(from);
  if (n < 2 || start < 0) return false;
  for (Int step = 1; step < n; step++) {
    const Int i = ((forward ? start + step : start - step) % n + n) % n;
    GuiObj* c = children[i];
    if (!c->tabbable()) continue;
    c->activate();
    c->tabbedInto();
    return true;
  }
  return false;
}
} // namespace MV
