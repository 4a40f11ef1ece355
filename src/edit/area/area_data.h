// Edit::Area::Data: the editor's data of one world area, whose kinds
// (heightmap, objects ...) derive from it and override its operations.
// The kinds come with the world editor; scripts reach the virtual
// operations through the base.
#pragma once
#include "base/types.h"

namespace MV {
struct Vec;
}

namespace MV::Edit {
struct Area {
  virtual ~Area();
  // The area in the blend pass, called by its blend record (kind 8 of the
  // draw lists); the base draws nothing.
  virtual void draw();
  // Queues that record, sorted at `pos`.
  void scheduleDraw(const Vec& pos);

  struct Data {
    virtual ~Data();
    // Builds this area's data from its four neighbours (any may be null);
    // the base has nothing to build.
    virtual void customCreateFromQuad(Data* left, Data* right, Data* back, Data* forward);
  };
};
} // namespace MV::Edit
