// Edit::DestructGenerate (global Edit::DestructGenerateWin, "Destructible"):
// the Destructible mode's window that cuts the edited mesh into the pieces
// of the model editor's destructible mesh (ME.destruct) with the
// parameters of DestructSettings. It shows exactly in that mode; the views
// preview the pieces exploded with their physical shapes.
#pragma once
#include "base/memx.h"
#include "gui/button.h"
#include "gui/property.h"
#include "gui/text_ds.h"
#include "gui/window.h"
#include "mesh/material.h"

namespace MV::Edit {
// The cutting parameters, one record for every use of the window.
struct DestructSettingsRecord {
  Bool        cutAffectsBiggest = true; // "Cut Affects Biggest Part"
  Bool        useVtxLimit = true;       // "Use Vertex Limit for PhysBody"; off: no limit
  Int         cuts = 5;                 // "Number of Cuts", 0 or more
  Int         vtxLimit = 8;             // "PhysBody Vertex Limit", 1 to 32
  Flt         insideTexScale = 1;       // "Solid Inside Texture Scale", 0 or more
  MaterialPtr insideMaterial;           // "Solid Inside Material": the cut faces'
};
extern DestructSettingsRecord DestructSettings;

struct DestructGenerate : Window {
  Memx<Property> props;
  TextDS         textStyle; // the rows' texts, three quarters of the default size
  Button         generate;  // "Generate"

  ~DestructGenerate() override;
  void create();
  void toSettings();   // every row into DestructSettings
  void fromSettings(); // every row from DestructSettings, quietly
  // The pieces made anew from the edited mesh; neither undoable nor a mesh
  // change (they are an element of their own, saved explicitly).
  void generatePressed();
  // A material given from outside (the material editor) as the inside
  // material, the other rows' typed values kept.
  void insideMaterial(const MaterialPtr& material);
};
extern DestructGenerate DestructGenerateWin;

// Fills the model editor's hooks for the window (create, hide, show,
// visible, the mode's visibility, the inside material, the scene and the
// overlay of the views).
void InstallDestructGenerate();
} // namespace MV::Edit
