// Fills the shell's model-editor hooks (Edit::Editors.model) with the model
// editor's operations; the program calls it before the editor starts.
#pragma once

namespace MV::Edit {
void InstallModelEditor();
} // namespace MV::Edit
