// Edit::PropWin: a closable tool window of editable member properties, one
// row per member of an edited object, placed in the screen's bottom-right
// corner. Its refresh never overwrites a field the user is editing.
#pragma once
#include "base/memx.h"
#include "edit/shell/closable_window.h"
#include "gui/property.h"
#include "gui/text_ds.h"

namespace MV::Edit {
struct PropWin : ClosableWindow {
  TextDS         nameStyle; // of the property names
  Memx<Property> props{32};

  Property& add(const Str& name, const MemberDesc& member);
  // Creates the window (hidden, level 202, in the GUI) with the rows laid
  // out from `left_up`; returns the rectangle the rows use.
  Rect create(const Str& title, const Vec2& left_up = Vec2(0.02f, -0.02f), void (*changed)() = null);

  PropWin& toGui(Ptr object);
  PropWin& autoData(Ptr object);
  // As toGui, except a row whose text field has the keyboard focus or whose
  // colour picker or file dialog is open.
  PropWin& update(Ptr object);
  using ClosableWindow::update;
  // A file dropped on the text field under the mouse: the name itself for
  // text rows, the converted engine image's name for image rows; written
  // into `object`. False when no such row is under the mouse.
  Bool drop(const Str& name, Ptr object);
};
} // namespace MV::Edit
