// The GUI editor's widgets: each editable engine widget extended by a name
// (Edit::GuiObj2, a second base without virtual operations), so that the
// objects live on the desktop as real widgets and behave as in the game.
// Index: name base · the fourteen variants · kind table.
#pragma once
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/combo_box.h"
#include "gui/gui_custom.h"
#include "gui/gui_image.h"
#include "gui/progress.h"
#include "gui/region.h"
#include "gui/slide_bar.h"
#include "gui/slider.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/text_line.h"
#include "gui/viewport.h"
#include "gui/window.h"

namespace MV::Edit {
// --- name base ---------------------------------------------------------------------
struct GuiObj2 {
  static constexpr Int NAME_LENGTH = 48; // characters, the terminator included
  Char name[NAME_LENGTH] = {};

  // At most 47 characters are kept; the rest of the field is zeroed.
  void setName(const Char* text);
};

// --- the fourteen variants ------------------------------------------------------
struct Button2 : Button, GuiObj2 {
  Button2();
};
struct CheckBox2 : CheckBox, GuiObj2 {
  CheckBox2();
};
struct ComboBox2 : ComboBox, GuiObj2 {
  ComboBox2();
};
// Shown as a black frame: the game draws its own content there.
struct GuiCustom2 : GuiCustom, GuiObj2 {
  GuiCustom2();
  void draw(const GuiPC& gpc) override;
};
struct GuiImage2 : GuiImage, GuiObj2 {
  GuiImage2();
};
struct Progress2 : Progress, GuiObj2 {
  Progress2();
};
// Keeps its scroll range right while children are moved and resized.
struct Region2 : Region, GuiObj2 {
  Region2();
  void update(const GuiPC& gpc) override;
};
struct SlideBar2 : SlideBar, GuiObj2 {
  SlideBar2();
};
struct Slider2 : Slider, GuiObj2 {
  Slider2();
};
struct Tabs2 : Tabs, GuiObj2 {
  Tabs2();
};
struct Text2 : Text, GuiObj2 {
  Text2();
};
struct TextLine2 : TextLine, GuiObj2 {
  TextLine2();
};
// A loaded viewport has no draw function: it gets the editor's back.
struct Viewport2 : Viewport, GuiObj2 {
  Viewport2();
  Bool load(File& f) override;
};
struct Window2 : Window, GuiObj2 {
  Window2();
};

// Clears the viewport's area to black.
void Viewport2Draw(Viewport& viewport);

// --- kind table ------------------------------------------------------------------
// The editable kinds in the order of GUI_OBJ_TYPE: value, variant, list.
#define MV_EDIT_GUI_KINDS(X)        \
  X(GO_BUTTON, Button2, buttons)     \
  X(GO_CHECKBOX, CheckBox2, checkBoxes) \
  X(GO_COMBOBOX, ComboBox2, comboBoxes) \
  X(GO_CUSTOM, GuiCustom2, customs)  \
  X(GO_IMAGE, GuiImage2, images)     \
  X(GO_PROGRESS, Progress2, progresses) \
  X(GO_REGION, Region2, regions)     \
  X(GO_SLIDEBAR, SlideBar2, slideBars) \
  X(GO_SLIDER, Slider2, sliders)     \
  X(GO_TABS, Tabs2, tabs)            \
  X(GO_TEXT, Text2, texts)           \
  X(GO_TEXTLINE, TextLine2, textLines) \
  X(GO_VIEWPORT, Viewport2, viewports) \
  X(GO_WINDOW, Window2, windows)
} // namespace MV::Edit
