// Text style files "TXDS": versions 0 to 3 are read, 3 is written. The font
// is stored by its cache name relative to the style file's folder.
#include <cstring>

#include "base/cache_loader.h"
#include "base/path.h"
#include "gui/style_file.h"
#include "gui/text_ds.h"

namespace MV {
static Flt FltAt(const Byte* b) {
  Flt v;
  std::memcpy(&v, b, 4);
  return v;
}
static Color ColorAt(const Byte* b, Bool swapped) {
  return swapped ? Color(b[2], b[1], b[0], b[3]) : Color(b[0], b[1], b[2], b[3]);
}

Bool TextDS::save(File& f, const Str& path) const {
  f.put("TXDS", 4);
  f.cmpUIntV(3);
  f.putByte(Byte(spacing)).putByte(shadow).putByte(shade);
  f << color;
  f.putFlt(align.x).putFlt(align.y).putFlt(scale.x).putFlt(scale.y).putFlt(space.x).putFlt(space.y);
  CChar* name = font ? Fonts.name(font, path.is() ? path() : null) : null;
  f.putStr(name ? name : u"");
  return f.writeOK();
}

Bool TextDS::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  return save(f, GetPath(name)) && f.close();
}

Bool TextDS::load(File& f, const Str& path) {
  UInt version;
  Byte b[32];
  Str  font_name;
  if (!StyleHeader(f, "TXDS", 3, version)) goto fail;
  if (!f.get(b, version == 3 ? 31 : 32)) goto fail;
  if (!(version ? StyleGetStr(f, font_name) : StyleGetStr8(f, font_name))) goto fail;
  {
    const Int flt = version == 3 ? 7 : 8;
    reset();
    spacing = SPACING_MODE(b[0]);
    shadow = b[1];
    switch (version) {
      case 0: shade = 230; color = ColorAt(b + 4, true); break;
      case 1: shade = b[2]; color = ColorAt(b + 4, true); break;
      default: shade = b[2]; color = ColorAt(b + 3, false); break;
    }
    align.set(FltAt(b + flt), FltAt(b + flt + 4));
    scale.set(FltAt(b + flt + 8), FltAt(b + flt + 12));
    space.set(FltAt(b + flt + 16), FltAt(b + flt + 20));
    // A stored name comes from a user's file: one that does not load falls
    // back to the default font and fails the load, never ends the program.
    edit = null;
    if (font_name.is()) {
      Font* got = Fonts.get(font_name(), path.is() ? path() : null);
      if (!got) goto fail;
      font = got;
    }
    return true;
  }
fail:
  reset();
  return false;
}

Bool TextDS::load(const Str& name) {
  if (ResourceLoader<TextDS>) return ResourceLoader<TextDS>(*this, name);
  File f;
  if (!f.readTry(name)) {
    reset();
    return false;
  }
  return load(f, GetPath(name));
}
} // namespace MV
