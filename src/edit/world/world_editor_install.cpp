// The world editor's life as the editor's mode 2: creation, the per-frame
// update, showing and hiding, the editor state's start and end, the play
// and edit switches, and the shell's world-editor hooks that reach them.
//
// Section index: creation; per frame; states; the shell's hooks.
#include "application/mouse.h"
#include "application/state.h"
#include "base/app.h"
#include "base/time.h"
#include "edit/shell/environment_options.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/save_changes_elm.h"
#include "edit/world/brush.h"
#include "edit/world/edit_mode.h"
#include "edit/world/edit_mode_heightmap.h"
#include "edit/world/mini_map.h"
#include "edit/world/obj_decal.h"
#include "edit/world/obj_torchiere.h"
#include "edit/world/object_properties.h"
#include "edit/world/resize_windows.h"
#include "edit/world/world_dialogs.h"
#include "edit/world/build.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_file_dialogs.h"
#include "edit/world/world_install.h"
#include "edit/world/world_sessions.h"
#include "edit/world/sync_restore.h"
#include "edit/world/world_sync.h"
#include "gui/gui.h"
#include "mesh/clouds.h"
#include "mesh/water.h"

namespace MV::Edit {
// --- creation ------------------------------------------------------------------------------------
namespace {
void GridPlaneLevelSet() { GridPlaneLevel.set(); }
Bool SyncLoginStep() { return World.syncLogin(); }
} // namespace

void WorldEditor::create() {
  // 1.
  del();
  _mode = -1;     // the first mode and quality are applied whatever they were
  hmQuality = 255;
  // 2. to 10.
  createGui();
  // 11. (the mini-map window comes with its own code)
  Brush.create();
  InstallBrushes();
  createEnvironment();
  Sessions.create();
  GoTo.create();
  NewWorld.create();
  GridPlaneLevel.create();
  gridPlaneUpdateFunc = GridPlaneLevelSet;
  RestoreWindow.create();
  syncUpdateFunc = SyncLoginStep;
  syncState = &StateSync;
  syncRestoreState = &StateSyncRestore;
  WorldDialogs.create();
  HeightmapResize.create(true); // (the path resize window comes with the path mode)
  MiniMapWindow.create();
  InstallObjDecal();
  InstallObjTorchiere();
  installViewDrawing();
  for (Int i = 0; i < editModes.elms(); i++)
    if (EditMode* m = editModes[i]) {
      m->create();
      m->visible(false);
    }
  // 12.
  startSession();
  if (hasSession()) saveWorldSettings();
  // 13.
  mode(0);
  areaRadius(4);
  extraRadius(4);
  meshQuality(0);
  physStorage(false, true, false);
  pathMode(0);
  grassRange(50);
  resize();
}

// --- per frame -----------------------------------------------------------------------------------
namespace {
void Run(void (*f)()) {
  if (f) f();
}
} // namespace

Bool WorldEditor::update(Bool active) {
  // 1.
  const Bool login = syncUpdateFunc ? syncUpdateFunc() : true;
  if (!active) return login;
  // 2.
  if (!App.active()) Time.wait(10);
  // 3.
  v4.update();
  Run(updateAreasFunc);
  Run(cursorUpdate);
  Run(objUpdateFunc);
  Run(brushUpdateFunc);
  Run(cursorShaderFunc);
  // 4.
  Water.update(Vec2(0.01f, 0.01f));
  Clouds.layered.update();
  // 5.
  if (_mode >= 0 && _mode < editModes.elms() && editModes[_mode]) editModes[_mode]->update();
  Run(gridPlaneUpdateFunc);
  // 6. A double click latches the button; releasing it returns it to a
  // push button; while latched the views follow the selection.
  if (!centerLatched) {
    if (centerButton.visible() && Gui.ms() == &centerButton && Ms.bd(0)) {
      centerLatched = true;
      centerButton.mode = BUTTON_TOGGLE;
      centerButton.set(true);
    }
  } else if (!centerButton()) {
    centerLatched = false;
    centerButton.mode = BUTTON_DEFAULT;
  }
  if (centerLatched && cameraCenterFunc) cameraCenterFunc(true);
  // The workers' progress reaches the window on this thread.
  if (progressWindow.visible()) {
    progressTextGui.set(progressText());
    progressBar.set(progress());
  }
  return true;
}

void WorldEditor::visible(Bool on) {
  MainMenu.setCommand(u"World", on);
  MainMenu.setCommand(u"WE View", on);
  MainMenu.setCommand(u"WE Edit", on);
  v4.visible(on);
  custom.visible(on);
  modeTabs.visible(on);
  cameraTabs.visible(on);
  centerButton.visible(on);
  envButton.visible(on);
  if (_mode >= 0 && _mode < editModes.elms() && editModes[_mode]) editModes[_mode]->visible(on);
  if (!on) {
    // The window keeps its state for when the world editor shows again.
    if (_envOptions) {
      _envShown = _envOptions->visible();
      _envOptions->hide();
    }
    GoTo.hide();
    NewWorld.hide();
    GridPlaneLevel.hide();
    Sessions.hide();
    MiniMapWindow.hide();
  } else {
    Clouds.volumetric.set(ImagePtr(), ImagePtr());
    if (_envOptions) {
      if (_envShown) _envOptions->show();
      _envOptions->fromGui();
    }
    if (Sessions.rows.elms()) Sessions.activate();
  }
}

// --- states --------------------------------------------------------------------------------------
void WorldEditor::stateInit() {
  areaActive.set(0, 0, -1, -1);
  reloadSettings();
}

void WorldEditor::saveChangedAreas() {
  if (!hasSession()) return; // nowhere to keep them
  for (Int i = 0; i < areasLoaded.elms(); i++)
    if (Area* a = areasLoaded[i]) a->saveIfChanged();
  // The global objects are dropped with the areas and read again from the
  // paks: unsaved changes to them must reach the session first.
  saveGlobals();
}

void WorldEditor::stateShut() {
  // Test play, the world and mini-map builds and synchronisation come back
  // to the loaded world (the build reads its global objects from memory).
  if (StateNext && (StateNext == StateGame || StateNext == StateMiniMaps || StateNext == &StateBuild ||
                    StateNext == syncState || StateNext == syncRestoreState))
    return;
  saveChangedAreas();
  delAreas();
}

void WorldEditor::play() {
  if (StateGame) StateGame->set(0.5f, false);
}
void WorldEditor::edit() {
  if (StateEdit) StateEdit->set(0.5f, false);
}

// --- the shell's hooks ---------------------------------------------------------------------------
namespace {
void HookCreate() { World.create(); }
void HookVisible(Bool on) { World.visible(on); }
void HookUpdate(Bool current) { World.update(current); }
void HookDel() { World.del(); }
void HookLoad(const Str& name, Bool ask) { World.load(name, ask); }
void HookStateInit() { World.stateInit(); }
void HookStateShut() { World.stateShut(); }
void HookGetChanges(Memc<SaveChangesElm>& changes) { World.getChanges(changes); }
void HookSaveSettings(XmlData& xml) { World.saveSettings(xml); }
void HookLoadSettings(XmlData& xml) { World.loadSettings(xml); }
Str  HookWorldName() { return World.dirSave; }
void HookCreateMenus(Node<CMenuElm>& root) { World.createMenus(root); }
void HookResize() { World.resize(); }
void HookSetShader() { World.setShader(); }
Bool HookDrop(const Str& name) { return World.drop(name); }
Bool HookHasEnvironment() { return World.environmentOptions() != null; }
Bool HookLoadEnvironment(const Str& file) {
  EnvironmentOptions* e = World.environmentOptions();
  return e && e->loadTxt(file);
}
void HookSyncConnect(const SockAddr& addr) { World.syncConnect(addr); }
Bool HookSaveEnvironment(const Str& file) {
  EnvironmentOptions* e = World.environmentOptions();
  return e && e->saveTxt(file);
}
} // namespace

void InstallWorldEditor() {
  InstallObjectProperties();
  WorldEditorHooks& h = Editors.world;
  h.create = HookCreate;
  h.visible = HookVisible;
  h.update = HookUpdate;
  h.del = HookDel;
  h.load = HookLoad;
  World.loadWorld = HookLoad;
  h.stateInit = HookStateInit;
  h.stateShut = HookStateShut;
  h.getChanges = HookGetChanges;
  h.saveSettings = HookSaveSettings;
  h.loadSettings = HookLoadSettings;
  h.worldName = HookWorldName;
  h.createMenus = HookCreateMenus;
  h.resize = HookResize;
  h.drop = HookDrop;
  h.hasEnvironment = HookHasEnvironment;
  h.loadEnvironment = HookLoadEnvironment;
  h.saveEnvironment = HookSaveEnvironment;
  h.setShader = HookSetShader;
  h.syncConnect = HookSyncConnect;
}
} // namespace MV::Edit
