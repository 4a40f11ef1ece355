/*
 * Draws an image stretched over a rectangle with an optional outline, and stores it with its
 * colours. Creating, copying and loading all begin with del, which resets the base, the mode and
 * the outline but keeps the image reference, so each path then sets the image itself. Files hold
 * the image's cache name rather than its pixels; saving writes version 3, while loading accepts 0
 * to 3.
 */
#include "gui/gui_image.h"

#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/style_file.h"

namespace MV {
// --- life -------------------------------------------------------------------------------------------
GuiObj& GuiImage::del() {
  alphaMode = 0;
  rectColor = Color(0, 0, 0, 0);
  return GuiObj::del();
}

GuiImage& GuiImage::create(ImagePtr img) {
  del();
  _type = GO_IMAGE;
  alphaMode = ALPHA_BLEND;
  rectColor = Color(0, 0, 0, 112);
  color = WHITE;
  colorAdd = TRANSPARENT;
  image = img;
  // A square of 0.3 whose top-left corner is the parent's origin, as y grows upwards.
  rect = Rect(0, -0.3f, 0.3f, 0);
  return *this;
}

GuiImage& GuiImage::create(const Rect& r, ImagePtr img) {
  create(img);
  setRect(r);
  return *this;
}

GuiImage& GuiImage::create(const GuiImage& src) {
  if (!copyWanted(src)) return *this;
  // create also detaches this widget and copyBase brings no parent over, so the result has to be
  // attached again.
  create(ImagePtr());
  copyBase(src);
  alphaMode = src.alphaMode, rectColor = src.rectColor, color = src.color, colorAdd = src.colorAdd;
  image = src.image;
  return *this;
}

GuiImage& GuiImage::set(ImagePtr img) {
  image = img;
  return *this;
}

// --- drawing ----------------------------------------------------------------------------------------
void GuiImage::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  Rect r = rect + gpc.offset;
  if (!Cuts(r, gpc.clip)) return;
  // Only the local r is snapped to pixels; the stored rect keeps its exact position.
  D.screenAlignToPixel(r);
  DisplayState::clip(gpc.clip);
  if (const Image* img = image()) {
    DisplayState::alpha(ALPHA_MODE(alphaMode));
    img->draw(color, colorAdd, r);
    // Restored so that the image's mode does not carry over to the outline or to widgets drawn
    // later.
    DisplayState::alpha(ALPHA_BLEND);
  }
  if (rectColor.a) DisplayDraw::rectL(rectColor, r);
}

// --- stored form ------------------------------------------------------------------------------------
CChar* GuiImageName(const ImagePtr& img) {
  CChar* n = img ? _Images.name(img()) : null;
  return n ? n : u"";
}

Bool GuiImageGet(ImagePtr& img, const Str& name) {
  // del leaves the old image in place, so without this an empty name would keep showing it.
  img.clear();
  return !name.is() || img.get(name());
}

Bool GuiGetColor(File& f, Color& c, Bool bgra) {
  Byte b[4];
  // All four bytes are read before c is written, so a short read leaves c unchanged.
  if (!f.get(b, 4)) return false;
  // Bytes 10, 20, 30, 255 become Color(30, 20, 10, 255) when bgra is set.
  c = bgra ? Color(b[2], b[1], b[0], b[3]) : Color(b[0], b[1], b[2], b[3]);
  return true;
}

Bool GuiImage::save(File& f) const {
  if (!GuiObj::save(f)) return false;
  f.cmpUIntV(3);
  // The order of these fields must match the reads in LoadImage.
  f.putByte(Byte(alphaMode));
  f << rectColor << color << colorAdd;
  f.putStr(GuiImageName(image));
  return f.writeOK();
}

// The fields after the base block; false on anything missing or unknown.
static Bool LoadImage(GuiImage& g, File& f) {
  UInt version;
  if (!g.GuiObj::load(f) || !StyleGetVersion(f, version) || version > 3) return false;
  if (f.left() < 1) return false;
  g.alphaMode = f.getByte();
  const Bool bgra = version < 3; // older versions stored colours as b, g, r, a
  Str        name;
  if (version == 0) {
    if (!GuiGetColor(f, g.rectColor, true)) return false;
    // Version 0 stored only the outline colour, so the image gets the neutral pair: multiply by
    // white, add nothing.
    g.color = WHITE;
    g.colorAdd = TRANSPARENT;
    if (!StyleGetStr8(f, name)) return false;
  } else {
    if (!(GuiGetColor(f, g.rectColor, bgra) && GuiGetColor(f, g.color, bgra) && GuiGetColor(f, g.colorAdd, bgra)))
      return false;
    if (!(version == 1 ? StyleGetStr8(f, name) : StyleGetStr(f, name))) return false;
  }
  return GuiImageGet(g.image, Str(name()));
}

Bool GuiImage::load(File& f) {
  del();
  _type = GO_IMAGE;
  if (LoadImage(*this, f)) return true;
  // Drops whatever was read before the failure, so the caller gets an empty widget.
  del();
  return false;
}
} // namespace MV
