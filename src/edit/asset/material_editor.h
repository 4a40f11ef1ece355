// Edit::MaterialEditor: the window in which one material is edited live -
// its colours and factors on fifteen slider rows, its technique, user
// shader and user type names, cull flag and six textures - shown on a
// turning ball, tube or box or one texture channel at a time, with textures
// imported from dropped pictures and ".mtrl" files loaded and saved.
// Its five hooks (detectPath, mtrlSet, mtrlGet, saved, changed) do nothing
// here; Edit::MaterialEditor2, the class of the editor's one window
// Edit::MaterialEdit, fills them so that "Get" and "Set" exchange materials
// with whatever the current editor mode has selected.
//
// Section index: slider mappings; the editor; its hooks' class.
// Bodies: material_editor.cpp (the window and its controls),
// material_editor_files.cpp (switching, loading, saving, drops, the
// texture tools), material_editor_view.cpp (per frame and the preview),
// material_editor_hooks.cpp (MaterialEditor2 and the shell's hooks).
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "edit/shell/closable_window.h"
#include "edit/shell/save_changes_elm.h"
#include "graphics/camera.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/cmenu.h"
#include "gui/combo_box.h"
#include "gui/gui_image.h"
#include "gui/menu_bar.h"
#include "gui/slide_bar.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "gui/viewport.h"
#include "gui/window_io.h"
#include "mesh/material.h"
#include "mesh/mesh.h"

namespace MV::Edit {
// --- slider mappings -----------------------------------------------------------------
// The fifteen parameter rows: Red, Green, Blue, Alpha, AmbRed, AmbGreen,
// AmbBlue, Specular, Sub-Surf, Glow, Rough, Bump, DetScale, DetPower, Reflect.
constexpr Int MATERIAL_PARAMS = 15;
enum : Int { MATERIAL_PARAM_BUMP = 11, MATERIAL_PARAM_DET_SCALE = 12 };
// The material value of row `row` for the slider position s (0 .. 1), and
// the slider position that shows the value v.
Flt  MaterialParamValue(Int row, Flt s);
Flt  MaterialParamSlider(Int row, Flt v);
Flt& MaterialParam(Material& m, Int row); // the value the row edits

// --- the editor ----------------------------------------------------------------------
struct MaterialEditor : ClosableWindow {
  // The texture slots, in the window's order.
  enum SLOT : Int { SLOT_BASE0, SLOT_BASE1, SLOT_DETAIL, SLOT_MACRO, SLOT_REFLECT, SLOT_LIGHTMAP, SLOTS };
  // The preview tabs: three shapes, then five texture channels.
  enum TAB : Int { TAB_BALL, TAB_TUBE, TAB_BOX, TAB_RGB, TAB_ALPHA, TAB_SPEC, TAB_BUMP, TAB_NORMAL, TABS };
  enum BUTTON : Int {
    B_GET, B_SET, B_RELOAD, B_OVERWRITE, B_NEW, B_X, B_Y, B_COMPRESS, B_POW2, B_PREVIEW, B_MAKE_BUMP, B_COLLAPSE,
    BUTTONS
  };

  // The editor's own unnamed material, edited after "New" and whenever the
  // material cache does not deliver a loaded file.
  Material ownMaterial;
  // What is edited: ownMaterial or an element of the material cache, never
  // null; editedRef holds the cache's element (null for ownMaterial), since
  // a counted pointer can only hold cached materials.
  Material*      edited = &ownMaterial;
  MaterialPtr    editedRef;
  Mesh           previewMesh[3]; // ball, tube, box
  Bool           previewRendered = false; // their render data is made
  Flt            lightAngle[2] = {0, 0};
  Camera         camera;
  Viewport       viewport;
  Node<CMenuElm> menuTree;
  Menu           menu; // "File"
  Tabs           previewTabs;
  Text           slotLabel[SLOTS];
  GuiImage       slotImage[SLOTS];
  Button         buttons[BUTTONS];
  Text           paramLabel[MATERIAL_PARAMS];
  SlideBar       param[MATERIAL_PARAMS];
  Text           comboLabel[4]; // "Tech", "Shader", "Type", "Cull"
  Node<CMenuElm> techniqueTree; // the technique names with their descriptions
  Memc<CChar8*>  shaderNames, typeNames; // the user enumerations' element names
  ComboBox       technique, userShader, userType;
  CheckBox       cull;
  WindowIO       io;
  TextDS         labelStyle, labelLitStyle, slotStyle, comboStyle;
  ClosableWindow previewWindow;
  Viewport       previewViewport;
  Bool           unsaved = false;
  Str            pendingLoad; // loaded once the save-changes dialog has finished
  Str            pendingEdit; // the cache name edited once the save-changes dialog has finished
  Str            ownFile; // the file last loaded into ownMaterial, for the title

  MaterialEditor() = default;
  ~MaterialEditor() override;

  // Both windows built hidden, ownMaterial the default material, shown.
  void create();
  GuiObj& hide() override; // the editor and the preview window
  void    update(const GuiPC& gpc) override;
  void    setShader(); // the preview meshes' techniques again

  // The file name under which `edited` sits in the material cache; empty
  // for ownMaterial.
  Str  materialName() const;
  Bool isOwn() const { return edited == &ownMaterial; }
  // Makes mtrl edited (null: a new material, ownMaterial reset) and
  // activates the window; with `ask`, unsaved changes go through the
  // save-changes dialog first.
  void from(const MaterialPtr& mtrl, Bool ask);
  // The element after the edited material in the list, wrapping; the first
  // when the edited one is not listed; a new material for an empty list.
  // Always asks about unsaved changes.
  void from(const Memc<MaterialPtr>& list);
  using Window::load; // the window's own records
  using Window::save;
  void load(const Str& name, Bool ask);
  // `edited` written to `name` through a temporary file; the cache's
  // material of that file then edited. False (with "Error") when the write fails.
  Bool save(const Str& name);
  // True when the drop landed on the editor or its preview window.
  Bool drop(const Str& name);
  void getChanges(Memc<SaveChangesElm>& changes);
  void toGui();
  void fromGui();
  void revert();

  // The buttons and menu entries.
  void reloadCmd();
  void overwriteCmd();
  void loadCmd();      // the File menu's "Load"
  void flip(Int axis); // the X (0) and Y (1) buttons
  void makeBump();
  void collapse(Bool on);
  Bool compress() const { return buttons[B_COMPRESS].on; }
  Bool pow2() const { return buttons[B_POW2].on; }

  // The slot's texture in the material, and its slot widget under the mouse (-1 none).
  ImagePtr& slotTexture(Int slot);
  Int       slotUnderMouse() const;
  // The drop's target: the slot under the mouse; true when it is inside
  // one of the two windows.
  Bool dropTarget(Int& slot) const;
  // The dropped pictures imported by the slot under the drop; false (with
  // the slots as they were) when the import fails.
  Bool importImages(const Str& name, Int slot);
  void afterChange(); // fromGui, changed, unsaved: a control's callback
  void drawPreview();  // both viewports' drawing

  // --- the hooks (empty here) ---
  virtual void detectPath() {}
  virtual void mtrlSet() {}
  virtual void mtrlGet() {}
  virtual void saved() {}
  virtual void changed() {}
};

// --- its hooks' class ----------------------------------------------------------------
struct MaterialEditor2 : MaterialEditor {
  void detectPath() override;
  void mtrlSet() override;
  void mtrlGet() override;
  void saved() override;
  void changed() override;
};
extern MaterialEditor2 MaterialEdit;

// Fills the shell's material-editor hooks (Editors.material); the program
// calls it before the editor starts.
void InstallMaterialEditor();
} // namespace MV::Edit
