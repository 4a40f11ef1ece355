// Tabs: a row of tab buttons. The buttons, their layout and drawing come
// with the GUI objects; what is here already is the spacing that scripts
// read.
#pragma once
#include "base/types.h"

namespace MV {
struct Tabs {
  Flt space() const { return _space; } // the gap between neighbouring tabs

  Flt _space = 0;
};
} // namespace MV
