#include "gui/region.h"

namespace MV {
GuiObj& Region::del() { _children.del(); return GuiObj::del(); }
Region& Region::create() { del(); _type = GO_REGION; return *this; }
Region& Region::create(const Rect& r) { create(); setRect(r); return *this; }
Region& Region::create(const Region&) { return *this; }
Region& Region::setSize(const Vec2*) { return *this; }
Region& Region::scrollX(Flt, Bool) { return *this; }
Region& Region::scrollY(Flt, Bool) { return *this; }
Region& Region::scrollToX(Flt, Bool) { return *this; }
Region& Region::scrollToY(Flt, Bool) { return *this; }
Region& Region::scrollFitX(Flt, Flt, Bool) { return *this; }
Region& Region::scrollFitY(Flt, Flt, Bool) { return *this; }
GuiPC Region::childrenPC(const GuiPC& gpc) const { return gpc; }
GuiObj& Region::setRect(const Rect& r) { return GuiObj::setRect(r); }
GuiObj& Region::move(const Vec2& d) { return GuiObj::move(d); }
void Region::update(const GuiPC&) {}
void Region::draw(const GuiPC&) {}
GuiObj* Region::test(const GuiPC& gpc, const Vec2& p) { return GuiObj::test(gpc, p); }
void Region::testMouse(const GuiPC& gpc) { GuiObj::testMouse(gpc); }
Bool Region::save(File& f) const { return GuiObj::save(f); }
Bool Region::load(File& f) { return GuiObj::load(f); }
Vec2 Region::clientOffset() const { return pos(); }
Vec2 Region::clientSize() const { return size(); }
void Region::attach(GuiObj& child) { GuiObj::attach(child); }
void Region::layout() {}
} // namespace MV
