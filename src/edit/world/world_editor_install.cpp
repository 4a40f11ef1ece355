// The world editor's life as the editor's mode 2: creation, the per-frame
// update, showing and hiding, the editor state's start and end, the play
// and edit switches, and the shell's world-editor hooks that reach them.
//
// Section index: creation; per frame; states; the shell's hooks.
#include "application/state.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/save_changes_elm.h"
#include "edit/world/edit_mode.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_install.h"

namespace MV::Edit {
// --- creation ------------------------------------------------------------------------------------
void WorldEditor::create() {
  del();
  for (Int i = 0; i < editModes.elms(); i++)
    if (EditMode* m = editModes[i]) {
      m->create();
      m->visible(false);
    }
  startSession();
  if (hasSession()) saveWorldSettings();
  mode(0);
  areaRadius(4);
  extraRadius(4);
  meshQuality(0);
  physStorage(false, true, false);
  pathMode(0);
  grassRange(50);
}

// --- per frame -----------------------------------------------------------------------------------
Bool WorldEditor::update(Bool active) {
  if (!active) return true;
  if (_mode >= 0 && _mode < editModes.elms() && editModes[_mode]) editModes[_mode]->update();
  return true;
}

void WorldEditor::visible(Bool on) {
  if (_mode >= 0 && _mode < editModes.elms() && editModes[_mode]) editModes[_mode]->visible(on);
}

// --- states --------------------------------------------------------------------------------------
void WorldEditor::stateInit() {
  areaActive.set(0, 0, -1, -1);
  if (reload) {
    reload = false;
    loadWorldSettings();
  }
}

void WorldEditor::saveChangedAreas() {
  if (!hasSession()) return; // nowhere to keep them
  for (Int i = 0; i < areasLoaded.elms(); i++)
    if (Area* a = areasLoaded[i]) a->saveIfChanged();
  saveWorldSettings();
}

void WorldEditor::stateShut() {
  // Test play, the mini-map build and synchronisation come back to the
  // loaded world.
  if (StateNext && (StateNext == StateGame || StateNext == StateMiniMaps || StateNext == syncState)) return;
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
void HookStateInit() { World.stateInit(); }
void HookStateShut() { World.stateShut(); }
void HookGetChanges(Memc<SaveChangesElm>& changes) { World.getChanges(changes); }
Str  HookWorldName() { return World.dirSave; }
} // namespace

void InstallWorldEditor() {
  WorldEditorHooks& h = Editors.world;
  h.create = HookCreate;
  h.visible = HookVisible;
  h.update = HookUpdate;
  h.del = HookDel;
  h.stateInit = HookStateInit;
  h.stateShut = HookStateShut;
  h.getChanges = HookGetChanges;
  h.worldName = HookWorldName;
}
} // namespace MV::Edit
