// Edit::HeightBrush: the "Height Brush" window, whose six tabs choose how
// holding a mouse button over the world view sculpts the heightmaps under
// the brush (raise and lower, level, flatten, average, soften, noise).
// Objects and waypoints standing on the ground follow it, the borders of
// neighbouring areas stay equal, and the meshes show the new heights at
// once (vertex heights written into their buffers) while full rebuilds run
// every eighth frame and when the stroke ends. The per-area work runs on
// worker threads; what they share is changed under paintLock.
//
// Heights here are the heightmaps' stored ones (world heights divided by
// the area size); objects and waypoints take world heights.
//
// Section index: modes; the window; one frame's painting; the per-area
// work (height_brush_apply.cpp).
#pragma once
#include "base/crit_sect.h"
#include "base/memb.h"
#include "base/memc.h"
#include "graphics/image.h"
#include "gui/tabs.h"
#include "gui/window.h"

namespace MV::Edit {
struct Area;
struct Obj;
struct Waypoint; // the waypoint mode's

// The selected tab.
enum HEIGHT_MODE : Int {
  HEIGHT_NONE = -1,
  HEIGHT_DOWN_UP = 0, // add: left lowers, right raises
  HEIGHT_LEVEL = 1,   // towards the level picked at the stroke's start, exponentially
  HEIGHT_FLATTEN = 2, // towards that level by a bounded step
  HEIGHT_AVERAGE = 3, // towards the brush-weighted average, exponentially
  HEIGHT_SOFTEN = 4,  // towards the mean of the four neighbours, exponentially
  HEIGHT_NOISE = 5,   // signed noise: rough with the left button, soft with the right
};

struct HeightBrush : Window {
  // The mouse as one frame's painting sees it.
  struct Input {
    Bool left = false, right = false;             // held
    Bool leftPushed = false, rightPushed = false; // pressed this frame
    Bool alt = false;
  };
  struct WaypointPoint {
    Waypoint* waypoint;
    Int       point;
  };

  Image             noiseImages[2]; // 256 x 256 I8, tiling: 0 rough, 1 soft
  Tabs              modeTabs;       // may be deselected (-1)
  CritSect          paintLock;      // changedAreas, level, levelKey and the objects to refresh
  Memc<Waypoint*>   movedWaypoints;
  Memc<WaypointPoint> movedWaypointPoints;
  Memb<Area*>       changedAreas{32}; // heights changed since their meshes were rebuilt
  Flt               level = 0;     // Level, Flatten, Average: the target height
  Flt               levelKey = -1; // Level, Flatten: the level vertex's distance (-1 none); Average: the weights' sum
  Flt               lastPaintTime = -1000; // application time of the last painting frame
  Memc<Obj*>        movedObjs;     // moved by this frame's workers, marked changed after them

  // The waypoints that follow the ground: step 5 fills the two lists from
  // the world's waypoints near the affected area, step 7 moves their points.
  // Provided with the waypoint mode; without them no waypoint moves.
  static void (*collectWaypoints)(HeightBrush& brush);
  static void (*moveWaypoints)(HeightBrush& brush);

  HEIGHT_MODE mode() const { return HEIGHT_MODE(modeTabs.tabs() ? modeTabs() : -1); }

  void create(); // the window and the noise images
  void createNoise();
  // The window's own update, then this frame's painting from the mouse.
  void update(const GuiPC& gpc) override;
  // One frame's painting (nothing unless the window is visible, the cursor
  // valid, a mode selected and a button held), then the border stitching
  // and, when the stroke stopped, the mesh rebuild.
  void paint(const Input& in);
  // Level, Flatten and Average: the level from the areas under the brush.
  void gather(Bool average);
  // The heights of every area of the brush's affected area.
  void apply(const Input& in);
  // Every changed area's borders copied from its neighbours' (rows from
  // back (-z) to front (+z), columns from left (-x) to right (+x)).
  void stitch();
  // The changed areas' meshes rebuilt on workers; the list emptied and the
  // object list marked for a refresh.
  void flushMeshes();

  HeightBrush() = default;
  ~HeightBrush() override;
};
extern HeightBrush HeightBrushWindow;

// One vertex's new height for the modes with a closed form: h the height,
// p the strength, s the frame's speed (negated for lowering), target the
// level (Level, Flatten, Average) or the neighbours' mean (Soften), n the
// noise sample 0 .. 1.
Flt HeightStep(HEIGHT_MODE mode, Flt h, Flt p, Flt s, Flt target, Flt n);
} // namespace MV::Edit
