// The model editor's information overlay: a status line at the right end of
// the main menu bar and a column of lines over the views (counts, the
// selected part's name, materials, flags and components, boxes, bones and
// points, the animation time, the body's density, the particle shape, tool
// hints), built again each frame from the editor's state.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV::Edit {
struct ModelEditorInfo {
  Str       status;
  Memc<Str> lines;    // WHITE, from the view tabs' bottom edge down
  Memc<Str> boxLines; // the transform preview's box, YELLOW below the lines
};

// This frame's texts from Edit::ME.
void BuildModelEditorInfo(ModelEditorInfo& info);
// "Mesh Distance:" with the distance; empty unless the level window shows a 1 x 1 grid.
Str  ModelEditorMeshDistance();
void DrawModelEditorInfo(); // MEHooks.drawInfo
void InstallModelEditorInfo();
} // namespace MV::Edit
