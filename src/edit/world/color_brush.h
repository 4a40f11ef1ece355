// Edit::ColorBrush: the "Color Brush" window with twelve colour swatches and
// a colour picker. While a swatch is selected and the right button is held
// over the world view, each area's colour map is blended towards the
// swatch's colour under the brush. An area without a colour map counts as
// white: the map is made when a colour is first painted on it and removed
// after a stroke that leaves it almost white. The left button copies the
// colour under the cursor into the selected swatch.
//
// While a stroke lasts the maps are held as float RGB (F32_3) and made 8-bit
// (R8G8B8) again on the first frame without painting. The brush's speed is
// taken as it is, not scaled by the frame time: a fixed fraction per frame.
//
// Section index: swatches; the window; one frame; the per-area work.
#pragma once
#include "base/crit_sect.h"
#include "base/memc.h"
#include "gui/color_picker.h"
#include "gui/gui_custom.h"
#include "gui/window.h"
#include "math/vec.h"

namespace MV {
struct Image;
namespace Edit {
struct Area;

struct ColorBrush : Window {
  static constexpr Int SWATCHES = 12;
  static constexpr Int WHITE_LIMIT = 250; // a map whose every channel is above it (8-bit) goes away

  // One swatch: its colour (RGB 0 .. 1) and its index.
  struct Col : GuiCustom {
    Vec color{1, 1, 1};
    Int index = 0;
    void update(const GuiPC& gpc) override;
    void draw(const GuiPC& gpc) override;
  };
  // The mouse as one frame sees it.
  struct Input {
    Bool right = false, leftPushed = false, alt = false;
  };
  // A colour map changed by the current stroke, with its area: a map is
  // only finished while its area is still loaded and still holds it.
  struct Painted {
    Area*  area;
    Image* map;
  };

  Col           swatches[SWATCHES];
  Int           selectedColor = -1;
  ColorPicker   picker;
  CritSect      paintLock; // paintedColorMaps and the areas' change marks
  Memc<Painted> paintedColorMaps;
  Bool          colorPainting = false; // painted in the previous frame

  void create();
  // Selects a swatch (-1: none): the picker takes its colour quietly and
  // the other terrain tools go off; the views' shader is chosen again.
  void select(Int swatch);
  // The colour under the cursor (white for an area without a map); false
  // without a loaded heightmap there.
  Bool pickColor(Vec& color) const;

  GuiObj& hide() override; // with the picker
  void    update(const GuiPC& gpc) override;
  void    paint(const Input& in); // one frame's steps 1 .. 4
  // The stroke's maps back to 8 bits, or deleted when almost white.
  void finishMaps();

  ColorBrush() = default;
  ~ColorBrush() override;
};
extern ColorBrush ColorBrushWindow;

// Whether a colour map may go: every texel's channels above WHITE_LIMIT in
// 8-bit terms (float maps compared the same way).
Bool ColorMapAlmostWhite(const Image& map);
} // namespace Edit
} // namespace MV
