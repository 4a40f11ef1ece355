// Sections: life · content and layout · scrolling · frame · drawing ·
// stored form.
#include "gui/region.h"

#include "application/mouse.h"
#include "application/touch.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "gui/gui.h"
#include "gui/style_file.h"

namespace MV {
// Shows a window onto content that may be larger than the region. The two slide bars hold the
// content size as their total lengths and the scroll position as their offsets, and layout decides
// from these which bars show. childrenPC turns the offsets into the position and clip that update,
// draw, testMouse and test share, so a child is hit where it is drawn. A frame updates the corner
// and the bars before the children, which therefore see this frame's scroll position.
static constexpr Flt FIT_EPS = 0.0002f;      // content this little larger still fits
static constexpr Flt REGION_BAR_SIZE = 0.05f;
static constexpr Flt CORNER_SPEED = 2;       // content moved per unit of pointer movement

// --- life -------------------------------------------------------------------------------------------
GuiObj& Region::del() {
  _children.del();
  slidebar[1].del();
  slidebar[0].del();
  corner.del();
  kbFrame = false;
  barSize = 0;
  clientRect.zero();
  style = null;
  return GuiObj::del();
}

// The corner button and the bars belong to the region.
static void AdoptParts(Region& r) {
  r.corner._parent = &r;
  for (SlideBar& s : r.slidebar) s._parent = &r;
}

Region& Region::create() {
  del();
  _type = GO_REGION;
  kbFrame = true;
  barSize = REGION_BAR_SIZE;
  style = &Gui.regionStyle;
  corner.create(Str());
  corner.mode = BUTTON_CONTINUOUS;
  for (SlideBar& s : slidebar) s.create().setLengths(0, 0);
  AdoptParts(*this);
  // They never take the focus.
  corner.keep = 0;
  for (SlideBar& s : slidebar) s.keep = 0;
  return *this;
}

Region& Region::create(const Rect& r) {
  create();
  setRect(r);
  return *this;
}

// The content size and scroll position come along with the bars, while the style object is shared
// with the source. The parts' parents are set again so that they point to this region.
Region& Region::create(const Region& src) {
  if (!copyWanted(src)) return *this;
  create();
  copyBase(src);
  kbFrame = src.kbFrame, barSize = src.barSize, clientRect = src.clientRect;
  corner.create(src.corner);
  corner._parent = this;
  for (Int i = 0; i < 2; i++) {
    slidebar[i].create(src.slidebar[i]);
    slidebar[i]._parent = this;
  }
  style = src.style;
  return *this;
}

// --- content and layout -----------------------------------------------------------------------------
void Region::attach(GuiObj& child) {
  // The totals only grow here: in content 1.2 wide, a child reaching 0.8 changes nothing and one
  // reaching 1.5 makes it 1.5. Layout is not run, so the bars keep their state until setSize or
  // setRect.
  Flt right, down;
  if (!child.hidden() && child.regionExtent(right, down)) {
    slidebar[0]._lengthTotal = Max(slidebar[0]._lengthTotal, right);
    slidebar[1]._lengthTotal = Max(slidebar[1]._lengthTotal, down);
  }
  _children.add(child, *this);
}

Region& Region::setSize(const Vec2* size) {
  Flt w = 0, h = 0;
  if (size) {
    w = size->x, h = size->y;
  } else {
    for (Int i = 0; i < _children.elms(); i++) {
      const GuiObj& c = *_children[i];
      Flt right, down;
      if (!c.hidden() && c.regionExtent(right, down)) w = Max(w, right), h = Max(h, down);
    }
  }
  slidebar[0]._lengthTotal = w;
  slidebar[1]._lengthTotal = h;
  layout();
  return *this;
}

void Region::layout() {
  const Flt w = slidebar[0].lengthTotal(), h = slidebar[1].lengthTotal();
  clientRect = rect;
  // Each bar takes room from the other axis. With a 1 x 0.5 region, bars of 0.05 and content of
  // 0.98 x 0.6, the height does not fit, which leaves a width of 0.95, so 0.98 does not fit either
  // and both bars show. FIT_EPS must equal the tolerance used in SlideBar::setLengths, or a bar
  // could show without room made for it.
  const Bool vertical = h > clientRect.h() + FIT_EPS;
  if (vertical) clientRect.max.x -= barSize;
  if (w > clientRect.w() + FIT_EPS) {
    clientRect.min.y += barSize; // the horizontal bar takes the bottom
    // which may leave too little height after all
    if (!vertical && h > clientRect.h() + FIT_EPS) clientRect.max.x -= barSize;
  }
  // setLengths shows or hides the bar and brings its offset back into range: enlarging the view
  // from 0.6 to 1 over content of 1.2 moves an offset of 0.5 to 0.2.
  slidebar[0].setLengths(clientRect.w(), w);
  slidebar[0].setRect(Rect(rect.min.x, rect.min.y, clientRect.max.x, rect.min.y + barSize));
  slidebar[1].setLengths(clientRect.h(), h);
  slidebar[1].setRect(Rect(rect.max.x - barSize, clientRect.min.y, rect.max.x, rect.max.y));
  corner.setRect(Rect(rect.max.x - barSize, rect.min.y, rect.max.x, rect.min.y + barSize));
  corner.visible(slidebar[0].visible() && slidebar[1].visible());
}

GuiObj& Region::setRect(const Rect& r) {
  GuiObj::setRect(r);
  layout();
  return *this;
}

// Shifts the parts by the same amount instead of running layout, as sizes and offsets stay the
// same. The children are left alone, since their positions are relative to the content.
GuiObj& Region::move(const Vec2& delta) {
  GuiObj::move(delta);
  clientRect += delta;
  corner.move(delta);
  for (SlideBar& s : slidebar) s.move(delta);
  return *this;
}

// Uses rect where childrenPC uses clientRect; the point is the same because layout never moves the
// client area's left or top edge.
Vec2 Region::clientOffset() const { return Vec2(rect.min.x - slidebar[0].offset(), rect.max.y + slidebar[1].offset()); }

// The bar size comes off both axes whether or not the bars show, so the answer does not change
// when one appears.
Vec2 Region::clientSize() const { return size() - barSize; }

// --- scrolling --------------------------------------------------------------------------------------
Region& Region::scrollX(Flt delta, Bool immediate) { return slidebar[0].scroll(delta, immediate), *this; }
Region& Region::scrollY(Flt delta, Bool immediate) { return slidebar[1].scroll(delta, immediate), *this; }
Region& Region::scrollToX(Flt pos, Bool immediate) { return slidebar[0].scrollTo(pos, immediate), *this; }
Region& Region::scrollToY(Flt pos, Bool immediate) { return slidebar[1].scrollTo(pos, immediate), *this; }
Region& Region::scrollFitX(Flt min, Flt max, Bool immediate) { return slidebar[0].scrollFit(min, max, immediate), *this; }
Region& Region::scrollFitY(Flt min, Flt max, Bool immediate) { return slidebar[1].scrollFit(min, max, immediate), *this; }

// --- frame ------------------------------------------------------------------------------------------
GuiPC Region::childrenPC(const GuiPC& gpc) const {
  GuiPC p(gpc, hidden(), disabled());
  p.client = clientRect + gpc.offset;
  p.clip &= p.client;
  // A growing vertical offset moves the children up.
  p.offset = gpc.offset + Vec2(clientRect.min.x - slidebar[0].offset(), clientRect.max.y + slidebar[1].offset());
  D.screenAlignToPixel(p.offset);
  return p;
}

void Region::update(const GuiPC& gpc) {
  const GuiPC p(gpc, hidden(), disabled());
  corner.update(p);
  if (corner()) {
    // Dragging the corner scrolls both ways; the cursor stays in place.
    Vec2 d(0, 0);
    if (Gui.ms() == &corner) {
      Ms.freeze();
      d += Ms.d();
    }
    for (Int i = 0; i < Touches.elms(); i++)
      if (Touches[i].guiObj() == &corner) d += Touches[i].d();
    // The vertical sign is reversed because y grows upwards: moving 0.1 right and 0.1 down adds
    // 0.2 to both offsets. A glide in progress is stopped, or it would pull the content on to its
    // old target.
    slidebar[0].setOffset(slidebar[0].offset() + CORNER_SPEED * d.x, true, false);
    slidebar[1].setOffset(slidebar[1].offset() - CORNER_SPEED * d.y, true, false);
  }
  slidebar[0].update(p);
  slidebar[1].update(p);
  _children.update(childrenPC(gpc));
}

void Region::testMouse(const GuiPC& gpc) {
  // Hidden, the children cannot answer either.
  if (hidden() || gpc.hidden) return;
  const Vec2 m = Ms.pos();
  if (Cuts(m, rect + gpc.offset) && Cuts(m, gpc.clip)) {
    Gui.msLit(this);
    // The horizontal bar gets the wheel only when there is nothing to scroll vertically. A
    // scrollable bar right under the pointer claims the wheel in its own testMouse further down.
    if (slidebar[1].scrollable()) Gui.wheel(&slidebar[1]);
    else if (slidebar[0].scrollable()) Gui.wheel(&slidebar[0]);
    const GuiPC p(gpc, hidden(), disabled());
    corner.testMouse(p);
    slidebar[0].testMouse(p);
    slidebar[1].testMouse(p);
  }
  // Outside the client area on screen no child can answer.
  const GuiPC c = childrenPC(gpc);
  if (Cuts(m, c.clip)) _children.testMouse(c);
}

GuiObj* Region::test(const GuiPC& gpc, const Vec2& pos) {
  if (hidden() || gpc.hidden) return null;
  if (!Cuts(pos, (rect + gpc.offset) & gpc.clip)) return null;
  if (GuiObj* o = _children.test(childrenPC(gpc), pos)) return o;
  const GuiPC p(gpc, hidden(), disabled());
  if (GuiObj* o = slidebar[1].test(p, pos)) return o;
  if (GuiObj* o = slidebar[0].test(p, pos)) return o;
  if (GuiObj* o = corner.test(p, pos)) return o;
  return this;
}

// --- drawing ----------------------------------------------------------------------------------------
void Region::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  DisplayState::clip(gpc.clip);
  const Rect r = rect + gpc.offset;
  if (style) style->draw(r);
  corner.draw(gpc);
  slidebar[0].draw(gpc);
  slidebar[1].draw(gpc);
  _children.draw(childrenPC(gpc));
  if (kbFrame && contains(Gui.kb())) {
    // The children were drawn with a narrower clip, so it is set back for a frame that goes around
    // the whole region.
    DisplayState::clip(gpc.clip);
    Gui.drawKbLit(r);
  }
}

// --- stored form ------------------------------------------------------------------------------------
static constexpr UInt REGION_VERSION = 1;

Bool Region::save(File& f) const {
  if (!GuiObj::save(f)) return false;
  f.cmpUIntV(REGION_VERSION);
  f.putByte(kbFrame);
  f.putFlt(barSize);
  f.putFlt(clientRect.min.x).putFlt(clientRect.min.y).putFlt(clientRect.max.x).putFlt(clientRect.max.y);
  if (!corner.save(f) || !slidebar[0].save(f) || !slidebar[1].save(f)) return false;
  CChar* name = style && style != &Gui.regionStyle ? GuiStyles.name(style) : null;
  f.putStr(name ? name : u"");
  return f.writeOK();
}

// The fields after the base block; false on anything missing or unknown.
static Bool LoadRegion(Region& r, File& f) {
  UInt version;
  if (!r.GuiObj::load(f) || !StyleGetVersion(f, version) || version > REGION_VERSION) return false;
  // One byte, one float and the four floats of the rectangle, checked together because the reads
  // below are not checked one by one.
  if (f.left() < 1 + 4 + 16) return false;
  r.kbFrame = f.getByte() != 0;
  r.barSize = f.getFlt();
  Flt c[4];
  f.get(c, 16);
  r.clientRect.set(c[0], c[1], c[2], c[3]);
  if (!r.corner.load(f) || !r.slidebar[0].load(f) || !r.slidebar[1].load(f)) return false;
  AdoptParts(r);
  Str name;
  if (version == 1 ? !StyleGetStr(f, name) : !StyleGetStr8(f, name)) return false;
  // The name comes from a user's file: one that does not load fails the
  // load instead of ending the program.
  if (name.is() && !(r.style = GuiStyles.get(name()))) return false;
  if (!r.style) r.style = &Gui.regionStyle;
  return true;
}

Bool Region::load(File& f) {
  // The client area and the bars are taken as stored, without a layout. A failed load ends in del,
  // so no half-filled region remains.
  del();
  _type = GO_REGION;
  if (LoadRegion(*this, f)) return true;
  del();
  return false;
}
} // namespace MV
