// Edit::MaterialList (global Edit::MaterialListWin): the window listing
// material files with their base image. The left button applies the
// material under the mouse where the editor mode and the object that
// opened the list want it (the model editor's selected part or the
// destructible mesh, the world editor's material brush or a slot of its
// material import window, else the material editor); the right button
// opens it in the material editor. Materials load lazily, a few per frame
// within a time budget, so that opening a large list stays responsive.
//
// Section index: element; window; scan and loading; install.
#pragma once
#include "gui/list.h"
#include "gui/region.h"
#include "gui/window.h"
#include "mesh/material.h"

namespace MV::Edit {
struct MaterialList : Window {
  // The time one frame may spend loading materials, in seconds.
  static constexpr Flt LoadBudget = 0.02f;
  // Folders below a data folder deeper than this are not entered.
  static constexpr Int MaxDepth = 256;

  // --- element ---
  struct Material {
    UInt        foundInData = 0; // 1: by the scan of the data folders, 0: next to the edited mesh
    Str         name;            // relative to the data path
    MaterialPtr material;        // null until loaded
    ImagePtr    image;           // the material's base image
    Color       color{255, 255, 255, 255};
    Bool        alpha = false; // its technique has alpha and it has no second base image

    void set(UInt found_in_data, CChar* file);
  };

  // --- members (in this order) ---
  Ptr            requester = null; // what asked for a material; null for none
  Region         region;
  List<Material> list;
  Memc<Material> data;

  ~MaterialList() override;

  using Window::load; // the stored form's
  void create();
  // The list filled anew from the mesh's folder (in the model editor) and
  // the data path's three material folders.
  void load();
  // Stores the requester and toggles the window: a second call closes it.
  void select(Ptr target);
  // Lists the files anew when it was hidden.
  GuiObj& show() override;
  void    update(const GuiPC& gpc) override;

  // One frame's lazy loading: stops once the budget has passed; true while
  // some element is still not loaded.
  Bool loadSome(Flt budget = LoadBudget);
  // Releases the list's materials and images (before the caches go).
  void release();

 private:
  void add(UInt found_in_data, const Str& file);
  void scan(const Str& folder, Int depth, Ptr visited);
  // The left button's routing; true when the list hides.
  Bool apply(const MaterialPtr& m);
};
extern MaterialList MaterialListWin;

// Fills the shell's material-list hooks and the three requesters' seams:
// the model editor's, the world editor's material brush and its material
// import window.
void InstallMaterialList();
} // namespace MV::Edit
