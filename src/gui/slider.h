// Slider: a value control, 0..1, drawn as a track and a knob; set by
// pointing, by the wheel or by the arrow keys. A change of the value is
// queued as a call on the GUI.
#pragma once
#include "graphics/image.h"
#include "gui/gui_obj.h"

namespace MV {
struct Slider : GuiObj {
  Byte     keep = 0;        // takes the keyboard focus only while set
  ImagePtr image;           // the track
  ImagePtr sliderImage;     // the knob
  Bool     _vertical = false; // taller than wide (set by setRect)
  Flt      _value = 0;      // 0..1
  Flt      _lit = 0;        // rises while the mouse holds the slider (stored only)
  Ptr      _user = null;
  void   (*_func)(Ptr user) = null;

  Slider() = default;
  ~Slider() override { del(); }

  Slider& create();
  Slider& create(const Rect& rect, Flt value = 0);
  Slider& create(const Slider& src);
  Slider& set(Flt value, Bool quiet = false); // clamped to 0..1
  Slider& func(void (*func)(Ptr user), Ptr user = null);
  Flt     operator()() const { return _value; }
  Bool    vertical() const { return _vertical; }
  Flt     lit() const { return _lit; }

  GuiObj& del() override;
  GuiObj& setRect(const Rect& rect) override;
  void    update(const GuiPC& gpc) override;
  void    draw(const GuiPC& gpc) override;
  void    testMouse(const GuiPC& gpc) override;
  Bool    save(File& f) const override;
  Bool    load(File& f) override;
  Bool    focusable() const override { return GuiObj::focusable() && keep; }
  void    copyCreate(const GuiObj& src) override { create(static_cast<const Slider&>(src)); }

  // The rectangle the mouse hits: the slider's, widened along its axis to
  // take in the knob (without the parent's offset).
  Rect hitRect() const;
};

inline Slider& GuiObj::asSlider() { return static_cast<Slider&>(*this); }
inline const Slider& GuiObj::asSlider() const { return static_cast<const Slider&>(*this); }
} // namespace MV
