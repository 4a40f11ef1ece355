// Fills the shell's world-editor hooks (Edit::Editors.world) with the world
// editor's operations; the program calls it before the editor starts.
#pragma once

namespace MV::Edit {
void InstallWorldEditor();
} // namespace MV::Edit
