// GuiObj: the base of every widget (rectangle, flags, kind, description,
// parent link and the operations the manager and the containers drive),
// the parent context GuiPC handed to children's update and draw, and the
// child list GuiObjChildren of container widgets, kept in drawing order in
// three layers: ordinary widgets, windows by level, context menus.
//
// Sections: kinds · GuiPC · GuiObjChildren · GuiObj (fields, slots, hooks a
// widget overrides, non-virtual operations).
//
// Widget-specific facts the base needs (a window's level, a region's scroll,
// a context menu's opener, a tab bar's selected tab, ...) come through the
// small virtual hooks below, so each widget keeps its own rule.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "file/file.h"
#include "math/rect.h"

namespace MV {
// The widget kinds (their values are stored in GUI object files).
enum GUI_OBJ_TYPE : Int {
  GO_NONE = 0,
  GO_BUTTON = 1,
  GO_CHECKBOX = 2,
  GO_COMBOBOX = 3,
  GO_CMENU = 4,
  GO_CUSTOM = 5,
  GO_DESKTOP = 6,
  GO_IMAGE = 7,
  GO_LIST = 8,
  GO_MENU = 9,
  GO_PROGRESS = 10,
  GO_REGION = 11,
  GO_SLIDEBAR = 12,
  GO_SLIDER = 13,
  GO_TABS = 14,
  GO_TEXT = 15,
  GO_TEXTBOX = 16,
  GO_TEXTLINE = 17,
  GO_VIEWPORT = 18,
  GO_WINDOW = 19,
};
// The kind's display name, or null for a value outside 1..19.
CChar* GuiObjTypeName(GUI_OBJ_TYPE type);

struct GuiObj;
struct Desktop;
struct Button;
struct CheckBox;
struct ComboBox;
struct CMenu;
struct GuiCustom;
struct GuiImage;
struct _List;
struct Menu;
struct Progress;
struct Region;
struct SlideBar;
struct Slider;
struct Tabs;
struct Text;
struct TextBox;
struct TextLine;
struct Viewport;
struct Window;
struct GuiObjs; // gui/gui_objs.h

// The context a container hands to its children's update and draw.
struct GuiPC {
  Bool hidden = false;   // the container or an ancestor is hidden (at the root: not the active desktop)
  Bool disabled = false; // the same for disabled
  Vec2 offset{0, 0};     // screen position of the container's client origin
  Rect clip{0, 0, 0, 0}; // where children may be seen and hit
  Rect client{0, 0, 0, 0}; // the container's client area on screen

  GuiPC() = default;
  explicit GuiPC(const Desktop& desktop);
  // The parent's context with the flags OR-ed in; containers then set
  // client, clip and offset for their own client area.
  GuiPC(const GuiPC& parent, Bool hidden, Bool disabled);
};

// The children of a container, in drawing order (first drawn first).
struct GuiObjChildren {
  Bool          changed = false; // set by every change of the list; restarts the update walk
  GuiObj*       kb = null;       // the child holding this container's keyboard focus
  Memc<GuiObj*> children;        // not owned

  GuiObjChildren() = default;
  GuiObjChildren(const GuiObjChildren&) = delete;
  GuiObjChildren& operator=(const GuiObjChildren&) = delete;
  ~GuiObjChildren() { del(); }

  Int     elms() const { return children.elms(); }
  GuiObj* operator[](Int i) const { return children[i]; }

  // Detaches the child from its old parent, inserts it on top of its layer,
  // makes owner its parent and, when nothing holds the focus, focuses it
  // when it can be.
  void add(GuiObj& child, GuiObj& owner);
  // Deactivates and unlinks a child of this list; false when absent.
  Bool remove(GuiObj& child);
  void del(); // del() on every child, the last first
  Int  find(const GuiObj* child) const; // index (searched from the end), or -1

  void    update(const GuiPC& gpc); // every child once, even when updates change the list
  void    draw(const GuiPC& gpc);
  GuiObj* test(const GuiPC& gpc, const Vec2& pos); // the topmost hit
  void    testMouse(const GuiPC& gpc);             // the topmost hit ends as the manager's msLit

  // Reordering of one child (nothing for a list of fewer than 2).
  void moveToTop(GuiObj& child);
  void moveToBottom(GuiObj& child);
  Bool moveUp(GuiObj& child);
  Bool moveDown(GuiObj& child);
  void sortOne(GuiObj& child); // after the child's order key changed

  // Tab-key navigation: activates the next (or previous) tabbable child
  // after `from`, wrapping; false when none.
  Bool switchTab(GuiObj* from, Bool forward);
};

struct GuiObj {
  // --- fields ---
  Rect         rect{0, 0, 0, 0}; // in the parent's client coordinates
  Ptr          tag = null;       // the owner's user pointer
  Bool         _hidden = false, _disabled = false;
  Bool         updated = false;  // this frame's mark of the children update walk
  GUI_OBJ_TYPE _type = GO_NONE;
  Str          _desc;            // shown as a tool tip
  GuiObj*      _parent = null;

  GuiObj() = default;
  explicit GuiObj(GUI_OBJ_TYPE kind) : _type(kind) {}
  GuiObj(const GuiObj&) = delete;
  GuiObj& operator=(const GuiObj&) = delete;

  // --- the operations every widget may override ---
  virtual GuiObj& del();                      // deactivates, leaves the parent, back to constructed
  virtual GuiObj& hide();
  virtual GuiObj& show();
  virtual GuiObj& activate();                 // show, focus, bring its windows to the front
  virtual GuiObj& deactivate();               // out of every focus and pointer record
  virtual GuiObj& desc(const Str& text);
  virtual GuiObj& setRect(const Rect& r);     // children are told (parentRectChanged)
  virtual GuiObj& move(const Vec2& delta);    // children are not told
  virtual GuiObj& resize(const Vec2& delta);  // right and down; never below zero size
  virtual GuiObj& pos(const Vec2& p);         // the top-left corner
  virtual GuiObj& size(const Vec2& s);        // keeps the top-left corner
  virtual void    update(const GuiPC&) {}
  virtual void    draw(const GuiPC&) {}
  virtual ~GuiObj();
  virtual GuiObj* test(const GuiPC& gpc, const Vec2& pos);
  virtual void    testMouse(const GuiPC& gpc);
  virtual Bool    save(File& f) const; // the base block; widgets append their own
  virtual Bool    load(File& f);
  virtual void    parentRectChanged() {}

  // --- hooks: what the base asks of a widget kind ---
  // The child list of a container (desktop, region, window, tab), else null.
  virtual GuiObjChildren* children() { return null; }
  // Every child: the child list, or a tab bar's tabs.
  virtual Int     childNum();
  virtual GuiObj* child(Int i);
  // The focus pointer of a focus container, else null.
  virtual GuiObj** kbSlot();
  // Clears the focus pointer when the focused child goes (a context menu
  // falls back to its own list instead).
  virtual void    kbSlotReset();
  // The next link of the focus chain below this object (a container's
  // focused child, a menu bar's open context menu, a tab bar's selected tab).
  virtual GuiObj* kbNext();
  // May hold the focus: by kind (shown and enabled; a list always; a
  // desktop, image, progress bar or text never). Kinds with a `keep` byte
  // (button, check box, combo box, custom, slide bar, slider) add it in
  // their override.
  virtual Bool    focusable() const;
  // May Tab land here: focusable, and by kind (a button only while the
  // focus frame shows; never a tab bar, viewport or window). A text line
  // overrides with its kbFrame flag.
  virtual Bool    tabbable() const;
  // Tab navigation landed here (a text line selects its text).
  virtual void    tabbedInto() {}
  // The order among windows of one list (a window's level).
  virtual Int     sortLevel() const { return 0; }
  // The widget that opened a context menu, else null (ancestor walks go through it).
  virtual GuiObj* menuOwner() const { return null; }
  // What this ancestor adds to a descendant's screen position.
  virtual Vec2    clientOffset() const;
  virtual Vec2    clientSize() const { return size(); }
  // How far this child reaches inside a region; false: it does not count.
  virtual Bool    regionExtent(Flt& right, Flt& down) const;
  // Attaching and detaching through the container (a region widens its
  // content first; a tab bar detaches from every tab).
  virtual void    attach(GuiObj& child);
  virtual void    detach(GuiObj& child);
  // create-from-copy of the kinds that copy; the others ignore it.
  virtual void    copyCreate(const GuiObj&) {}
  // The tool-tip text and whether it shows at once (a list's element text).
  virtual void    toolTip(Str& text, Bool& immediate) const;
  // The context menus a widget owns that a menu's shortcut search visits
  // (a combo box's menu; a menu bar's element menus, first to last).
  virtual Int     ownedMenuNum() { return 0; }
  virtual CMenu*  ownedMenu(Int) { return null; }
  // A menu bar: whether its shortcut flag extends the menus' shortcut search
  // to the combo boxes and bars around it.
  virtual Bool    menuShortcutsExtended() const { return false; }
  // A menu bar: requests the first element after (dir 1) or before (dir -1)
  // the lit one, wrapping, whose menu is enabled; false when there is none.
  virtual Bool    menuStep(Int) { return false; }

  // --- non-virtual operations ---
  GUI_OBJ_TYPE type() const { return _type; }
  Bool         hidden() const { return _hidden; }
  Bool         disabled() const { return _disabled; }
  Bool         visible() const { return !_hidden; }
  CChar*       desc() const { return _desc.is() ? _desc() : u""; } // never null
  GuiObj*      parent() const { return _parent; }
  Vec2         pos() const { return Vec2(rect.min.x, rect.max.y); }
  Vec2         size() const { return rect.max - rect.min; }
  Bool         is(GUI_OBJ_TYPE kind) const { return _type == kind; }

  GuiObj& hidden(Bool on) { return on ? hide() : show(); }
  GuiObj& disabled(Bool on) { _disabled = on; return *this; }
  GuiObj& visible(Bool on) { return on ? show() : hide(); }
  GuiObj& visibleActivate(Bool on);
  GuiObj& visibleToggle() { return _hidden ? show() : hide(); }
  GuiObj& visibleToggleActivate() { return _hidden ? activate() : hide(); }

  GuiObj& kbSet(); // gives this object the keyboard focus
  GuiObj& moveToTop();
  GuiObj& moveToBottom();
  Bool    moveUp();
  Bool    moveDown();

  Bool    contains(const GuiObj* o) const; // o is this object or a descendant
  Vec2    screenPos() const;               // top-left corner on screen
  GuiObj* container() const;   // nearest enclosing desktop, region or window (ancestor walk)
  GuiObj* kbContainer() const; // nearest parent that is a focus container (parent links)
  GuiObj* first(GUI_OBJ_TYPE kind);     // this or the nearest ancestor of the kind
  GuiObj* outermost(GUI_OBJ_TYPE kind); // this or the farthest ancestor of the kind
  Int     orderDelta(const GuiObj& other) const;
  // The next object of an ancestor walk: a context menu's opener, else the parent.
  GuiObj* walkUp() const;
  // The key that orders siblings: 0 widgets, 1 windows, 2 context menus.
  Int     orderKey() const;

  GuiObj& operator+=(GuiObj& child); // attach
  GuiObj& operator-=(GuiObj& child); // detach
  GuiObj& operator+=(GuiObjs& objs); // gui/gui_objs.h
  GuiObj& operator-=(GuiObjs& objs); // gui/gui_objs.h

  // Copies from an object of the same kind among the kinds that copy.
  GuiObj& copy(const GuiObj& src);

  static Bool is(const GuiObj* o, GUI_OBJ_TYPE kind) { return o && o->_type == kind; }

  // The object as a widget class, unchecked; each (with its const form)
  // is defined by its widget's header.
  inline Button&    asButton();
  inline CheckBox&  asCheckBox();
  inline ComboBox&  asComboBox();
  inline CMenu&     asCMenu();
  inline GuiCustom& asCustom();
  inline Desktop&   asDesktop();
  inline GuiImage&  asImage();
  inline _List&     asList();
  inline Menu&      asMenu();
  inline Progress&  asProgress();
  inline Region&    asRegion();
  inline SlideBar&  asSlideBar();
  inline Slider&    asSlider();
  inline Tabs&      asTabs();
  inline Text&      asText();
  inline TextBox&   asTextBox();
  inline TextLine&  asTextLine();
  inline Viewport&  asViewport();
  inline Window&    asWindow();
  inline const Button& asButton() const;
  inline const CheckBox& asCheckBox() const;
  inline const ComboBox& asComboBox() const;
  inline const CMenu& asCMenu() const;
  inline const GuiCustom& asCustom() const;
  inline const Desktop& asDesktop() const;
  inline const GuiImage& asImage() const;
  inline const _List& asList() const;
  inline const Menu& asMenu() const;
  inline const Progress& asProgress() const;
  inline const Region& asRegion() const;
  inline const SlideBar& asSlideBar() const;
  inline const Slider& asSlider() const;
  inline const Tabs& asTabs() const;
  inline const Text& asText() const;
  inline const TextBox& asTextBox() const;
  inline const TextLine& asTextLine() const;
  inline const Viewport& asViewport() const;
  inline const Window& asWindow() const;

 protected:
  // The start of every create-from-copy: false when there is nothing to copy,
  // src being this object or an empty one (which empties this one too).
  Bool copyWanted(const GuiObj& src);
  // The base part of a widget's create-from-copy: rect, tag, desc and the flags.
  void copyBase(const GuiObj& src);
  // Back to the constructed state of the base (no deactivation, no detach).
  void resetBase();
};
// The object is not null and of that kind.
inline Bool Is(const GuiObj* o, GUI_OBJ_TYPE kind) { return GuiObj::is(o, kind); }
} // namespace MV
