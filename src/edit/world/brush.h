// Edit::BrushClass: the one shape-and-strength model of the world editor's
// painting tools (height, material, colour and object brushes). A window,
// "Brush Parameters", holds the user's settings - shape, size, speed,
// softness, an optional image with its rotation and pattern scale - and
// its per-frame update turns them into working values. A tool asks it
// whether the current stroke can touch an area (affected), how strongly
// it paints at a world point (power) and for a random point under it
// (randomPos).
//
// A stroke is the segment from the cursor's position in the previous frame
// to its position in this one, so fast mouse movement paints a band.
//
// Section index: window and controls; working values; operations; the
// pure strength function.
#pragma once
#include "edit/shell/image_controls.h"
#include "graphics/image.h"
#include "gui/button.h"
#include "gui/combo_box.h"
#include "gui/gui_image.h"
#include "gui/slider.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "gui/window.h"
#include "math/edge.h"
#include "math/rect.h"

namespace MV::Edit {
// What power() needs of a stroke, fixed for a frame: the brush's working
// values, the stroke segment and the loaded-area rectangle. Kept apart from
// the window so that workers read one plain record.
struct BrushStroke {
  Int   shape = 0;           // 0 circle, 1 square
  Flt   size = 1, soft = 1;  // working radius (world units) and softness 0.0000005 .. 1
  Flt   angleSin = 0, angleCos = 1;
  Edge2 edge{Vec2(0, 0)};    // from this frame's cursor (x, z) to the previous frame's
  Vec2  cursor{0, 0};        // this frame's cursor (x, z): the image stamp's centre
  Flt   areaSize = 64;
  RectI loaded{0, 0, -1, -1}; // the loaded areas: strength fades over their last ring
  // The image factor: with `image` null none is applied.
  const Image* image = null;
  Bool         pattern = false;
  Flt          patternScale = 0;

  // The strength 0 .. 1 at a world point (x, z); without use_image the
  // image factor is left out.
  Flt power(const Vec2& pos, Bool use_image) const;
  // The distance that power measures (the segment distance for the circle,
  // the rotated square's for the square).
  Flt distance(const Vec2& pos) const;
  // The loaded rectangle's fade at a point (1 inside, LerpCube over the last area).
  Flt edgeFade(const Vec2& pos) const;
};

// The image window's preview: the brush's own texture, fitted.
struct BrushPreview : GuiImage {
  const Image* src = null;
  void         draw(const GuiPC& gpc) override;
};

struct BrushClass : Window {
  // --- window and controls ---
  Window    imageWindow; // "Image": the preview, the rotation and the pattern controls
  Button    sizeToggle;  // "Size": the size follows the camera
  Text      speedText, softText, angleText;
  Slider    sizeSlider, speedSlider, softSlider, angleSlider;
  ComboBox  patternScaleBox; // "1x", "2x", "4x", "8x"
  TabsImage shape;           // 0 circle, 1 square; always one selected
  Button    imageToggle;     // the image modulates the strength (and shows imageWindow)
  Button    patternToggle;   // the image repeats as a pattern instead of a stamp
  BrushPreview preview;

  // --- working values (after the first update) ---
  Flt   workSize = 0, workSpeed = 0, workSoft = 0;
  Flt   angleSin = 0, angleCos = 1;
  Flt   shapeExtent = 1; // 1 for the circle; 1 .. 1.414 for the turned square
  Flt   patternScale = 0;
  RectI affectedRect{0, 0, -1, -1};
  Image imageSample;  // the brush image as an 8-bit luminance memory image
  Image imagePreview; // the same file as a texture, for the preview
  Str   imageName;

  // The frame's stroke for power(), taken by update (stroke()).
  BrushStroke work;

  using Window::size;
  using Window::update;
  Flt   size() const { return workSize; }
  Flt   speed() const { return workSpeed; }
  Flt   soft() const { return workSoft; }
  RectI affectedArea() const { return affectedRect; }

  // --- operations ---
  void create();  // both windows on the desktop (the world editor's create)
  void update();  // the frame's working values (after the cursor update)
  // The working values from the raw settings: c is the camera factor, dt
  // the frame time, mode the world editor's edit mode.
  void updateValues(Flt c, Flt dt, Int mode);
  // The affected area from the cursor (when valid) and the loaded rectangle.
  void updateAffected();
  void stroke(); // `work` from the working values and the cursor
  // Whether the current stroke can touch the area (area coordinates).
  Bool affected(const VecI2& area) const;
  Flt  power(const Vec2& pos, Bool image) const { return work.power(pos, image); }
  // A random world point under the brush, thinning out towards the edge;
  // its height from the heightmap near it when on_heightmap, else the cursor's.
  Vec  randomPos(Bool on_heightmap) const;
  // The point before its height: v in -1 .. 1 on each axis from a draw.
  static Vec2 RandomOffset(Int shape, Flt soft);
  // Stores the name and imports the file as the preview texture and as
  // the sampled L8 image; a file that cannot be imported leaves both empty.
  void setImage(const Str& name);
  Bool imageOn() const { return imageToggle(); }

  GuiObj& hide() override; // with imageWindow
  GuiObj& show() override; // with imageWindow when the image toggle is on

  BrushClass() = default;
  ~BrushClass() override;

 private:
  TextDS _small; // the default text style at 0.8 of its scale
};
extern BrushClass Brush;

// The square's reach: the larger absolute coordinate of (1, 1) turned by the angle.
Flt BrushShapeExtent(Int shape, Flt angle_sin, Flt angle_cos);
} // namespace MV::Edit
