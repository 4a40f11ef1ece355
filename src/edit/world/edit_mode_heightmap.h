// Edit::EditModeHeightmap: the world editor's edit mode 0, "Heightmap". It
// owns no state: it creates the terrain tool windows once and shows or
// hides them with the mode.
#pragma once
#include "edit/world/edit_mode.h"

namespace MV::Edit {
struct EditModeHeightmap : EditMode {
  void create() override;
  void visible(Bool on) override;
  void update() override {}
};
extern EditModeHeightmap ModeHeightmap;

// The brushes on the world editor's seams: its per-frame brush step, the
// material of new heightmaps, the six terrain tools, the object brush's
// window, painting and presets, and the dropped files the brush windows
// take. Called by the world editor's create.
void InstallBrushes();
} // namespace MV::Edit
