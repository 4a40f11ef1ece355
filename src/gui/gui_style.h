// GuiStyle: how a box is drawn (drop shadow, background, border, an image
// along the top and images at the corners), its "GSTL" files, and the
// resource cache GuiStyles.
#pragma once
#include "base/cache.h"
#include "file/file.h"
#include "graphics/image.h"
#include "math/color.h"
#include "math/rect.h"

namespace MV {
struct GuiStyle {
  Bool     back_fit = false; // stretch the back image instead of tiling it
  Byte     shadow = 170;
  Color    back_color{255, 255, 255, 255};
  Color    border_color{255, 255, 255, 0};
  Color    blur_color{0, 0, 0, 0};
  Flt      shadow_offset = 0.1f, shadow_size = 0.035f, border_size = 0;
  Flt      back_scale = 1, corner_scale = 1, top_scale = 1;
  Vec2     corner_offset{0, 0}, top_offset{0, 0};
  ImagePtr image_back, image_border, image_corner, image_top;

  void draw(const Rect& r) const;
  // The area draw(r) covers.
  Rect rect(const Rect& r) const;

  // GUI style files (gui_style_file.cpp). Images are stored by their cache
  // names relative to `path`, the file's folder. A failed load leaves every
  // field zero and no images.
  Bool save(const Str& name) const;
  Bool save(File& f, const Str& path) const;
  Bool load(const Str& name);
  Bool load(File& f, const Str& path);
  void zero();
};
extern Cache<GuiStyle> GuiStyles;
} // namespace MV
