// The base block every widget writes before its own data: a version, the
// two flags, the rectangle and the description. Versions 0 (no
// description) and 1 (the old string form) are still read.
#include "gui/gui_obj.h"
#include "gui/style_file.h"

namespace MV {
static constexpr UInt GUI_OBJ_VERSION = 2;

Bool GuiObj::save(File& f) const {
  f.cmpUIntV(GUI_OBJ_VERSION);
  f.putBool(_hidden).putBool(_disabled);
  f.putFlt(rect.min.x).putFlt(rect.min.y).putFlt(rect.max.x).putFlt(rect.max.y);
  f.putStr(_desc());
  return f.writeOK();
}

Bool GuiObj::load(File& f) {
  if (f.left() < 1) return false;
  const UInt version = f.decUIntV();
  if (version > GUI_OBJ_VERSION || f.pos() > f.size()) return false;
  Byte flags[2];
  Flt  r[4];
  if (!f.get(flags, 2) || !f.get(r, 16)) return false;
  Str text;
  if (version == 1 && !StyleGetOldStr(f, text)) return false;
  if (version == 2 && !StyleGetStr(f, text)) return false;
  _hidden = flags[0] != 0;
  _disabled = flags[1] != 0;
  rect.set(r[0], r[1], r[2], r[3]);
  if (version >= 1) _desc = text; // version 0 files carry descriptions apart
  return true;
}
} // namespace MV
