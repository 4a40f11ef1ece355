// Boxes built anchored on one face: each is a plain Box whose constructor
// places it by the face named in its type (R right, L left, U up, D down,
// F forward, B back) at pos, centred on the other two axes, from the extents
// w, h and d along x, y and z (the box's setR ... setB).
#pragma once
#include "math/box.h"

namespace MV {
#define MV_ANCHORED_BOX(Name, setter)                                                                                \
  struct Name : Box {                                                                                                \
    Name(Flt w, Flt h, Flt d, const Vec& pos) { setter(w, h, d, pos); }                                              \
  }
MV_ANCHORED_BOX(Box_R, setR);
MV_ANCHORED_BOX(Box_L, setL);
MV_ANCHORED_BOX(Box_U, setU);
MV_ANCHORED_BOX(Box_D, setD);
MV_ANCHORED_BOX(Box_F, setF);
MV_ANCHORED_BOX(Box_B, setB);
#undef MV_ANCHORED_BOX
} // namespace MV
