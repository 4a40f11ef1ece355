// Region: the scrolling container. Its children lie in a content area that
// may be larger than the region; a horizontal bar along the bottom and a
// vertical one along the right show only when the content does not fit,
// and a corner button between them scrolls both ways while dragged. The
// children sit relative to the content's top-left corner, shifted by the
// two offsets, and are clipped to the client area.
#pragma once
#include "gui/button.h"
#include "gui/gui_style.h"
#include "gui/slide_bar.h"

namespace MV {
struct Region : GuiObj {
  Bool           kbFrame = false; // the focus frame around the region while the focus is inside
  Flt            barSize = 0;     // the bars' thickness and the corner button's size
  Rect           clientRect{0, 0, 0, 0}; // the rectangle less the visible bars
  Button         corner;          // scrolls both ways while held; shown with both bars
  SlideBar       slidebar[2];     // 0 horizontal (x), 1 vertical (y); lengthTotal: the content size
  GuiStyle*      style = null;    // the background; create and load put the default in place of null
  GuiObjChildren _children;

  Region() = default;
  ~Region() override { del(); }

  Region& create();
  Region& create(const Rect& rect);
  Region& create(const Region& src); // not the children

  // The content size; null: measured from the children. Then the layout.
  Region& setSize(const Vec2* size);
  Region& scrollX(Flt delta, Bool immediate = false);
  Region& scrollY(Flt delta, Bool immediate = false);
  Region& scrollToX(Flt pos, Bool immediate = false);
  Region& scrollToY(Flt pos, Bool immediate = false);
  Region& scrollFitX(Flt min, Flt max, Bool immediate = false);
  Region& scrollFitY(Flt min, Flt max, Bool immediate = false);

  Vec2 virtualSize() const { return Vec2(slidebar[0].lengthTotal(), slidebar[1].lengthTotal()); }
  // The context the children are updated, drawn and hit with.
  GuiPC childrenPC(const GuiPC& gpc) const;

  GuiObj&         del() override;
  GuiObj&         setRect(const Rect& rect) override;
  GuiObj&         move(const Vec2& delta) override;
  void            update(const GuiPC& gpc) override;
  void            draw(const GuiPC& gpc) override;
  GuiObj*         test(const GuiPC& gpc, const Vec2& pos) override;
  void            testMouse(const GuiPC& gpc) override;
  Bool            save(File& f) const override;
  Bool            load(File& f) override;
  GuiObjChildren* children() override { return &_children; }
  Vec2            clientOffset() const override;
  Vec2            clientSize() const override;
  void            attach(GuiObj& child) override; // widens the content first
  void            copyCreate(const GuiObj& src) override { create(static_cast<const Region&>(src)); }

 private:
  void layout();
};

inline Region& GuiObj::asRegion() { return static_cast<Region&>(*this); }
inline const Region& GuiObj::asRegion() const { return static_cast<const Region&>(*this); }
} // namespace MV
