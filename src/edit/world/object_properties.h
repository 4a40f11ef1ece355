// Edit::ObjectProperties: the world editor's object parameter editor. One
// window that shows and edits one set of object parameters at a time: an
// object file of its own (an "obj" template under the data folder, with
// new, load, save, save as and overwrite and a part in the save-changes
// dialog), the one selected world object, several selected world objects
// at once ("<Multiple Values>" where they differ), or a child object. Each
// value has an override box (own value, or the base's); below them the
// parameter rows, the child-object rows and an optional 3D preview.
//
// Bodies: object_properties.cpp (creation, layout, refresh, setters, the
// per-frame work), object_param_rows.cpp (the parameter rows, the rename
// window, enumeration lookup), object_files.cpp (files, quick-select menus,
// quick creation of a physical body), object_preview.cpp (the preview).
#pragma once
#include "base/memb.h"
#include "base/memx.h"
#include "game/obj_params.h"
#include "graphics/camera.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/color_picker.h"
#include "gui/combo_box.h"
#include "gui/gui_custom.h"
#include "gui/menu_bar.h"
#include "gui/region.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "gui/text_line.h"
#include "gui/viewport.h"
#include "gui/window.h"
#include "gui/window_io.h"
#include "edit/shell/closable_window.h"

namespace MV {
struct Enum;
}
namespace MV::Edit {
struct CatalogueNode;
struct SaveChangesElm;

struct ObjectProperties : Window {
  // --- one parameter row ---
  struct Param {
    // The colour swatch of a Color row; its user pointer is the row.
    struct GuiColor : GuiCustom {
      Param* row = null;
      void update(const GuiPC& gpc) override;
      void draw(const GuiPC& gpc) override;
    };

    Bool      multi = false;   // built from a multiple selection
    Bool      differs = false; // the selected objects hold different values
    Byte      source = 0;      // 1 a base holds it, 2 the set itself, 3 both
    MV::Param param;
    CheckBox  override;
    Button    remove, clear, filePath;
    ComboBox  type;
    TextLine  name;
    CheckBox  boolValue;
    TextLine  value;
    ComboBox  enumValue;
    Node<CMenuElm> enumMenu; // the enumeration's elements
    GuiColor  color;
    ColorPicker picker;
    Bool        pickerMade = false;

    void create(Int i); // the controls inside the window's region, then layout and toGui
    void layout(Int i);
    void toGui();
  };
  // --- one child-object row ---
  struct ChildObj {
    Button           remove, edit;
    Game::ObjParams* params = null;
    void create(Int i, Bool own, Game::ObjParams& child);
  };
  // --- the window that renames a parameter across the selection ---
  struct RenameWindow : ClosableWindow {
    Str      name;
    Int      type = 0;
    TextLine textline;
    void create();
    void set(const Str& name, Int type);
    void update(const GuiPC& gpc) override;
  };

  // The override boxes by their bit of the parameters' flags.
  enum OVERRIDE : Int { OV_SCALE, OV_MESH, OV_MATERIAL, OV_ALIGN, OV_PHYS, OV_TYPE, OV_ACCESS, OV_PATH, OV_NUM };

  Node<CMenuElm> menuTree;
  Menu           menu; // "File"
  Button         baseButton, meshButton, physButton, materialButton;
  Button         baseClear, meshClear, physClear, materialClear;
  Text           typeText, scaleText, alignText, accessText, pathText;
  TextDS         textStyle; // the labels': the default style at 0.78
  CheckBox       overrides[OV_NUM];
  TextLine       baseLine, scaleLine, meshLine, physLine, materialLine;
  ComboBox       baseQuick, typeBox, meshQuick, physQuick, materialQuick, accessBox, pathBox, quickCreate;
  Node<CMenuElm> baseFiles, meshFiles, physFiles, materialFiles; // the quick-select menus
  Memb<Str>      baseNames{32}, meshNames{32}, physNames{32}, materialNames{32}; // their items' names
  Tabs           alignTabs[3];
  Button         addParamButton, addObjectButton, previewButton;
  Region         region;
  Memx<Param>    params;
  Memx<ChildObj> children;
  Bool             created = false; // create ran (the window is not used before)
  Bool             changed = false;
  Game::ObjParams  own;
  Game::ObjParams* cur = null;
  Str              file;        // the own object's full path; empty: never saved
  Str              pendingLoad; // loaded once the save-changes dialog is answered
  Viewport         preview;
  CheckBox         physPreview; // "Enable Physical Body preview"
  Camera           previewCam;
  Int              filePathRow = -1;
  WindowIO         ioFilePath, ioObject, ioOwnSave, ioBase, ioMesh, ioMaterial, ioPhys;
  RenameWindow     rename;

  ObjectProperties();
  ~ObjectProperties() override;
  ObjectProperties(const ObjectProperties&) = delete;
  ObjectProperties& operator=(const ObjectProperties&) = delete;

  void create();
  // The controls again from the current parameters or the selection.
  void refresh();
  // The selection changed: none makes the own parameters current, one that
  // object's, more null; then refresh and the object list marked.
  void selChanged();
  void updateObjMode(); // each frame of the object mode

  // --- value setters (the setter protocol: undo snapshots, the change to
  // the current parameters or every selected object, setChanged, refresh,
  // the own changed flag) ---
  void overrideValue(Int bit, Bool on);
  void base(const Game::ObjParams::ObjParamsPtr& base);
  void type(const Str& name);
  void mesh(const MeshPtr& mesh);
  void material(const MaterialPtr& material);
  void phys(const PhysBodyPtr& phys);
  void access(Int access);
  void path(Int path);
  void scale(const Vec& scale, Bool skip_refresh);
  void align(Int x, Int y, Int z);
  void addParam();
  void addObject();
  void resetParams(); // the "Reset" menu item
  void removeChild(ChildObj& row);
  void editChild(ChildObj& row);

  // --- the steps of the setter protocol ---
  void setUndo(); // the redo list dropped, an undo snapshot of every selected object
  void changedDone(Bool refresh_window = true); // steps 3 to 5

  // --- parameter rows (object_param_rows.cpp) ---
  void buildRows();
  void applyParams(Bool refresh_window, Bool rebuild, const MV::Param* old, const MV::Param* now, Bool type_change);
  static Enum* FindEnum(const Str& name);
  Param* rowOf(const GuiObj* control, Int& index);

  // --- files and pickers (object_files.cpp) ---
  using Window::load;
  using Window::save;
  void load(const Str& name, Bool ask);
  void getChanges(Memc<SaveChangesElm>& changes);
  void newObject(Bool ask);
  Bool save(const Str& name);
  void saveAs(const Str& name);
  void setFile(const Str& name);
  void refreshObjs();
  void refreshMeshes();
  void refreshPhysBodies();
  void refreshMaterials();
  Str  browsePath() const;
  void quickCreatePhys();
  // The element files of one extension under a catalogue folder as menu
  // items (their data-folder names kept in `names`, each item calling
  // `chose` with its name), folders as submenus; false when none was added.
  static Bool AddFiles(const Memc<CatalogueNode>& dir, Node<CMenuElm>& menu, const Str& ext, const Str& path,
                       Memb<Str>& names, void (*chose)(Ptr user));
  void createDialogs();
  void menuSave();
  void menuLoad();
  void menuOverwrite();

  // --- preview (object_preview.cpp) ---
  static void PreviewDraw(Viewport& v);
  void togglePreview();

  // --- names ---
  // The file names the caches give the parameters' base, mesh, physical
  // body and material (empty without one).
  static Str BaseFile(const Game::ObjParams& p);
  static Str MeshFile(const Game::ObjParams& p);
  static Str PhysFile(const Game::ObjParams& p);
  static Str MaterialFile(const Game::ObjParams& p);
  // A full path as the caches name it: relative to the data folder.
  static Str DataName(const Str& path);

  // --- the title and the checks shown ---
  Str titleText() const;
  // `scaleText`: one number for a uniform scale, else the three.
  static Str ScaleText(const Vec& scale);
  // The scale line's text as a scale; false for one with a component at
  // or below 0, or that is not a number or three.
  static Bool ParseScale(const Str& text, Vec& scale);

  GuiObj& del() override;  // with the GUI it belongs to: not created any more
  GuiObj& hide() override; // the rename window first
  GuiObj& setRect(const Rect& rect) override;
  Rect    sizeLimit() const override;

 private:
  void layoutBottom(); // the region, the preview and its box from the window's rectangle
  void applyToSelection(void (*change)(Game::ObjParams& p, Ptr user), Ptr user, Bool skip_refresh = false);
};
extern ObjectProperties ObjProps;

// The access and path-mesh tables (names in the current language, English
// descriptions), and the quick create entries.
extern CChar* const ObjAccessNames[4];
extern CChar* const ObjAccessDescs[4];
extern CChar* const ObjPathNames[3];
extern CChar* const ObjPathDescs[3];
extern CChar* const ObjQuickCreateNames[5];

// The properties window's seams on the world editor and the shell, filled
// once (world_editor.h slots objProps*, the object mode's propsCreate, the
// shell's objProps hooks and the drop handler's rows).
void InstallObjectProperties();
} // namespace MV::Edit
