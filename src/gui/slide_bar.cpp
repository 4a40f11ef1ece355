#include "gui/slide_bar.h"

namespace MV {
GuiObj& SlideBar::del() { return GuiObj::del(); }
SlideBar& SlideBar::create() { del(); _type = GO_SLIDEBAR; return *this; }
SlideBar& SlideBar::create(const Rect& r) { create(); setRect(r); return *this; }
SlideBar& SlideBar::create(const SlideBar&) { return *this; }
SlideBar& SlideBar::setLengths(Flt, Flt) { return *this; }
SlideBar& SlideBar::set(Flt, Bool) { return *this; }
SlideBar& SlideBar::offset(Flt, Bool) { return *this; }
SlideBar& SlideBar::scroll(Flt, Bool) { return *this; }
SlideBar& SlideBar::scrollTo(Flt, Bool) { return *this; }
SlideBar& SlideBar::scrollFit(Flt, Flt, Bool) { return *this; }
SlideBar& SlideBar::scrollOptions(Flt, Flt, Bool) { return *this; }
SlideBar& SlideBar::func(void (*f)(Ptr), Ptr u) { _func = f, _user = u; return *this; }
SlideBar& SlideBar::setOffset(Flt, Bool, Bool) { return *this; }
Flt SlideBar::operator()() const { return 0; }
GuiObj& SlideBar::desc(const Str& t) { return GuiObj::desc(t); }
GuiObj& SlideBar::setRect(const Rect& r) { return GuiObj::setRect(r); }
GuiObj& SlideBar::move(const Vec2& d) { return GuiObj::move(d); }
void SlideBar::update(const GuiPC&) {}
void SlideBar::draw(const GuiPC&) {}
GuiObj* SlideBar::test(const GuiPC& gpc, const Vec2& p) { return GuiObj::test(gpc, p); }
void SlideBar::testMouse(const GuiPC& gpc) { GuiObj::testMouse(gpc); }
Bool SlideBar::save(File& f) const { return GuiObj::save(f); }
Bool SlideBar::load(File& f) { return GuiObj::load(f); }
void SlideBar::changeOffset(Flt, Bool) {}
void SlideBar::layout() {}
Flt SlideBar::trackLength() const { return 0; }
} // namespace MV
