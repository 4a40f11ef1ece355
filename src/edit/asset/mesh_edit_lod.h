// Edit::MeshEditLod (global Edit::MeshLodWin, "Lod Properties"): the model
// editor's window for the mesh's levels of detail, its mesh tool 8. It
// selects the level being edited ("<<" and ">>"), edits that level's draw
// distance (stored squared, shown as its root), chooses how the views
// preview the levels (a grid of copies, all levels or the selected one,
// coloured per level, at the level's distance), generates a set of
// simplified levels, removes the selected level and imports the levels of
// another mesh file behind the last one. Its billboard window ("Create
// Billboard LOD", mesh_billboard.cpp) renders the model from around its
// vertical axis into a billboard level.
#pragma once
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/combo_box.h"
#include "gui/text.h"
#include "gui/text_line.h"
#include "gui/window_io.h"

namespace MV {
struct Mesh;
}

namespace MV::Edit {
struct MeshEditLod : ClosableWindow {
  // The number of quads and the texture size of a billboard level, and
  // "Generate" (GenerateBillboard, mesh_billboard.h).
  struct Billboard : ClosableWindow {
    // --- members (in this order) ---
    Text     quadsText, texSizeText;
    ComboBox quads, texSize; // "2" .. "4"; "16" .. "256" pixels
    Button   generate;

    ~Billboard() override;
    void create(); // hidden
  };

  // --- members (in this order) ---
  Billboard billboard;
  Text     columnsText, rowsText;
  ComboBox columns, rows;        // index i: 10^i copies across, back
  Button   renderAll, colorize;  // toggles read by the views
  Text     distanceText;
  TextLine distance;             // the selected level's distance (not squared)
  Button   renderAtDistance;     // toggle read by the views
  Button   autoGenerate, remove, import, prev, next, createBillboard; // the last shows `billboard`
  WindowIO importDialog;         // loads a "mesh" file's levels

  ~MeshEditLod() override;

  void create(); // with the billboard window
  // The billboard window goes with it.
  GuiObj& hide() override;
  // The typed distance stored squared into the selected level while shown.
  void update(const GuiPC& gpc) override;

  // Levels 1 to 5 simplified from the base level with growing tolerances
  // and distances, those hardly smaller than the one before dropped.
  void autoGeneratePressed();
  void removePressed();
  // The levels of the mesh in `file` appended behind the last level, their
  // distances moved beyond it; a file that does not load changes nothing.
  void importLod(const Str& file);
};
extern MeshEditLod MeshLodWin;

// Auto Generate's last step: every extra level whose `ratio` (vertexes and
// triangles against the level before, as Mesh::lodRatio gives it) is at
// least 0.95 removed, each survivor compared with the one kept before it.
void DropRedundantLods(Mesh& mesh, Flt (*ratio)(const Mesh& mesh, Int a, Int b));

// Fills the model editor's hooks for the window (create, hide, show,
// visible, the views' settings, the distance line).
void InstallMeshEditLod();
} // namespace MV::Edit
