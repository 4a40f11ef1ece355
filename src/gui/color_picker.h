// ColorPicker: a window for choosing one colour with alpha: a
// saturation/brightness square for the current hue, a hue bar, a swatch of
// the new colour over the one the picker had when last shown, and seven
// number rows (red, green, blue, alpha, hue, saturation, brightness) as
// integers 0..255 or reals 0..1. Every change keeps RGB and HSB consistent
// and queues one callback on the GUI.
#pragma once
#include "base/memx.h"
#include "gui/button.h"
#include "gui/gui_custom.h"
#include "gui/property.h"
#include "gui/text.h"
#include "gui/window.h"
#include "math/vec4.h"

namespace MV {
struct ColorPicker : Window {
  // The saturation (x) / brightness (y) square.
  struct SatLum : GuiCustom {
    void update(const GuiPC& gpc) override;
    void draw(const GuiPC& gpc) override;
  };
  // The hue bar, red at the bottom and the top.
  struct Hue : GuiCustom {
    void update(const GuiPC& gpc) override;
    void draw(const GuiPC& gpc) override;
  };
  // The new colour over the old one; pressing the old half restores it.
  struct Colors : GuiCustom {
    void update(const GuiPC& gpc) override;
    void draw(const GuiPC& gpc) override;
  };

  Bool            _mode = false; // false: integers 0..255; true: reals 0..1
  Vec             hsb{0, 1, 1};
  Vec4            rgba{1, 0, 0, 1};
  Vec4            old{1, 0, 0, 1};
  Memx<Property>  props;
  SatLum          sat_lum;
  Hue             hue;
  Colors          colors;
  Text            text_new, text_old;
  Button          button_mode;
  Ptr             user = null;
  void          (*_func)(Ptr user) = null;

  ColorPicker() = default;
  ~ColorPicker() override; // queued calls naming it are dropped

  ColorPicker& create(const Str& name = S); // visible, on the active desktop
  ColorPicker& func(void (*func)(Ptr user), Ptr user = null);
  ColorPicker& set(const Vec4& rgba, Bool quiet = false);
  ColorPicker& setRGB(const Vec& rgb, Bool quiet = false);
  ColorPicker& setHSB(const Vec& hsb, Bool quiet = false);
  ColorPicker& setAlpha(Flt alpha, Bool quiet = false);
  ColorPicker& mode(Bool real);
  Bool         mode() const { return _mode; }
  ColorPicker& setOld() { old = rgba; return *this; }
  const Vec4&  operator()() const { return rgba; }

  GuiObj& show() override; // a hidden picker keeps its colour as the old one
  void    update(const GuiPC& gpc) override;

  void toGui();   // every row shows the current values
  void changed(); // queues the callback
};
} // namespace MV
