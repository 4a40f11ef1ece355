// Edit::ButtonImage and Edit::TabsImage: a button and a tab bar that draw a
// picture fitted into each button over the skin.
//
// The tab bar keeps its tabs in a container of its own tab type, so the
// pictures of the tabs live in the bar, one per tab, and the bar draws each
// over its tab.
#pragma once
#include "base/memc.h"
#include "gui/button.h"
#include "gui/tabs.h"

namespace MV::Edit {
struct ButtonImage : Button {
  ImagePtr icon; // drawn fitted into the button; none: the plain button

  ~ButtonImage() override { icon.clear(); }
  void draw(const GuiPC& gpc) override;
};

struct TabsImage : Tabs {
  Memc<ImagePtr> icons; // by tab index

  // The tab's picture; an index out of range is ignored.
  TabsImage& image(Int i, const ImagePtr& image);
  ImagePtr   image(Int i) const { return UInt(i) < UInt(icons.elms()) ? icons[i] : ImagePtr(); }

  ~TabsImage() override { icons.clear(); }
  void draw(const GuiPC& gpc) override;
};
} // namespace MV::Edit
