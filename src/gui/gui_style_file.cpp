// GUI style files "GSTL": versions 0 to 3 are read, 3 is written; the four
// images are stored by their cache names relative to the file's folder.
#include <cstring>

#include "base/cache_loader.h"
#include "base/path.h"
#include "gui/gui_style.h"
#include "gui/style_file.h"

namespace MV {
// Turns a style into a block of fixed-size values followed by four image names, and back. Loading
// reads the block and the names into locals before a field changes, then decodes them by version
// and fetches the images; a failure in these steps leaves through one exit that zeroes the style.
// The order in which saving puts the values fixes the byte offsets loading uses, so the two have
// to change together. Floats are copied out because they sit at unaligned offsets such as 14.
static Flt GsFlt(const Byte* b) {
  Flt v;
  std::memcpy(&v, b, 4);
  return v;
}
// Versions 0 to 2 store the first and third colour bytes the other way round, so they are
// exchanged on reading; the fourth keeps its place.
static Color GsColor(const Byte* b, Bool swapped) {
  return swapped ? Color(b[2], b[1], b[0], b[3]) : Color(b[0], b[1], b[2], b[3]);
}
// An image without a name is written as an empty string, which keeps the count at four and loads
// as no image.
static void PutImageName(File& f, const ImagePtr& img, const Str& path) {
  CChar* name = img ? _Images.name(img(), path.is() ? path() : null) : null;
  f.putStr(name ? name : u"");
}

Bool GuiStyle::save(File& f, const Str& path) const {
  f.put("GSTL", 4);
  f.cmpUIntV(3);
  f.putByte(back_fit).putByte(shadow);
  f << back_color << border_color << blur_color;
  f.putFlt(shadow_offset).putFlt(shadow_size).putFlt(border_size);
  f.putFlt(back_scale).putFlt(corner_scale).putFlt(top_scale);
  f.putFlt(corner_offset.x).putFlt(corner_offset.y).putFlt(top_offset.x).putFlt(top_offset.y);
  PutImageName(f, image_top, path);
  PutImageName(f, image_back, path);
  PutImageName(f, image_border, path);
  PutImageName(f, image_corner, path);
  return f.writeOK();
}

Bool GuiStyle::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  return save(f, GetPath(name)) && f.close();
}

Bool GuiStyle::load(File& f, const Str& path) {
  UInt version;
  Byte b[54];
  Str  names[4]; // top, back, border, corner
  if (!StyleHeader(f, "GSTL", 3, version)) goto fail;
  // 54 bytes are 2 single bytes, three 4-byte colours and ten 4-byte floats (2 + 12 + 40). Version
  // 1 has 32, which is version 0's 28 plus the blur colour.
  if (!f.get(b, version >= 2 ? 54 : version == 1 ? 32 : 28)) goto fail;
  for (Str& n : names)
    if (!(version >= 2 ? StyleGetStr(f, n) : StyleGetStr8(f, n))) goto fail;
  if (version >= 2) {
    const Bool swapped = version == 2;
    back_fit = b[0] != 0;
    shadow = b[1];
    back_color = GsColor(b + 2, swapped);
    border_color = GsColor(b + 6, swapped);
    blur_color = GsColor(b + 10, swapped);
    shadow_offset = GsFlt(b + 14), shadow_size = GsFlt(b + 18), border_size = GsFlt(b + 22);
    back_scale = GsFlt(b + 26), corner_scale = GsFlt(b + 30), top_scale = GsFlt(b + 34);
    corner_offset.set(GsFlt(b + 38), GsFlt(b + 42));
    top_offset.set(GsFlt(b + 46), GsFlt(b + 50));
  } else {
    const Int o = version == 1 ? 4 : 0; // version 0 has no blur colour
    shadow = b[0];
    back_fit = b[1] != 0;
    back_color = GsColor(b + 4, true);
    border_color = GsColor(b + 8, true);
    blur_color = version == 1 ? GsColor(b + 12, true) : Color(0, 0, 0, 0);
    back_scale = GsFlt(b + 12 + o);
    border_size = corner_scale = top_scale = GsFlt(b + 16 + o);
    shadow_size = GsFlt(b + 20 + o);
    shadow_offset = GsFlt(b + 24 + o);
    corner_offset.set(0, 0);
    top_offset.set(0, 0);
  }
  {
    // Names come from a user's file: one that does not load fails the load
    // (all-zero style) rather than ending the program.
    ImagePtr* slots[4] = {&image_top, &image_back, &image_border, &image_corner};
    for (Int i = 0; i < 4; i++) {
      // Cleared first, so an empty name leaves no image from the style held before.
      slots[i]->clear();
      if (names[i].is() && !slots[i]->get(names[i](), path.is() ? path() : null)) goto fail;
    }
  }
  return true;
fail:
  zero();
  return false;
}

Bool GuiStyle::load(const Str& name) {
  if (ResourceLoader<GuiStyle>) return ResourceLoader<GuiStyle>(*this, name);
  File f;
  if (!f.readTry(name)) {
    zero();
    return false;
  }
  return load(f, GetPath(name));
}
} // namespace MV
