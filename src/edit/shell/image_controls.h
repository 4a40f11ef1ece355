// Edit::ButtonImage and Edit::TabsImage: a button and a tab bar that draw a
// picture fitted into each button over the skin.
//
// The tab bar's container makes its own tab type, so every tab (made by
// create, New or a load) holds its picture and draws it itself.
#pragma once
#include "gui/button.h"
#include "gui/tabs.h"

namespace MV::Edit {
struct ButtonImage : Button {
  ImagePtr icon; // drawn fitted into the button; none: the plain button

  ~ButtonImage() override { icon.clear(); }
  void draw(const GuiPC& gpc) override;
};

struct TabsImage : Tabs {
  struct Tab : Tabs::Tab {
    ImagePtr image; // drawn fitted into the tab; none: the plain tab

    ~Tab() override { image.clear(); }
    void draw(const GuiPC& gpc) override;
  };

  TabsImage() { _tabs.replaceClass<Tab>(); }

  // The tab's picture; an index out of range is ignored.
  TabsImage& image(Int i, const ImagePtr& image);
  // Every tab of the bar is one of these (no range check).
  Tab& tab(Int i) const { return static_cast<Tab&>(_tabs[i]); }
};
} // namespace MV::Edit
