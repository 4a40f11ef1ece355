/*
 * Creates, resets and stores the custom widget; create and load both begin with del, and the
 * stored form is the base block, version 0 and the keep byte.
 */
#include "gui/gui_custom.h"

#include "gui/style_file.h"

namespace MV {
GuiObj& GuiCustom::del() {
  keep = 0;
  return GuiObj::del();
}

GuiCustom& GuiCustom::create(Ptr user) {
  del();
  tag = user;
  _type = GO_CUSTOM;
  return *this;
}

GuiCustom& GuiCustom::create(const Rect& r, Ptr user) {
  create(user);
  setRect(r);
  return *this;
}

Bool GuiCustom::save(File& f) const {
  if (!GuiObj::save(f)) return false;
  f.cmpUIntV(0);
  f.putByte(keep);
  return f.writeOK();
}

Bool GuiCustom::load(File& f) {
  del();
  UInt version;
  if (GuiObj::load(f) && StyleGetVersion(f, version) && version == 0 && f.left() >= 1) {
    _type = GO_CUSTOM;
    keep = f.getByte();
    return true;
  }
  // A failed read leaves an empty object, never a half-loaded one.
  del();
  return false;
}
} // namespace MV
