// Edit::ObjTree: an area's objects as a bounding-volume tree of their world
// boxes (the mesh box under the final matrix), so that the cursor ray meets
// a few objects' meshes instead of every object's box. The area owns one,
// marks it stale whenever its object list or one of its objects changes
// (Area::objsMoved) and it is built again at the next ray.
//
// The boxes leave out the object position window's pending offset: a caller
// that has one skips the selected objects here and tests them itself.
#pragma once
#include <vector>

#include "math/box.h"
#include "math/matrix.h"

namespace MV::Edit {
struct Area;
struct Obj;

// A motion start .. start + move against boxes, set up once for many.
struct ObjRay {
  Vec  start, move, inv;
  Bool neg[3]; // the move runs towards lower x, y, z
  ObjRay(const Vec& start, const Vec& move);
  // Whether the motion meets the box before the fraction `limit` (entering
  // at `enter`). NaN coordinates are let through: the sweeps after it
  // refuse them.
  Bool meets(const Box& b, Flt limit, Flt& enter) const {
    Flt exit;
    return meets(b, limit, enter, exit);
  }
  Bool meets(const Box& b, Flt limit, Flt& enter, Flt& exit) const; // and where it leaves
};

struct ObjTree {
  Bool stale = true;

  // The nearest visible object with a mesh that the ray meets, when it is
  // nearer than `frac` (a fraction of the move; pass more than 1 for
  // "anything"): frac and obj take it, true. Ties keep what was found
  // first. Builds the tree first when it is stale.
  Bool sweep(Area& area, const ObjRay& ray, Bool skip_selected, Flt& frac, Obj*& obj);
  // The box around every object the tree holds; false without any.
  Bool bound(Area& area, Box& box);

 private:
  struct Node {
    Box box;
    Int first = 0, count = 0; // a leaf's items; an inner node (count 0) has its children at first and first + 1
  };
  struct Item {
    Box    box;
    Obj*   obj;
    Matrix final; // the object's final matrix without the pending offset, as of the build
  };
  std::vector<Node> _nodes;
  std::vector<Item> _items;

  void build(Area& area);
  void node(Int self, Int first, Int count); // fills the node and its children
};
} // namespace MV::Edit
