// Edit::EditModePath: the world editor's path mode (mode 4). It edits the
// world's navigation-mesh build settings in "Path Settings"
// (Edit::PathMeshProps) and, with "2D" on in "Edit Mode" (Edit::PathMode),
// paints each area's walkability grid with a square brush around the
// cursor: the left button makes cells walkable, the right one blocks them,
// either every cell or (with "Path/Slope Based") only the flat or only the
// steep ones. A stroke is one undo step.
#pragma once
#include "base/memx.h"
#include "edit/world/edit_mode.h"
#include "gui/button.h"
#include "gui/property.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "gui/window.h"

namespace MV::Edit {
struct Area;

struct PathMode : Window {
  Button twoD; // "2D": manual walkability painting

  void create();
  void twoDChanged(); // the "Path" menu enabled exactly while on; "Path Settings" out while on
};
extern PathMode PathModeWindow;

struct PathMeshProps : Window {
  Memx<Property> props; // cell size, controller radius and height, slope (degrees), climb
  Text           cellsLabel, cellsValue, radiusLabel, radiusValue;
  Button         cellsDec, cellsInc, radiusDec, radiusInc;
  TextDS         rowStyle, valueStyle; // 0.04 and 0.032, made once

  void create();
  // Every row from the world settings (last to first), then both readouts;
  // `except` (a row being typed into) keeps its text.
  void toGui(const Property* except = null);
  Bool created() const { return props.elms() > 0; }

  // The steppers' new values (cells per metre c = 1 / cell size, in steps of
  // a half; the controller radius in whole cells), with their tolerances.
  static Flt CellSizeInc(Flt cell_size);
  static Flt CellSizeDec(Flt cell_size);
  static Flt RadiusInc(Flt radius, Flt cell_size);
  static Flt RadiusDec(Flt radius, Flt cell_size);
  void stepCells(Bool inc);
  void stepRadius(Bool inc);
};
extern PathMeshProps PathProps;

struct EditModePath : EditMode {
  // The path resize dialog, "Path Settings", then "Edit Mode".
  void create() override;
  void visible(Bool on) override;
  void update() override; // the 2D stroke
  Bool twoD() const { return PathModeWindow.twoD(); }

  // One area of a stroke: the brush's cells of its walkability grid (made
  // when missing) walkable with the left button, blocked with the right;
  // slope based only the flat ones walkable and the steep ones blocked.
  // Areas not loaded, and without a heightmap when slope based, are left.
  struct Paint {
    Vec  cursor;
    Int  radius = 0; // cells
    Bool slope = false, left = false, right = false;
  };
  static void PaintPath2D(Area& a, const Paint& paint);
  // The smallest normal y of the four triangles of a heightmap square
  // (corner heights in area units, the square's sides e and g).
  static Flt SquareNormalY(Flt h00, Flt h10, Flt h01, Flt h11, Flt e, Flt g);
  static constexpr Flt STEEP = 0.77f; // a normal y below: too steep to walk

  static Bool stroke; // a stroke was being painted in the previous frame
};
extern EditModePath ModePath;
} // namespace MV::Edit
