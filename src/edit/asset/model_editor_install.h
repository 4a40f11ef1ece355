// Fills the shell's model-editor hooks (Edit::Editors.model) with the model
// editor's operations; the program calls it before the editor starts.
#pragma once

namespace MV::Edit {
void InstallModelEditor();
// The shares InstallModelEditor installs that are defined in their own
// files: MEHooks.modeUpdate[PHYSICS] (phys_mode.cpp), and MEHooks.import,
// importAnim and importToMesh (model_import.cpp).
void InstallPhysicsMode();
void InstallModelImport();
// MEHooks.createMenus: the model editor's menus (model_editor_menus.cpp).
void InstallModelEditorMenus();
} // namespace MV::Edit
