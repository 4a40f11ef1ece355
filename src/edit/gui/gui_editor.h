// The GUI editor (editor mode 3): the "Gui Objects" window that picks the
// kind to insert and owns the selection, the grid, the drag state and the
// one-step undo; the "Object Position Size" window; the overlay that draws
// screen proportions, the mouse position and the selection frame; the
// property window of each kind; the menus, the objects file and drops.
// Edit::GuiEditor is a group of functions and globals, not a class.
// Index: workspace · position window · overlay · property windows · editor.
#pragma once
#include "base/memx.h"
#include "edit/gui/gui_objs2.h"
#include "edit/shell/prop_win.h"
#include "gui/property.h"
#include "gui/text_ds.h"
#include "gui/window.h"
#include "gui/window_io.h"

namespace MV {
struct CMenuElm;
template <typename T> struct Node;
} // namespace MV

namespace MV::Edit {
struct SaveChangesElm;

// --- workspace -------------------------------------------------------------------
struct GuiElements : Window {
  // One snapshot of every object in the objects file form; undoing swaps
  // it with the current state, so a second undo redoes.
  struct Undo {
    Bool         valid = false;
    Bool         changed = false; // the owner's flag that belongs to the snapshot
    File         data;
    GuiElements* owner = null;

    void set();
    void undo();
    void clear(); // by New, Load and Save
  };

  Bool    changed = false;
  Vec2    drag_pos{0, 0}, drag_size{0, 0}; // followed while dragging: top-left corner, size
  Flt     grid = 0.01f;                    // 0: no grid
  Tabs    type_tabs;
  GuiObj* sel = null;
  Undo    undo;

  GuiElements() { undo.owner = this; }

  void    create();
  void    setGrid(Flt step); // and the ticks of the grid menu entries
  GuiObj* select(GuiObj* o);
  void    deselect();
  GuiObj* insert(GUI_OBJ_TYPE type); // at the mouse; null when nothing was inserted
  void    copySelected();
  void    clear(); // deselects and deletes every object
  void    updateEdit(); // the gestures, once a frame
  Vec2    snap(const Vec2& v) const;
};

// --- position window -------------------------------------------------------------
struct ObjectPosSize : Window {
  Memx<Property> props{4};
  TextDS         ts;

  void    create();
  void    toGui();
  void    fromGui();
  GuiObj& show() override; // takes an undo snapshot when it was hidden
  void    update(const GuiPC& gpc) override;
};

// --- overlay ---------------------------------------------------------------------
struct WindowGrid : Window {
  void draw(const GuiPC& gpc) override;
  void testMouse(const GuiPC&) override {} // never under the mouse
};

// --- property windows ------------------------------------------------------------
struct GuiPropWin : PropWin {};

// --- editor ----------------------------------------------------------------------
namespace GuiEditor {
constexpr Int TYPES = 14;
constexpr Int KB_FIND = 229; // the key named "Find": inserts, as "LeftWin" does

extern GuiObjs2      objs;
extern GuiElements   elements;
extern ObjectPosSize obj_pos_size;
extern WindowGrid    grid_win;
extern GuiPropWin    prop_wins[GO_WINDOW + 1]; // by GUI_OBJ_TYPE
extern Button        new_tab;
extern Str           file_name, load_name;
extern WindowIO      win_io;
extern GUI_OBJ_TYPE  types[TYPES];
extern CChar*        type_names[TYPES];

// The object a widget under the mouse belongs to (a combo box for its
// button, a region for its bars); not checked against the store.
GuiObj* editableOwner(GuiObj* o);
// The desktop, region or window that is o or holds it; null for none.
GuiObj* containerOf(GuiObj* o);

void create();
void createMenus(Node<CMenuElm>& bar);
void visible(Bool on);
void update(Bool active);
void lockDesktop();   // before the GUI's update
void unlockDesktop(); // after it
void draw();
void load(const Str& name, Bool ask);
Bool save(const Str& name); // false (with a message) when the file could not be written
void setFileName(const Str& name);
void getChanges(Memc<SaveChangesElm>& changes);
Bool drop(const Str& name);

Rect createPropWin(GuiPropWin& window, GUI_OBJ_TYPE type);
void setTabsProps(Tabs* tabs);
Str  FileNameHook(); // the edited file, for the title
void addPropRows(); // the rows of every window, the Tabs window's for no Tabs
void removeTab(Int i);
void newTab();
} // namespace GuiEditor

// Fills the GUI editor's and the two style editors' records of Edit::Editors.
void RegisterGuiEditor();
} // namespace MV::Edit
