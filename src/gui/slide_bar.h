// SlideBar: the GUI's scroll bar. A track with a button at each end and a
// thumb between them, vertical when taller than wide. It scrolls an offset
// within 0 .. lengthTotal - length (the visible part of a whole, in the
// owner's units) by the thumb, the end buttons, track clicks, the wheel,
// the keyboard or code; steps apply at once or glide toward a target.
// Every change of the offset is queued as a call on the GUI.
#pragma once
#include "graphics/image.h"
#include "gui/button.h"
#include "math/color.h"

namespace MV {
struct SlideBar : GuiObj {
  // The buttons: the thumb, the low end (top or left), the high end (bottom or right).
  enum : Int { THUMB = 0, LOW = 1, HIGH = 2 };

  Byte     keep = 0;             // takes part in keyboard focus when non-zero
  Color    color{0, 0, 0, 0};    // multiplies the track; alpha 0 draws none
  ImagePtr image;                // the track; none: a gradient
  Button   button[3];
  Bool     _immediate = false;   // steps apply at once instead of gliding
  Bool     _smoothing = false;   // gliding toward _offsetDesired
  Bool     _vertical = false;
  Bool     _scrollable = false;  // lengthTotal > length (with a hair of tolerance)
  Flt      _offsetDesired = 0, _offset = 0, _length = 0, _lengthTotal = 0;
  Flt      _scrollMul = 0, _scrollAdd = 0; // one step = mul x length + add
  Flt      _buttonSize = 0;      // the bar's thickness; the end buttons are squares of it
  Ptr      _user = null;
  void   (*_func)(Ptr user) = null;

  SlideBar() = default;
  ~SlideBar() override { del(); }

  SlideBar& create();
  SlideBar& create(const Rect& rect);
  SlideBar& create(const SlideBar& src);

  // Shows the bar only when there is something to scroll; the offset is
  // clamped into the new range.
  SlideBar& setLengths(Flt length, Flt lengthTotal);
  SlideBar& set(Flt fraction, Bool quiet = false); // 0..1 of the range
  SlideBar& offset(Flt offset, Bool quiet = false);
  // A step: adds to a glide in the same direction, else starts from the offset.
  SlideBar& scroll(Flt delta, Bool immediate = false);
  // Brings pos (or the range min .. max) into view with the least movement.
  SlideBar& scrollTo(Flt pos, Bool immediate = false);
  SlideBar& scrollFit(Flt min, Flt max, Bool immediate = false);
  SlideBar& scrollOptions(Flt mul, Flt add, Bool immediate); // negatives as 0
  SlideBar& func(void (*func)(Ptr user), Ptr user = null);
  // The owner's form: to a value, optionally ending a glide, quiet or not.
  SlideBar& setOffset(Flt offset, Bool stopGlide, Bool quiet);

  Flt  operator()() const; // offset over the range; 0 for no range
  Flt  offsetDesired() const { return _smoothing ? _offsetDesired : _offset; }
  Flt  offset() const { return _offset; }
  Flt  length() const { return _length; }
  Flt  lengthTotal() const { return _lengthTotal; }
  Bool scrollable() const { return _scrollable; }
  Bool vertical() const { return _vertical; }
  Bool smoothing() const { return _smoothing; }
  Flt  step() const { return _scrollMul * _length + _scrollAdd; }

  GuiObj& del() override; // the image keeps its reference until the destructor
  GuiObj& desc(const Str& text) override; // of the bar and its buttons
  GuiObj& setRect(const Rect& rect) override;
  GuiObj& move(const Vec2& delta) override;
  void    update(const GuiPC& gpc) override;
  void    draw(const GuiPC& gpc) override;
  GuiObj* test(const GuiPC& gpc, const Vec2& pos) override;
  void    testMouse(const GuiPC& gpc) override;
  Bool    save(File& f) const override;
  Bool    load(File& f) override;
  Bool    focusable() const override { return GuiObj::focusable() && keep; }
  void    copyCreate(const GuiObj& src) override { create(static_cast<const SlideBar&>(src)); }

 private:
  void changeOffset(Flt offset, Bool quiet); // clamped; queued call when it moved; layout
  void layout();
  Flt  trackLength() const; // along the axis, less both end buttons
};

inline SlideBar& GuiObj::asSlideBar() { return static_cast<SlideBar&>(*this); }
inline const SlideBar& GuiObj::asSlideBar() const { return static_cast<const SlideBar&>(*this); }
} // namespace MV
