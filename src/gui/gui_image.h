// GuiImage: an image drawn in a rectangle with a blending mode, a colour
// that multiplies it, one that is added, and an optional outline.
#pragma once
#include "graphics/image.h"
#include "gui/gui_obj.h"
#include "math/color.h"

namespace MV {
struct GuiImage : GuiObj {
  Int      alphaMode = 0; // ALPHA_MODE used while drawing the image; stored as a byte
  Color    rectColor{0, 0, 0, 0}; // outline, drawn when its alpha is not 0
  Color    color{0, 0, 0, 0};     // multiplies the image
  Color    colorAdd{0, 0, 0, 0};  // added to the image
  ImagePtr image;

  GuiImage() = default;
  ~GuiImage() override { del(); }

  GuiImage& create(ImagePtr image = ImagePtr());
  GuiImage& create(const Rect& rect, ImagePtr image = ImagePtr());
  GuiImage& create(const GuiImage& src);
  GuiImage& set(ImagePtr image);

  GuiObj& del() override; // the image stays referenced until replaced
  void    draw(const GuiPC& gpc) override;
  Bool    save(File& f) const override;
  Bool    load(File& f) override;
  void    copyCreate(const GuiObj& src) override { create(static_cast<const GuiImage&>(src)); }
};

inline GuiImage& GuiObj::asImage() { return static_cast<GuiImage&>(*this); }
inline const GuiImage& GuiObj::asImage() const { return static_cast<const GuiImage&>(*this); }

// Shared by the image widgets' stored forms (gui_image.cpp): the cache
// name of an image, empty for none.
CChar* GuiImageName(const ImagePtr& image);
// The image of a stored name: none for an empty name; false when the named
// file does not load (the name comes from a user's file, so the load fails
// instead of ending the program).
Bool GuiImageGet(ImagePtr& image, const Str& name);
// A colour stored as r, g, b, a, or b, g, r, a by older versions.
Bool GuiGetColor(File& f, Color& c, Bool bgra);
} // namespace MV
