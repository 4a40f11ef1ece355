// The GUI region a source document is shown in, as far as the document
// itself needs it: the object operations in their slot order, the hidden
// flag, and nothing drawn. The GUI's Region takes its place once the code
// editor is built on the GUI.
#pragma once
#include "base/types.h"

namespace MV {
struct File;
struct Str;
struct Vec2;
struct Rect;
} // namespace MV

namespace MV::Edit {
struct RegionSeam {
  Bool hidden = false;

  virtual void       del() {}
  virtual void       hide() { hidden = true; }
  virtual void       show() { hidden = false; }
  virtual void       activate() { show(); }
  virtual void       deactivate() {}
  virtual void       desc(const Str&) {}
  virtual void       setRect(const Rect&) {}
  virtual void       move(const Vec2&) {}
  virtual void       resize(const Vec2&) {}
  virtual void       pos(const Vec2&) {}
  virtual void       size(const Vec2&) {}
  virtual void       update() {}
  virtual void       draw() {}
  virtual            ~RegionSeam() {}
  virtual RegionSeam* test(const Vec2&) { return null; }
  virtual Bool       testMouse(const Vec2&) { return false; }
  virtual Bool       save(File&) const { return true; }
  virtual Bool       load(File&) { return true; }
  virtual void       parentRectChanged() {}

  Bool visible() const { return !hidden; }
};
} // namespace MV::Edit
