#include "gui/slider.h"

namespace MV {
GuiObj& Slider::del() { return GuiObj::del(); }
Slider& Slider::create() { del(); _type = GO_SLIDER; return *this; }
Slider& Slider::create(const Rect& r, Flt v) { create(); set(v); setRect(r); return *this; }
Slider& Slider::create(const Slider&) { return *this; }
Slider& Slider::set(Flt v, Bool) { _value = v; return *this; }
Slider& Slider::func(void (*f)(Ptr), Ptr u) { _func = f, _user = u; return *this; }
GuiObj& Slider::setRect(const Rect& r) { return GuiObj::setRect(r); }
void Slider::update(const GuiPC&) {}
void Slider::draw(const GuiPC&) {}
void Slider::testMouse(const GuiPC& gpc) { GuiObj::testMouse(gpc); }
Bool Slider::save(File& f) const { return GuiObj::save(f); }
Bool Slider::load(File& f) { return GuiObj::load(f); }
Rect Slider::hitRect() const { return rect; }
} // namespace MV
