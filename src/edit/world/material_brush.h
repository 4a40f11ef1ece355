// Edit::MaterialBrush: the "Material Brush" window with fourteen material
// slots. While a slot is selected and the right button is held over the
// world view in the heightmap mode, the slot's material gains weight at
// every heightmap vertex under the brush (optionally only on slopes below
// or above a limit); "Max 2" and "Max 1" thin the vertices' materials out
// instead; the left button picks the material under the cursor into the
// selected slot; "Scale" changes a material's texture scale by dragging
// and saves the material file.
//
// A vertex holds up to three materials: palette indices with weights that
// sum to 1 unless all are 0.
//
// Section index: the window; slots; one frame; the per-area work
// (material_brush_paint.cpp).
#pragma once
#include "base/crit_sect.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/gui_custom.h"
#include "gui/gui_image.h"
#include "gui/window.h"
#include "math/vec.h"
#include "mesh/material.h"

namespace MV::Edit {
struct Area;
struct HeightmapWorkspace;

struct MaterialBrush : Window {
  static constexpr Int SLOTS = 14;

  // The slope limiter's control: the limit along its width, the ramp it paints.
  struct Slope : GuiCustom {
    void update(const GuiPC& gpc) override;
    void draw(const GuiPC& gpc) override;
  };
  // The mouse and keys as one frame sees them.
  struct Input {
    Bool left = false, right = false;
    Bool leftPushed = false, rightPushed = false, leftDouble = false;
    Bool alt = false, del = false;
    Vec2 delta{0, 0}; // the mouse's movement
  };

  Int         selectedSlot = -1;
  Bool        slopeBelow = true; // paint slopes up to the limit (else from it up)
  Flt         slopeLimit = 0;    // 0 .. 1
  CheckBox    slopeEnable;
  Slope       slope;
  GuiImage    slotImages[SLOTS];
  MaterialPtr slotMaterials[SLOTS];
  Button      scaleToggle, max1Toggle, max2Toggle; // tools 3, 4 and 5
  MaterialPtr scaledMaterial;                      // its texture scale is being dragged
  Bool        materialPainting = false;            // painted in the previous frame
  CritSect    paintLock;                           // the areas' change marks while the workers paint

  // Opens the material list for the brush, whose choice comes back
  // through setMaterial (the material list provides it; nothing until then).
  static void (*materialListSelect)(MaterialBrush& brush);

  void create();
  // Selects a slot (-1: none), framing it red, turning the other terrain
  // tools off when one is selected and choosing the views' shader again.
  void select(Int slot);
  // The selected slot's material; without one (or when it is empty), with
  // `any` the first filled slot's.
  MaterialPtr selectedMaterial(Bool any) const;
  // Nothing for a slot outside 0 .. 13.
  void setMaterial(Int slot, const MaterialPtr& m);
  void refreshSlots();
  // The material under the cursor; repeated picks cycle through a vertex's.
  MaterialPtr pickMaterial() const;
  Bool max1() const { return max1Toggle(); }
  Bool max2() const { return max2Toggle(); }
  Bool toolOn() const { return selectedSlot >= 0 || scaleToggle() || max1() || max2(); }
  void toolsOff(); // the slot deselected and the three toggles off, quietly

  void update(const GuiPC& gpc) override;
  void paint(const Input& in); // one frame's steps 1 .. 5
  // Steps 1 and 2 for the areas under the brush.
  void paintAreas();
  // Step 4: the scaled material's drag; its save when the right button is up.
  void scaleStep(const Input& in);
  // The material written through a temporary file; "Error" when it fails.
  static Bool SaveMaterial(const MaterialPtr& m);

  MaterialBrush() = default;
  ~MaterialBrush() override;
};
extern MaterialBrush MaterialBrushWindow;

// --- one vertex's blend (the three slots' indices and weights) ---
// Painting material v with strength m: added to the slot holding v, else
// the weakest slot (the first on ties) takes v; weights normalised.
void MaterialBlend(Byte index[3], Flt weight[3], Byte v, Flt m);
// Reducing with strength g: of the two weaker slots, the smaller loses
// up to g; with max1 the remaining one the rest; weights normalised.
void MaterialReduce(Flt weight[3], Flt g, Bool max1);
// The Scale tool's drag d: 1 + d up, 1 / (1 - d) down.
Flt MaterialScaleFactor(Flt d);
// The slope limiter's factor for a slope w (0 flat, 1 vertical).
Flt SlopeFactor(Flt w, Flt limit, Bool below);
} // namespace MV::Edit
