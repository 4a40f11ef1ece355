// Edit::Area::Data: the editor's data of one world area, whose kinds
// (heightmap, objects ...) derive from it and override its operations.
// The kinds come with the world editor; scripts reach the virtual
// operations through the base.
#pragma once
#include "base/types.h"

namespace MV::Edit {
struct Area {
  struct Data {
    virtual ~Data();
    // Builds this area's data from its four neighbours (any may be null);
    // the base has nothing to build.
    virtual void customCreateFromQuad(Data* left, Data* right, Data* back, Data* forward);
  };
};
} // namespace MV::Edit
