// Edit::ModelEditor (global Edit::ME): the editor mode in which one model is
// edited - a mesh with its levels of detail, its skeleton, one animation, a
// physical body, particles and a destructible mesh, each kept in a file of
// its own. This is its core: the data, the six modes and the switching
// between them, the transform operation, the views and the panel layout,
// the part and level selection, the whole-model operations (transform,
// mirror, material, rename), the changed flags and the save prompts built
// from them, and the per-frame update.
//
// The editing inside each mode, the menus, the loading, saving and import,
// the undo snapshot, the view drawing and the tool windows plug in through
// Edit::MEHooks (ModelEditor::Hooks); an empty hook does nothing, so the
// core runs, switches, lays out, renames, transforms and asks to save with
// what it has.
//
// Section index: hooks; slot meshes; members; operations; globals.
// Sources: model_editor.cpp (creation, controls, layout, modes, update),
// model_editor_select.cpp (selection, target), model_editor_ops.cpp
// (operations, rename, new element, save prompts), model_editor_install.cpp
// (the shell's hooks).
#pragma once
#include <initializer_list>

#include "animation/animation.h"
#include "animation/cskeleton.h"
#include "animation/skel_anim.h"
#include "animation/skeleton.h"
#include "base/memc.h"
#include "edit/shell/image_controls.h"
#include "edit/shell/viewport4.h"
#include "graphics/particles.h"
#include "gui/check_box.h"
#include "gui/cmenu.h"
#include "gui/gui_custom.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "gui/text_line.h"
#include "gui/window_io.h"
#include "math/matrix.h"
#include "math/rect.h"
#include "mesh/mesh.h"
#include "physics/destruct_mesh.h"
#include "physics/phys_body.h"
#include "physics/ragdoll.h"

namespace MV {
struct Shape;
struct Viewport;
struct XAnimation;
struct XmlData;
namespace Game {
struct ObjParams;
}
template <typename T> struct Node;
struct CMenuElm;
} // namespace MV

namespace MV::Edit {
struct SaveChangesElm;

struct ModelEditor : Viewport4 {
  // The six modes (curMode).
  enum MODE : Int { MESH, SKELETON, ANIMATION, PHYSICS, PARTICLE, DESTRUCTIBLE, MODES };
  // The five elements kept in files of their own, in save-prompt order; the
  // index is also the element's file dialog.
  enum ELEMENT : Int { ELM_MESH, ELM_SKEL, ELM_ANIM, ELM_PHYS, ELM_PARTICLES, ELEMENTS };
  // The file dialogs after the five elements' (ios).
  enum IO : Int { IO_DESTRUCT = ELEMENTS, IO_ADD_MESH, IO_BACKGROUND_MESH, IO_OBJ, IO_CLOTH_MESH, IO_POINT_MESH, IOS };
  // The pending paths (pendingPath): the five element loads (ELEMENT), then
  // the three imports.
  enum PENDING : Int { PENDING_IMPORT = ELEMENTS, PENDING_IMPORT_TO_MESH, PENDING_IMPORT_ANIM, PENDINGS };
  // The import context menus (menus), one per model file extension.
  enum IMPORT_MENU : Int { MENU_DAE, MENU_FBX, MENU_MS3D, MENU_B3D, MENU_SCENE, MENU_X, MENU_PSK, MENU_PSA, MENU_BVH,
                           IMPORT_MENUS };
  // The tool windows, in creation order.
  enum TOOL : Int {
    TOOL_MATERIAL_LEAF, TOOL_TEX_MAP, TOOL_FUR_LENGTH, TOOL_ANIMATION_LENGTH, TOOL_DESTRUCT_GENERATE,
    TOOL_MESH_EDIT_LOD, TOOL_TRANS_PANEL, TOOL_MESH_SIMPLIFY, TOOLS
  };
  // The mesh mode's active tool (meshTool): at most one at a time.
  enum MESH_TOOL : Int {
    MESH_TOOL_NONE, MESH_TOOL_TRANSFORM, MESH_TOOL_FUR_LENGTH, MESH_TOOL_CLOTH, MESH_TOOL_TEX_MAP,
    MESH_TOOL_TEX_CUSTOM, MESH_TOOL_LEAF_MANUAL, MESH_TOOL_SIMPLIFY, MESH_TOOL_LOD, MESH_TOOL_MATERIAL
  };

  // How the views show the levels while the level window is the mesh tool
  // (that window fills it).
  struct LodView {
    VecI2 grid{1, 1};         // copies, columns x rows
    Bool  renderAll = false;  // each copy at the level its place chooses, not the selected one
    Bool  colorize = false;   // each copy highlighted in its level's colour
    Bool  atDistance = false; // a 1 x 1 grid's copy at the shown level's distance from the camera
  };

  // --- hooks: what the editing modes, tools, menus and files provide ---
  struct Hooks {
    void (*modeUpdate[MODES])() = {};       // per frame in that mode (the Destructible mode has none)
    void (*drawView)(Viewport& view) = null; // one of the four views
    void (*drawInfo)() = null;               // the information overlay
    void (*drawOverlay)() = null;            // the second overlay
    void (*toolCreate[TOOLS])() = {};        // builds the tool window hidden
    void (*toolHide[TOOLS])() = {};
    Bool (*toolVisible[TOOLS])() = {};       // null: never shown
    void (*toolShow[TOOLS])(Bool activate) = {}; // activate: also focused and brought to the front
    void (*particlesCreate)() = null;        // the particles editor, hidden
    void (*particlesVisible)(Bool on) = null;
    void (*particlesToGui)() = null;         // the particles editor's controls from ME.particles
    const Shape* (*particlesCurShape)() = null; // the particles editor's current shape; null none
    LodView (*lodView)() = null;             // the level window's view settings; null: no grid shown
    void (*importCreate)() = null;           // the import window
    void (*destructVisible)(Bool on) = null; // the destructible generator, shown exactly in its mode
    void (*transPanelOp)(Int op) = null;     // the transform panel's operation (0 to 2; others ignored)
    Matrix (*transPanelPending)() = null;    // its pending transformation; null: identity
    void (*lodDistance)(const Str& text) = null; // the level window's distance line, not quietly
    void (*destructMaterial)(const MaterialPtr& m) = null; // to the destructible generator
    void (*defaultParticles)(Particles& p) = null;        // the modes' default particles
    void (*particlesImage)(const Str& file) = null; // a dropped image made the particles' image
    void (*import)(const Str& file, Bool ask) = null;
    void (*importAnim)(const Str& file, Bool ask) = null;   // animations onto the edited skeleton
    void (*importToMesh)(const Str& file, Bool ask) = null; // a clothing mesh for the edited skeleton
    void (*createMenus)(Node<CMenuElm>& bar) = null; // "ME File", "ME Edit", "ME View" and the mode entries
    void (*materialListSelect)(Ptr target) = null;    // the material list toggled for a target
    void (*drawTimeline)() = null;                    // the Animation mode's time line, before the overlays
    Int  (*furTab)() = null;     // the fur window's tab: 0 "Increase/Decrease", 1 "Set To Level"; null: 0
    Flt  (*furLevel)() = null;   // its slider, 0 to 1; null: 0.5
    void (*texMapDrag)() = null; // the texture-mapping window's shape dragged in the views, each frame
    // The simplification window's result, drawn instead of the mesh; null: none shown.
    MeshLod* (*simplifyPreview)() = null;
    void (*destructScene)() = null;   // the Destructible mode's scene, in the prepare pass
    void (*destructOverlay)() = null; // its aids over the views (the pieces' physical shapes)
  };

  // The one undo snapshot (Edit::MEUndo, edit/asset/model_editor_undo.h).
  struct UndoState;

  // --- slot meshes: meshes hung on skeleton slots for display ---
  struct SlotMesh {
    Matrix3 matrix{1.0f};
    MeshPtr mesh;
    Str     slot; // the slot's name
  };

  // The element on the desktop whose draw draws the views' overlays; it
  // never takes the mouse from the views under it.
  struct Custom : GuiCustom {
    GuiObj* test(const GuiPC&, const Vec2&) override { return null; }
    void    draw(const GuiPC& gpc) override;
  };

  // --- members (in this order) ---
  Vec         target{0, 0, 0}; // orientation target, offset from the selected bone or slot
  Mesh        mesh;
  Mesh        backgroundMesh; // only drawn behind the edited one
  Skeleton    skel;
  CSkeleton   cskel;
  Animation   anim;
  SkelAnim    skelAnim; // anim bound to skel
  Ragdoll     ragdoll;
  PhysBody    phys;
  Particles   particles;
  DestructMesh destruct;
  Bool meshChanged = false, skelChanged = false, animChanged = false, physChanged = false, particlesChanged = false;
  Bool modeFlags[5] = {};          // the editing modes' own flags
  Int  curMode = -1;               // MODE; -1 until created
  Int  curOp = -1;                 // 0 move, 1 scale, 2 rotate, 3 select (scripts only); -1 until created
  Int  animKeyMode = 0;            // 0 target orientation, 1 relative rotation, 2 position offset, 3 scale
  Flt  animTime = 0;               // the animation's current time
  Flt  animMarkTime = -1;          // a time marked on the animation strip; -1 none
  Flt  vtxPickRadius = 0.05f;      // the circle around the mouse while vertexes are picked
  Flt  pickDist = 0;               // depth of the last successful pickDepth
  Custom      custom;
  Tabs        modeTabs;
  Tabs        viewTabs;
  TabsImage   opTabs;
  TabsImage   animKeyTabs;
  CheckBox    showSelPart;
  ButtonImage prevPart, nextPart;
  TextLine    partLine;  // the selected part counted from 1; empty for all parts
  Text        partCount; // "/" count " parts"
  TextDS      partCountStyle;
  Int  dirLight = 0;      // 0 off, 1 forward, 2 diagonal
  Int  ambient = 0;       // 0 to 3: ambient powers 0, 0.3, 0.5, 1
  Int  selectedPart = -1; // of the current level; -1 all parts
  Int  lastPart = -1;     // the part "Display only selected Part" returns to
  Int  joinPart = -1;               // the part a join waits to merge into; -1 none
  Int  selectedLod = 0;
  // The selection indexes: selected and hovered (lit) ones; renameEvent is
  // the event whose name is being edited.
  Int  selectedEvent = -1, renameEvent = -1, selectedBone = -1, litBone = -1, selectedSlot = -1,
       litSlot = -1, selectedPhysPart = -1, litPhysPart = -1, litVtx = -1, litFace = -1;
  Memc<Int> vtxSel, faceSel; // the mesh mode's selected vertexes and faces, emptied on part or level changes
  // The mesh mode's rectangle selection: allowed by a press without
  // modifiers, active once held long and far enough.
  Bool rectActive = false, rectAllowed = false;
  Flt  rectTime = 0;            // seconds held while allowed
  Vec2 rectStart{0, 0};         // the press's screen position
  Vec  rectStartPos{0, 0, 0};   // the point under it at the camera's distance
  Rect animStrip{0, 0, 0, 0}; // kept free for the animation mode's time line
  Str  meshName, skelName, animName, physName, particlesName; // empty for a new element
  Str  pendingPath[PENDINGS]; // PENDING: loads and imports waiting for the save-changes answer
  WindowIO ios[IOS]; // IO: the elements' file dialogs (ELEMENT), then the others
  Str  importMenuPath; // the model file an import context menu is open for

  CMenu menus[IMPORT_MENUS]; // the import context menus, IMPORT_MENU
  Memc<SlotMesh> slotMeshes;

  ModelEditor() = default;
  ModelEditor(const ModelEditor&) = delete;
  ModelEditor& operator=(const ModelEditor&) = delete;
  ~ModelEditor();

  // --- operations ---
  void create();
  Int  mode() const { return curMode; }
  void mode(Int m);
  void modeGui(Int m); // -1: hidden
  Int  op() const { return curOp; }
  void op(Int o);
  // The touch layout: a fourth operation tab, Select, and the views' tools
  // dragging with the left button (the desktop layout drags with the right one).
  Bool touchControls() const { return opTabs.tabs() > 3; }
  void setView(Int v);
  void toggleView(Int v);
  void toggleMoveMode(MOVE_MODE mode);
  void dirLightMode(Int m);
  void ambientMode(Int m);
  void animKeyModeSet(Int m); // the key mode, its tabs quietly, then the target
  // The time cursor: 0 below 0 or for length 0, else wrapped into
  // [0, length + AnimTimeEps); then the target (anim_edit.cpp).
  void setAnimTime(Flt t);
  void visible(Bool on);
  void update(Bool active);
  void resize();
  void setShader();

  // The mesh tools (mesh_tools.cpp).
  Int  meshTool() const;    // MESH_TOOL
  void setMeshTool(Int t);  // toggles t, switches the others off
  void clothPaint();        // cloth editing's mouse, each frame while it is the tool

  // One frame of mouse movement d applied to a shape by the operation, Ctrl
  // and Shift held and the active camera (EditShape, edit_shape.h); false
  // for an operation other than move, scale or rotate.
  Bool editShape(Shape& shape, const Vec2& d);

  MeshLod&       curLod();
  const MeshLod& curLod() const;
  void selPart(Int part, Bool keep_text);
  void toggleSelPart();
  void selLod(Int lod);
  void selBone(Int bone);
  void selSlot(Int slot);
  void updateTarget();
  void poseSkel(); // cskel for the current frame
  void skelRefresh(); // after the skeleton changed: cskel, binding, selections

  Bool pickDepth();
  Bool applyMaterial(const MaterialPtr& m);
  Bool transform(const Matrix& m, Int part);
  void mirrorX();
  void mirrorY();
  void mirrorZ();
  void samePosVtxs(Memc<Int>& out, Int vtx) const;
  void rename(const Str& name);
  void newCurrent();

  void getChanges(Memc<SaveChangesElm>& changes);
  void getChangesMesh(Memc<SaveChangesElm>& changes);
  void getChangesSkel(Memc<SaveChangesElm>& changes);
  void getChangesAnim(Memc<SaveChangesElm>& changes);
  void getChangesPhys(Memc<SaveChangesElm>& changes);
  void getChangesParticles(Memc<SaveChangesElm>& changes);
  void setMeshPath(const Str& file) { setPath(ELM_MESH, file); }
  void setSkelPath(const Str& file) { setPath(ELM_SKEL, file); }
  void setAnimPath(const Str& file) { setPath(ELM_ANIM, file); }
  void setPhysPath(const Str& file) { setPath(ELM_PHYS, file); }
  void setParticlesPath(const Str& file) { setPath(ELM_PARTICLES, file); }
  Bool& changed(Int element);
  Str&  elementName(Int element);
  Bool  saveElement(Int element, const Str& file); // saveMesh .. saveParticles by ELEMENT
  // The element's path in full form, its dialogs pointed at its folder with
  // its name in their name boxes, and the window title refreshed.
  void  setPath(Int element, const Str& file);

  // --- element files (model_editor_files.cpp, model_editor_settings.cpp) ---
  // Every load and save discards the undo snapshot; saves write through a
  // temporary file renamed over the old one, so a failed save keeps the old
  // file, the path and the changed flag. The loads with `ask` first offer
  // the elements they replace for saving and go on only after the answer.
  void createWindows(); // the dialogs (ios) and the import context menus
  void doLoadSkel(const Str& file);
  void loadMesh(const Str& file, Bool ask);
  void loadSkel(const Str& file, Bool ask);
  void loadAnim(const Str& file, Bool ask);
  void loadPhys(const Str& file, Bool ask);
  void loadParticles(const Str& file, Bool ask);
  void loadDestruct(const Str& file);
  void loadObj(Game::ObjParams& obj); // its mesh and physical body, always asking
  Bool saveMesh(const Str& file);
  Bool saveSkel(const Str& file);
  Bool saveAnim(const Str& file);
  Bool savePhys(const Str& file);
  Bool saveParticles(const Str& file);
  Bool saveDestruct(const Str& file);
  Bool saveClothMesh(const Str& file); // the selected part (the only one when none is selected)
  Bool exportObj(const Str& file);     // level 0 as Wavefront OBJ
  void addMeshFile(const Str& file);   // its parts appended, undoable
  void loadBackgroundMesh(const Str& file);
  Bool openFile(const Str& file); // by extension; false when it is not one the model editor takes
  // --- model import (model_import.cpp) ---
  // A model file of another program made the edited model: its mesh
  // (except from "bvh" and "psa" files, which hold none), skeleton and
  // animations, written as engine files beside it; its animations adapted
  // to the edited skeleton; or its mesh as clothing for that skeleton. With
  // `ask` the elements each replaces are offered for saving first.
  void import(const Str& file, Bool ask);
  void importAnim(const Str& file, Bool ask);
  void importToMesh(const Str& file, Bool ask);
  WindowIO& currentWindow();      // the dialog of the current mode
  // The model editor's nine menus appended to the editor's menu bar
  // (model_editor_menus.cpp).
  void createMenus(Node<CMenuElm>& root);
  void saveSettings(XmlData& xml);
  void loadSettings(XmlData& xml);

 private:
  void mirror(Int axis);
  void getChangesOf(Int element, Memc<SaveChangesElm>& changes);
  void hideMeshTools();
};

// --- globals ---
extern ModelEditor        ME;
extern ModelEditor::Hooks MEHooks;

// Writes an animation (duplicate bones removed first) and refreshes its
// copy in the Animations cache; false when it was not written.
Bool SaveAnimation(Animation& anim, const Str& file);
// Writes imported animations beside the model file, from the last to the
// first (so that of equally named ones the first is in the file), each
// record's name becoming its file: the model's folder, the name reduced to
// a file name of its own (AnimationFileName) and ".anim". False when one
// was not written.
Bool SaveAnimations(const Str& model, Memc<XAnimation>& animations);
// An imported animation's name as a file name inside the model's folder:
// its last path component without the characters file names cannot hold
// and control characters; "Animation" when nothing usable is left.
Str AnimationFileName(const Str& name);
// True when nothing of `elements` (ELEMENT) is unsaved, so the caller goes
// on now; otherwise the save-changes question is shown and `completion`
// repeats the operation with its answer.
Bool NothingToAsk(std::initializer_list<Int> elements, void (*completion)(Bool go_on, Ptr));
// Every part of every level made both editable and drawable: the missing
// one of its editable and render data built from the other.
void PrepareMeshForEdit(Mesh& mesh);
} // namespace MV::Edit
