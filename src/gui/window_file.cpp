// The stored form of a window (inside GUI object files): after the base
// block, a version, the flags, level, client rectangle, bar and fade state,
// the title, the style by its cache name and the three bar buttons.
// Versions 0 (8-bit strings) and 1 (old UTF-16 strings) are still read.
#include "gui/gui.h"
#include "gui/style_file.h"
#include "gui/window.h"

namespace MV {
static constexpr UInt WINDOW_VERSION = 2;

Bool Window::save(File& f) const {
  if (!GuiObj::save(f)) return false;
  f.cmpUIntV(WINDOW_VERSION);
  f.putByte(flag);
  f.putInt(_level);
  f.putFlt(clientRect.min.x).putFlt(clientRect.min.y).putFlt(clientRect.max.x).putFlt(clientRect.max.y);
  f.putByte(!_barVisible);
  f.putByte(fadeState);
  f.putFlt(_barHeight).putFlt(fadeAlpha).putFlt(flashPhase);
  f.putStr(title());
  // The default style is not in the cache: an empty name.
  CChar* name = style && style != &Gui.windowStyle ? GuiStyles.name(style) : null;
  f.putStr(name ? name : u"");
  for (Int i = 0; i < 3; i++)
    if (!button[i].save(f)) return false;
  return f.writeOK();
}

// What a load came to: the stored style missing is not the end of it.
enum WINDOW_LOAD { WINDOW_LOAD_FAIL, WINDOW_LOAD_OK, WINDOW_LOAD_NO_STYLE };

static WINDOW_LOAD LoadWindow(Window& w, File& f) {
  UInt version;
  if (!w.GuiObj::load(f) || !StyleGetVersion(f, version) || version > WINDOW_VERSION) return WINDOW_LOAD_FAIL;
  constexpr Int FIXED = 1 + 4 + 16 + 1 + 1 + 12; // flag, level, client rectangle, bar, fade, three Flt
  if (f.left() < FIXED) return WINDOW_LOAD_FAIL;
  w.flag = f.getByte();
  w._level = f.getInt();
  const Flt r0 = f.getFlt(), r1 = f.getFlt(), r2 = f.getFlt(), r3 = f.getFlt();
  w.clientRect.set(r0, r1, r2, r3);
  w._barVisible = f.getByte() == 0;
  w.fadeState = f.getByte();
  w._barHeight = f.getFlt();
  w.fadeAlpha = f.getFlt();
  w.flashPhase = f.getFlt();
  Str name;
  switch (version) {
    case 2:
      if (!StyleGetStr(f, w.title) || !StyleGetStr(f, name)) return WINDOW_LOAD_FAIL;
      break;
    case 1:
      if (!StyleGetOldStr(f, w.title) || !StyleGetOldStr(f, name)) return WINDOW_LOAD_FAIL;
      break;
    default:
      if (!StyleGetStr8(f, w.title) || !StyleGetStr8(f, name)) return WINDOW_LOAD_FAIL;
      break;
  }
  w.title = Str(w.title()); // up to a stored zero, as it is written
  name = Str(name());
  // The name comes from a user's file: one that does not load leaves the
  // default style and fails the load instead of ending the program.
  Bool style_found = true;
  w.style = name.is() ? GuiStyles.get(name()) : null;
  if (!w.style) {
    style_found = !name.is();
    w.style = &Gui.windowStyle;
  }
  const ImagePtr* bar_images[3] = {&Gui.image_win_minimize, &Gui.image_win_maximize, &Gui.image_win_close};
  WindowBarButtonsHook();
  for (Int i = 0; i < 3; i++) {
    Button& b = w.button[i];
    if (!b.load(f)) return WINDOW_LOAD_FAIL;
    b._parent = &w;
    if (!b.image() || b.image() == Gui.image_button()) b.image = *bar_images[i];
  }
  // Calls are not stored: the close button hides its window as after create.
  w.button[2].func(WindowHideCall, &w);
  return style_found ? WINDOW_LOAD_OK : WINDOW_LOAD_NO_STYLE;
}

Bool Window::load(File& f) {
  del();
  _type = GO_WINDOW;
  switch (LoadWindow(*this, f)) {
    case WINDOW_LOAD_OK: return true;
    case WINDOW_LOAD_NO_STYLE: return false; // kept, with the default style
    default: del(); return false;
  }
}
} // namespace MV
