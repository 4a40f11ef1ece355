// The GUI editor as the shell sees it: creation, menus and their commands,
// visibility, the per-frame hooks, the objects file (New, Load, Save, the
// save-changes list) and dropped files.
// Index: globals · owner · creation · menus · commands · frame · files ·
// drops · hooks.
#include "edit/gui/gui_editor.h"

#include "application/kb_codes.h"
#include "application/kbsc.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/app.h"
#include "base/path.h"
#include "base/time.h"
#include "edit/gui/style_editors.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/element_files.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/save_changes.h"
#include "file/data_path.h"
#include "file/fs.h"
#include "file/fs_copy.h"
#include "file/fs_sys.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "gui/cmenu.h"
#include "gui/gui.h"

namespace MV::Edit {
namespace GuiEditor {
// --- globals -----------------------------------------------------------------------------------
GuiObjs2      objs;
GuiElements   elements;
ObjectPosSize obj_pos_size;
WindowGrid    grid_win;
// Indexed by object type, GO_WINDOW being the last with a window; types are checked against it
// before indexing.
GuiPropWin    prop_wins[GO_WINDOW + 1];
Button        new_tab;
// file_name is the open file's full path, empty for a new set. load_name keeps the requested file
// while the save-changes dialog waits for an answer.
Str           file_name, load_name;
WindowIO      win_io;
// The object types that can be inserted and, at the same index, their names; both are filled by
// create.
GUI_OBJ_TYPE  types[TYPES];
CChar*        type_names[TYPES];


// --- owner -------------------------------------------------------------------------------------
GuiObj* editableOwner(GuiObj* o) {
  // Maps an inner part to the object the user edits. The order of the two steps matters: a button
  // inside a region's slide bar first becomes the slide bar, and only then is that recognised as
  // part of the region.
  if (!o) return null;
  if (GuiObj* p = o->parent(); p && o->type() == GO_BUTTON &&
                               (p->type() == GO_COMBOBOX || p->type() == GO_SLIDEBAR || p->type() == GO_TABS))
    o = p;
  if (GuiObj* p = o->parent(); p && p->type() == GO_REGION) {
    Region& r = p->asRegion();
    if (o == &r.corner || o == &r.slidebar[0] || o == &r.slidebar[1]) o = p;
  }
  return o;
}

GuiObj* containerOf(GuiObj* o) {
  if (!o) return null;
  // Desktop, regions and windows hold objects themselves; for the rest the answer is what
  // container gives.
  const GUI_OBJ_TYPE t = o->type();
  return t == GO_DESKTOP || t == GO_REGION || t == GO_WINDOW ? o : o->container();
}

// --- creation ----------------------------------------------------------------------------------
static void LoadCall(Str name, Ptr) { load(name, false); }
static void SaveCall(Str name, Ptr) { save(name); }

void create() {
  // A fresh start: the editor may be created again in one run.
  elements.sel = null;
  // The selection is dropped first, so that elements.sel never points to a deleted object.
  objs.del();
  elements.changed = false;
  elements.undo.clear();
  file_name.clear();
  load_name.clear();
  // 1.
  const GUI_OBJ_TYPE t[TYPES] = {GO_BUTTON, GO_CHECKBOX, GO_COMBOBOX, GO_CUSTOM, GO_IMAGE, GO_PROGRESS, GO_REGION,
                                 GO_SLIDEBAR, GO_SLIDER, GO_TABS, GO_TEXT, GO_TEXTLINE, GO_VIEWPORT, GO_WINDOW};
  for (Int i = 0; i < TYPES; i++) types[i] = t[i], type_names[i] = GuiObjTypeName(t[i]);
  // 2.
  addPropRows();
  // 3.
  elements.create();
  obj_pos_size.create();
  // 4. (the Tabs window was built with its rows)
  for (Int i = TYPES; i--;)
    if (types[i] != GO_TABS) createPropWin(prop_wins[types[i]], types[i]);
  // 5.
  win_io.create(u"gobj", S, DataPath(), LoadCall, SaveCall, null);
  win_io.level(203);
  // 6.
  grid_win.create(Str());
  grid_win.level(201);
  Gui += grid_win;
  // Comes last because it shows or hides the windows created above.
  visible(Mode() == MODE_GUI);
}

// --- menus -------------------------------------------------------------------------------------
static void GridToggle(Flt v) { elements.setGrid(Equal(elements.grid, v) ? 0 : v); }
// Choosing the step that is already set turns the grid off: with 0.002 active, GridToggle passes
// 0, otherwise 0.002.
static void Grid0() { GridToggle(0.002f); }
static void Grid1() { GridToggle(0.005f); }
static void Grid2() { GridToggle(0.01f); }
static void Grid3() { GridToggle(0.02f); }

// Runs at once when nothing is unsaved, or as the dialog's callback. A refusal leaves the objects,
// the name and the undo steps untouched.
static void NewContinue(Bool go_on, Ptr) {
  if (!go_on) return;
  elements.clear();
  setFileName(Str());
  elements.undo.clear();
  elements.changed = false;
}
static void NewCmd() {
  Memc<SaveChangesElm> changes;
  getChanges(changes);
  if (changes.elms()) SaveChangesDialog.set(changes, NewContinue);
  else NewContinue(true, null);
}
static void SaveCmd() { win_io.save(); }
// The question about unsaved changes is settled before the file window opens, which is why
// LoadCall loads without asking again.
static void LoadContinue(Bool go_on, Ptr) {
  if (go_on) win_io.load();
}
static void LoadCmd() {
  Memc<SaveChangesElm> changes;
  getChanges(changes);
  if (changes.elms()) SaveChangesDialog.set(changes, LoadContinue);
  else LoadContinue(true, null);
}
static void UndoCmd() { elements.undo.undo(); }

// Inserts nothing itself, it only tells the user what is missing. A tab index of -1 becomes huge
// in the unsigned compare and counts as no type chosen.
static void InsertCmd() {
  const Int tab = elements.type_tabs();
  if (UInt(tab) >= UInt(TYPES)) {
    Gui.msgBox(u"Error", u"No Gui Object Type selected.");
    return;
  }
  GuiObj* c = containerOf(Gui.ms());
  if (c && (c == Gui.desktop() || objs.contains(c))) return; // the shortcut key inserts there
  Gui.msgBox(u"Error", u"Use the keyboard shortcut to insert the object on the desktop.");
}

static void DeleteCmd() {
  // The undo state has to be taken while the object is still in the set.
  elements.undo.set();
  GuiObj* o = elements.sel;
  // The pointer is copied and the object deselected before removal, so that the selection does not
  // outlive it. Without a selection the object under the mouse is deleted, if it is one of the
  // edited ones.
  elements.deselect();
  if (!o) {
    o = editableOwner(Gui.ms());
    if (!objs.contains(o)) return;
  }
  objs.remove(o);
  elements.changed = true;
}

static void MoveCmd(Bool up) {
  elements.undo.set();
  // Without a selection the edited object under the mouse is selected first, so repeated moves
  // keep acting on the same object even when the mouse has left it.
  if (!elements.sel) {
    GuiObj* o = editableOwner(Gui.ms());
    if (objs.contains(o)) elements.select(o);
  }
  if (GuiObj* s = elements.sel) {
    if (up) s->moveUp();
    else s->moveDown();
    elements.changed = true;
  }
}
static void MoveUpCmd() { MoveCmd(true); }
static void MoveDownCmd() { MoveCmd(false); }
static void CopyCmd() { elements.copySelected(); }
static void PosSizeCmd() {
  if (obj_pos_size.hidden()) obj_pos_size.show();
  else obj_pos_size.hide();
}

// Keeps the width; the height follows the image's proportions.
static void FitImageAspect(GuiObj& o, const Image* image) {
  // A missing image, or one with a zero side, would lead to a division by zero below.
  if (!image || !image->x() || !image->y()) return;
  const Flt w = o.size().x;
  // For a width of 0.4 and an image of 512 by 256 the ratio is 2 and the height becomes 0.2.
  o.size(Vec2(w, w / (Flt(image->x()) / Flt(image->y()))));
}

static void ResetAspectCmd() {
  elements.undo.set();
  GuiObj* s = elements.sel;
  if (!objs.contains(s)) return;
  // Buttons without an image and other object types go to the return at the end, so they do not
  // mark the set as changed.
  if (s->type() == GO_BUTTON && s->asButton().image) FitImageAspect(*s, s->asButton().image());
  else if (s->type() == GO_IMAGE && s->asImage().image) FitImageAspect(*s, s->asImage().image());
  else return;
  elements.changed = true;
}

static CChar* const SET_PARENT_HELP = u"In order to assign object to parent:\n-Select Object\n-Move mouse cursor "
                                      u"over parent\n-Press keyboard shortcut for assigning the parent";

// Whether an object moved between a Tabs' parent and one of its tabs, or
// between two tabs of one Tabs.
static Bool WithinTabs(GuiObj* from, GuiObj* to) {
  // Answers the Tabs a tab belongs to, and null for anything whose parent is not a Tabs.
  auto tabsOf = [](GuiObj* p) -> GuiObj* {
    GuiObj* bar = p ? p->parent() : null;
    return bar && bar->type() == GO_TABS && !bar->children() ? bar : null;
  };
  // Two tabs must share one Tabs. With a single tab, the other object must be the parent of that
  // tab's Tabs.
  GuiObj *a = tabsOf(from), *b = tabsOf(to);
  if (a && b) return a == b;
  if (a) return a->parent() == to;
  if (b) return b->parent() == from;
  return false;
}

static void SetParentCmd() {
  elements.undo.set();
  GuiObj* s = elements.sel;
  if (!objs.contains(s)) {
    Gui.msgBox(u"Message", SET_PARENT_HELP);
    return;
  }
  // lit is the exact part under the mouse, such as one tab, while owner is the whole edited object
  // around it. Both are kept because either may become the parent.
  GuiObj* lit = Gui.msLit();
  GuiObj* owner = editableOwner(lit);
  // Only an edited object or the desktop itself may become the parent, which keeps objects out of
  // the editor's own windows.
  if (!objs.contains(owner) && !(lit && lit == Gui.desktop())) {
    Gui.msgBox(u"Message", SET_PARENT_HELP);
    return;
  }
  elements.changed = true;
  GuiObj* old = s->parent();
  *lit += *s;
  // When the exact part under the mouse did not take the object, the edited object around it is
  // tried.
  if (s->parent() != lit && owner) *owner += *s;
  // An object whose parent did not change keeps its place, and so does one moved within a Tabs.
  if (s->parent() == old || WithinTabs(old, s->parent())) return;
  // At position 0 the object's screen position is its new parent's origin, which the next line
  // subtracts from the mouse. With the mouse at 0.5 and the origin at 0.2 the object goes to 0.3,
  // under the cursor.
  s->pos(Vec2(0, 0));
  s->pos(Ms.pos() - s->screenPos());
}

static CChar* const PROPORTIONS_HELP =
    u"Display different screen proportions where:\nPurple : X Range    -1 .. 1   , Aspect Ratio  1:1\nBlue   : X Range "
    u"-1.25 .. 1.25, Aspect Ratio 5:4 (1280x1024)\nGreen : X Range -1.33 .. 1.33, Aspect Ratio 4:3 (1024x768)\nRed   : "
    u"X Range -1.60 .. 1.60, Aspect Ratio 16:10 (1680x1050)\nCyan  : X Range -1.77 .. 1.77, Aspect Ratio 16:9 "
    u"(1920x1080)";

// The shortcut's text at the end of the tool tip.
static void Shortcut(CMenuElm& e, const KbSc& k) {
  e.kbsc(k);
  // Appends to the description present at this moment, so a help text must be set before this
  // call, as Set Parent does. The line break is added only when there is such a text.
  e.desc(Str(e.desc().is() ? e.desc() + u"\n" : Str()) + u"Keyboard Shortcut: " + k.asText());
}

void createMenus(Node<CMenuElm>& bar) {
  {
    Node<CMenuElm>& m = bar.New();
    // The menu is known by its "GE" name, which visible uses to switch it, while the bar shows the
    // short one.
    m.create(u"GE File").display(u"File");
    (m += u"New").create(u"New", NewCmd);
    Shortcut((m += u"Save").create(u"Save", SaveCmd), KbSc(KB_F2));
    Shortcut((m += u"Load").create(u"Load", LoadCmd), KbSc(KB_F3));
  }
  {
    Node<CMenuElm>& m = bar.New();
    m.create(u"GE Edit").display(u"Edit");
    Shortcut((m += u"Undo").create(u"Undo", UndoCmd), KbSc(KB_U, KBSC_CTRL));
    m += Str();
    (m += u"Grid 0.002").create(u"Grid 0.002", Grid0);
    (m += u"Grid 0.005").create(u"Grid 0.005", Grid1);
    (m += u"Grid 0.010").create(u"Grid 0.010", Grid2);
    (m += u"Grid 0.020").create(u"Grid 0.020", Grid3);
    m += Str();
    CMenuElm& ins = (m += u"Insert Object").create(u"Insert Object", InsertCmd);
    Shortcut(ins, KbSc(KB_LWIN));
    // A second key for the same command. The tool tip does not name it; lockDesktop and
    // EditKeysHeld test it beside the Windows key.
    ins.kbsc2(KbSc(KB_BUTTON(KB_FIND)));
    Shortcut((m += u"Delete Object").create(u"Delete Object", DeleteCmd), KbSc(KB_DEL, KBSC_CTRL));
    m += Str();
    Shortcut((m += u"Move Object Up").create(u"Move Object Up", MoveUpCmd), KbSc(KBF_PGUP, KBSC_CTRL));
    Shortcut((m += u"Move Object Down").create(u"Move Object Down", MoveDownCmd), KbSc(KBF_PGDN, KBSC_CTRL));
    m += Str();
    Shortcut((m += u"Copy Selected").create(u"Copy Selected", CopyCmd), KbSc(KB_D, KBSC_CTRL));
    Shortcut((m += u"Object Position Size").create(u"Object Position Size", PosSizeCmd), KbSc(KB_S, KBSC_CTRL));
    Shortcut((m += u"Reset Image Aspect Ratio").create(u"Reset Image Aspect Ratio", ResetAspectCmd),
             KbSc(KB_R, KBSC_CTRL));
    Shortcut((m += u"Set Parent").create(u"Set Parent", SetParentCmd).desc(SET_PARENT_HELP), KbSc(KB_P, KBSC_CTRL));
  }
  {
    Node<CMenuElm>& m = bar.New();
    m.create(u"GE View").display(u"View");
    (m += u"Screen Proportions").create(u"Screen Proportions").flag(CMENU_TOGGLE).desc(PROPORTIONS_HELP);
  }
}

// --- frame -------------------------------------------------------------------------------------
void visible(Bool on) {
  // These names must match the ones createMenus gives the menus.
  for (CChar* menu : {u"GE File", u"GE Edit", u"GE View"}) MainMenu.setCommand(menu, on);
  elements.visible(on);
  objs.visible(on);
  if (on) {
    grid_win.show();
    // Only the selected object's property window comes back. The type is checked first because it
    // is used as an index into prop_wins.
    if (elements.sel && UInt(elements.sel->type()) <= UInt(GO_WINDOW)) prop_wins[elements.sel->type()].show();
  } else {
    grid_win.hide();
    obj_pos_size.hide();
    // All are hidden, whichever object is selected.
    for (GuiPropWin& w : prop_wins) w.hide();
  }
}

void update(Bool active) {
  if (!active) return;
  // While the application is in the background editing stops and each frame waits instead, so that
  // the loop does not use the processor for nothing.
  if (App.active()) elements.updateEdit();
  else Time.wait(10);
}

static Bool EditKeysHeld() { return Kb.ctrl() || Kb.win() || Kb.b(KB_FIND); }

void lockDesktop() {
  GuiObj* desktop = Gui.desktop();
  if (Mode() != MODE_GUI || !desktop) return;
  // The release counts too: a button fires when the mouse is released over
  // it, which would press it at the end of every Ctrl-click.
  const Bool mouse = Ms.b(0) || Ms.b(1) || Ms.br(0) || Ms.br(1);
  // The Windows and Find keys lock the desktop by themselves. Ctrl locks it only during a click on
  // an edited object, so Ctrl with the keyboard alone leaves the desktop enabled.
  const Bool lock = Kb.win() || Kb.b(KB_FIND) || (Kb.ctrl() && mouse && objs.contains(editableOwner(Gui.ms())));
  desktop->disabled(lock);
}

void unlockDesktop() {
  // Does not test the mode, so a desktop locked just before a mode change is enabled again as
  // well.
  if (GuiObj* desktop = Gui.desktop()) desktop->disabled(false);
}

void draw() {
  if (Mode() == MODE_GUI) {
    D.clear(GREY);
    // The orange text rectangles show that an editing key is held.
    Gui.textRectColor = EditKeysHeld() ? ORANGE : TRANSPARENT;
  } else {
    // The colour belongs to the whole Gui, so the other modes must reset it or the last value set
    // here would stay.
    Gui.textRectColor = Color(0, 0, 0, 0);
  }
}

// --- files -------------------------------------------------------------------------------------
static void LoadAsked(Bool go_on, Ptr) {
  if (go_on) load(load_name, false);
}

void load(const Str& name, Bool ask) {
  // 1.
  if (ask) {
    Memc<SaveChangesElm> changes;
    getChanges(changes);
    if (changes.elms()) {
      // The dialog answers later through LoadAsked, which receives no file name, so the name is
      // kept here. Nothing has been cleared yet, and a refusal keeps the current objects.
      load_name = name;
      SaveChangesDialog.set(changes, LoadAsked);
      return;
    }
  }
  // 2.
  elements.clear();
  // The old set's unsaved state and undo steps end with it; they must not apply to the objects
  // read next.
  elements.changed = false;
  elements.undo.clear();
  // 3. A damaged file keeps what was read before the damage; the user is told.
  File f;
  if (f.readTry(name) && !objs.load(f))
    Gui.msgBox(u"Error", Str(u"\"") + name + u"\" is not a valid Gui Objects file; only a part of it was loaded.");
  // 4.
  Mode(MODE_GUI);
  setFileName(name);
}

Bool save(const Str& name) {
  // Through a temporary file and a rename: a failed write leaves the old
  // file, the name and the unsaved state as they were.
  File f;
  f.writeMem(65536);
  objs.save(f);
  // Writing left the position at the end; the copy has to start from the beginning.
  f.pos(0);
  if (!SafeOverwrite(f, name, null, u"@new")) {
    Gui.msgBox(u"Error", Str(u"Can't save \"") + name + u"\"");
    return false;
  }
  // Reached only after a successful write. Undo steps do not reach back past a save.
  elements.undo.clear();
  setFileName(name);
  elements.changed = false;
  return true;
}

void setFileName(const Str& name) {
  file_name = MakeFullDataPath(name);
  // The file window follows to the file's folder only when the name is a full system path;
  // otherwise it keeps the folder it has.
  if (file_name.is() && FullSysPath(file_name)) win_io.path(S, GetPath(file_name));
  win_io.name.set(GetExtNot(GetBase(file_name)), true);
  // Follows the assignment of file_name, which the shell reads through FileNameHook.
  SetTitle();
}

static Bool SaveElm(SaveChangesElm&) {
  // Without a name the save window is opened and the answer is false, since nothing has been
  // written when this returns.
  if (!file_name.is()) {
    win_io.save();
    return false;
  }
  return save(file_name);
}

void getChanges(Memc<SaveChangesElm>& changes) {
  // Adds one entry at most; callers take an empty list as leave to go on without asking.
  if (!elements.changed) return;
  SaveChangesElm& e = changes.New();
  e.name = file_name;
  e.displayName = Str(u"Gui Objects - \"") + file_name + u"\"";
  e.save = SaveElm;
}

// --- drops -------------------------------------------------------------------------------------
Bool drop(const Str& name) {
  // 1.
  if (GuiObj* s = elements.sel)
    if (UInt(s->type()) <= UInt(GO_WINDOW) && prop_wins[s->type()].drop(name, s)) return true;
  // 2. An image goes in at the mouse, in its proportions; one that cannot
  // be loaded inserts nothing.
  if (ExtType(GetExt(name)) == EXT_IMAGE) {
    // An empty result ends the image step without inserting anything.
    const Str gfx = ConvertImageToGfx(name);
    if (gfx.is()) {
      ImagePtr image;
      image.get(gfx());
      if (!image || !image->is()) { // the editor's cache keeps an empty image for a failed load
        Gui.msgBox(u"Error", Str(u"Can't load \"") + gfx + u"\"");
      } else if (GuiObj* o = elements.insert(GO_IMAGE)) {
        // The image is set first; FitImageAspect then keeps the width the object was inserted with
        // and changes only its height.
        o->asImage().set(image);
        FitImageAspect(*o, image());
      }
    }
  }
  // 3. The shell's own handling goes on.
  return false;
}

// --- hooks -------------------------------------------------------------------------------------
Str FileNameHook() { return file_name; }
} // namespace GuiEditor

// Fills the shell's table of hooks, so it must run before the shell calls the GUI editor through
// it.
void RegisterGuiEditor() {
  GuiEditorHooks& g = Editors.gui;
  g.create = GuiEditor::create;
  g.createMenus = GuiEditor::createMenus;
  g.visible = GuiEditor::visible;
  g.update = GuiEditor::update;
  // input and enable form a pair: the first may disable the desktop for the frame's input, the
  // second enables it again.
  g.input = GuiEditor::lockDesktop;
  g.enable = GuiEditor::unlockDesktop;
  g.draw = GuiEditor::draw;
  g.getChanges = GuiEditor::getChanges;
  g.load = GuiEditor::load;
  g.drop = GuiEditor::drop;
  g.fileName = GuiEditor::FileNameHook;
  RegisterStyleEditors();
}
} // namespace MV::Edit
