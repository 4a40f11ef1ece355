// Fills the shell's model-editor hooks (Edit::Editors.model) with the model
// editor's operations; the program calls it before the editor starts.
#pragma once

namespace MV::Edit {
void InstallModelEditor();
// The shares InstallModelEditor installs that are defined in their own
// files: MEHooks.modeUpdate[PHYSICS] (phys_mode.cpp).
void InstallPhysicsMode();
} // namespace MV::Edit
