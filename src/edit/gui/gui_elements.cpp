// The "Gui Objects" window: undo, creation, grid, selection, insertion,
// copying and the per-frame editing gestures.
#include <utility>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "edit/gui/gui_editor.h"
#include "edit/shell/main_menu.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "math/scalar.h"

namespace MV::Edit {
using namespace GuiEditor;

// AtLeast and ArrowKey clamp to this, in screen units.
static constexpr Flt  MIN_SIZE = 0.02f;  // no gesture makes an object smaller
static constexpr Flt  GRID_STEPS[4] = {0.002f, 0.005f, 0.01f, 0.02f};
static constexpr const char16_t* GRID_PATHS[4] = {u"GE Edit/Grid 0.002", u"GE Edit/Grid 0.005",
                                                   u"GE Edit/Grid 0.010", u"GE Edit/Grid 0.020"};

// --- undo --------------------------------------------------------------------------------------
void GuiElements::Undo::set() {
  // Must run before the edit it guards. It stores the objects together with the owner's changed
  // flag as they are now.
  valid = true;
  data.writeMem(65536);
  objs.save(data);
  changed = owner->changed;
}

void GuiElements::Undo::undo() {
  if (!valid) return;
  File now;
  now.writeMem(65536);
  // The present state is written out first because clear() below deletes the objects it consists
  // of.
  objs.save(now);
  // Deselects before the load replaces the objects, so neither sel nor a property window keeps a
  // pointer to a deleted one.
  owner->clear();
  // Writing left the position at the end of the data, so it is rewound before reading.
  data.pos(0);
  objs.load(data);
  data.swap(now);
  // The flag travels with its state. After an insert into an unchanged file the owner has true and
  // the snapshot false; undo exchanges them, and a second undo exchanges them back.
  std::swap(owner->changed, changed);
}

void GuiElements::Undo::clear() {
  valid = false;
  changed = false;
  data.del();
}

// --- creation and grid -------------------------------------------------------------------------
void GuiElements::create() {
  setGrid(0.01f);
  const Flt top = MainMenu.rect.max.y;
  Window::create(Rect(D.w() - 0.3f, top - 0.71f, D.w(), top), u"Gui Objects");
  barHeight(0.045f);
  level(202);
  Gui += *this;
  type_tabs.create(type_names, TYPES, false);
  const Vec2 c = clientSize();
  type_tabs.setRect(Rect(0.01f, -c.y + 0.01f, c.x - 0.01f, -0.01f), 0, false);
  *this += type_tabs;
}

void GuiElements::setGrid(Flt step) {
  // A negative step is stored as 0, which snap() takes as no grid.
  grid = step < 0 ? 0 : step;
  for (Int i = 0; i < 4; i++) MainMenu(GRID_PATHS[i], Equal(grid, GRID_STEPS[i]), true);
}

Vec2 GuiElements::snap(const Vec2& v) const {
  // With a grid of 0.01, (0.123, 0.456) becomes (0.12, 0.46). A grid of 0 returns v untouched, so
  // AlignRound never gets a zero step.
  return grid ? Vec2(AlignRound(v.x, grid), AlignRound(v.y, grid)) : v;
}

// --- selection ---------------------------------------------------------------------------------
void GuiElements::deselect() {
  // Every property window is unbound, not just the one of sel, and sel itself is not read here.
  for (GuiPropWin& w : prop_wins) {
    w.autoData(null);
    w.hide();
  }
  sel = null;
  obj_pos_size.toGui();
}

GuiObj* GuiElements::select(GuiObj* o) {
  deselect();
  sel = o;
  if (o) {
    if (o->type() == GO_TABS) setTabsProps(&o->asTabs());
    // prop_wins ends at GO_WINDOW. The unsigned cast also turns a negative kind into a large
    // number, so one test covers both ends of the array.
    if (UInt(o->type()) <= UInt(GO_WINDOW)) {
      GuiPropWin& w = prop_wins[o->type()];
      w.autoData(o);
      w.show();
    }
  }
  obj_pos_size.toGui();
  return sel;
}

void GuiElements::clear() {
  deselect();
  objs.del();
}

// --- inserting and copying ---------------------------------------------------------------------
static Bool EditorOrDesktop(GuiObj* o) { return o && (o == Gui.desktop() || objs.contains(o)); }

GuiObj* GuiElements::insert(GUI_OBJ_TYPE type) {
  undo.set();
  deselect();
  GuiObj* target = containerOf(Gui.msLit());
  if (!EditorOrDesktop(target)) return null;
  GuiObj* o = objs.New(type);
  if (!o) return null;
  select(o);
  *target += *o;
  // Placed at the origin of its parent, the object's screenPos() is that origin, so it must be
  // attached already. With the origin at (0.2, 0.5) and the mouse at (0.35, 0.4), the position
  // becomes (0.15, -0.1) before snapping.
  o->pos(Vec2(0, 0));
  o->pos(snap(Ms.pos() - o->screenPos()));
  changed = true;
  return o;
}

void GuiElements::copySelected() {
  undo.set();
  // Also covers an empty selection, since contains() is false for null.
  if (!objs.contains(sel)) return;
  GuiObj* src = sel;
  deselect();
  GuiObj*    target = containerOf(Gui.ms());
  const Bool at_mouse = target != null;
  // With no container under the mouse the copy joins its source's parent and, below, takes the
  // source's position.
  if (!target) target = src->parent();
  if (!EditorOrDesktop(target)) return;
  GuiObj* o = objs.New(src->type());
  o->copy(*src);
  *target += *o;
  o->pos(Vec2(0, 0));
  o->pos(at_mouse ? snap(Ms.pos() - o->screenPos()) : src->pos());
  o->size(src->size());
  // If the mouse was over the source itself, the copy now lies inside it and copyChildren returns
  // without copying anything.
  objs.copyChildren(*o, *src);
  select(o);
  changed = true;
}

// --- gestures ----------------------------------------------------------------------------------
static Vec2 AtLeast(const Vec2& v) { return Vec2(Max(v.x, MIN_SIZE), Max(v.y, MIN_SIZE)); }

static Bool PropWinHasFocus() {
  // While a property window holds the keyboard, the arrow keys belong to its fields and must not
  // move the object.
  for (GuiPropWin& w : prop_wins)
    if (Gui.kb() && w.contains(Gui.kb())) return true;
  return false;
}

// Ctrl with an arrow key: moves, or with Shift resizes, or with Alt resizes
// keeping the proportions; one undo step per change.
static void ArrowKey(GuiElements& e) {
  const Int f = Kb.f();
  if (f != KBF_LEFT && f != KBF_RIGHT && f != KBF_UP && f != KBF_DOWN) return;
  if (PropWinHasFocus()) return;
  // Not null: updateEdit calls this only after contains(sel) succeeded.
  GuiObj&    o = *e.sel;
  // Without a grid one key press counts as one pixel.
  const Vec2 step = e.grid ? Vec2(e.grid, e.grid) : D.pixelToScreenSize(Vec2(1, 1));
  const Vec2 old = o.size();
  if (Kb.alt() || Kb.shift()) {
    Vec2 s = old;
    switch (f) {
      case KBF_LEFT: s.x = Max(old.x - step.x, MIN_SIZE); break;
      case KBF_RIGHT: s.x = Max(old.x + step.x, MIN_SIZE); break;
      case KBF_DOWN: s.y = Max(old.y + step.y, MIN_SIZE); break;
      default: s.y = Max(old.y - step.y, MIN_SIZE); break;
    }
    if (Kb.alt()) {
      // The other side follows the ratio: 0.2 by 0.1 widened to 0.21 gets a height of 0.105. A
      // zero side would divide by zero, so the other side then stays as it was.
      if (f == KBF_LEFT || f == KBF_RIGHT) s.y = old.x ? old.y * s.x / old.x : old.y;
      else s.x = old.y ? old.x * s.y / old.y : old.x;
    }
    // At the minimum size a key may change nothing; returning here keeps the previous undo step
    // and the changed flag.
    if (s.x == old.x && s.y == old.y) return;
    e.undo.set();
    o.size(s);
  } else {
    Vec2 d(0, 0);
    switch (f) {
      case KBF_LEFT: d.x = -step.x; break;
      case KBF_RIGHT: d.x = step.x; break;
      case KBF_DOWN: d.y = -step.y; break;
      default: d.y = step.y; break;
    }
    e.undo.set();
    o.move(d);
  }
  e.changed = true;
}

void GuiElements::updateEdit() {
  // 1. The insert keys: a press inserts, holding sizes what was inserted.
  if (Kb.b(KB_LWIN) || Kb.b(KB_FIND)) {
    if (Kb.bp(KB_LWIN) || Kb.bp(KB_FIND)) {
      const Int    tab = type_tabs();
      GUI_OBJ_TYPE type = UInt(tab) < UInt(TYPES) ? types[tab] : GO_NONE;
      if (GuiObj* o = insert(type)) {
        drag_pos = o->pos();
        drag_size = o->size();
      }
    }
    // A failed insert has deselected, so holding the key then sizes nothing.
    if (sel) {
      drag_size.x += Ms.dc().x;
      // Screen y grows upwards, so pulling the mouse down has to add height.
      drag_size.y -= Ms.dc().y;
      drag_size = AtLeast(drag_size);
      sel->size(snap(drag_size));
    }
  } else {
    // 2. A press selects what is under the mouse.
    if (Ms.bp(0) || Ms.bp(1)) {
      GuiObj* o = editableOwner(Gui.ms());
      if (o == Gui.desktop()) o = null;
      // A press on the desktop deselects, while one on a widget outside the store, such as an
      // editor window, leaves the selection alone.
      if (!o || objs.contains(o)) {
        if (select(o)) {
          // Taken once at the press, so one undo takes back the whole drag and not a single frame
          // of it.
          if (Kb.ctrl()) undo.set();
          drag_pos = o->pos();
          drag_size = o->size();
        }
      }
    }
    // 3. Ctrl with the mouse moves (button 0) and resizes (button 1).
    if (Kb.ctrl()) {
      const Vec2 d = Ms.dc();
      if (Ms.b(0)) drag_pos += d;
      if (Ms.b(1)) {
        if (Kb.shift()) {
          // Equal movements right and left cancel out: 0.25 gives a factor of 1.25 and -0.25 gives
          // 1 / 1.25 = 0.8. The factor stays positive however far the mouse moves.
          const Flt x = d.x - d.y, f = x >= 0 ? 1 + x : 1 / (1 - x);
          drag_size *= f;
        } else {
          drag_size.x += d.x;
          drag_size.y -= d.y;
        }
        drag_size = AtLeast(drag_size);
      }
      if (objs.contains(sel)) {
        if (Ms.b(0)) {
          // Only the applied value is snapped; drag_pos keeps the exact sum. With a grid of 0.01,
          // frames of 0.003 would otherwise be rounded away one by one.
          sel->pos(snap(drag_pos));
          changed = true;
        }
        if (Ms.b(1)) {
          const Bool window = sel->type() == GO_WINDOW;
          // Read before the resize, as the children are scaled by new over old client size.
          const Vec2 old_client = window ? sel->clientSize() : Vec2(0, 0);
          Vec2       s = drag_size;
          if (grid) {
            s.x = AlignRound(drag_size.x, grid);
            const Vec2 cur = sel->size();
            // With Shift the height comes from the snapped width: a 0.3 by 0.15 object widened to
            // 0.32 becomes 0.16 high, where rounding both sides separately could bend the ratio.
            s.y = Kb.shift() ? (cur.x ? s.x * cur.y / cur.x : cur.y) : AlignRound(drag_size.y, grid);
          }
          sel->size(s);
          if (window && Kb.alt() && old_client.x && old_client.y) {
            const Vec2 c = sel->clientSize(), scale(c.x / old_client.x, c.y / old_client.y);
            for (Int i = sel->childNum(); i--;)
              if (GuiObj* child = sel->child(i)) {
                const Rect& r = child->rect;
                child->setRect(Rect(r.min.x * scale.x, r.min.y * scale.y, r.max.x * scale.x, r.max.y * scale.y));
              }
          }
          changed = true;
        }
        ArrowKey(*this);
      }
    }
  }
  // 4. The property window follows the selection.
  if (sel && UInt(sel->type()) <= UInt(GO_WINDOW)) prop_wins[sel->type()].update(sel);
}
} // namespace MV::Edit
