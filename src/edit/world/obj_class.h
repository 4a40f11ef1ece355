// Edit::ObjClass: the per-type companion of a world editor object (decals
// and mesh overlays draw and update through one). A factory registered
// under an object type number makes one for every object of that type.
#pragma once
#include "base/memc.h"

namespace MV::Edit {
struct Obj;

struct ObjClass {
  virtual void create(Obj& obj) { (void)obj; }
  virtual void setShader() {} // its meshes choose their techniques again
  virtual void update() {}
  // Flags that file the object in the renderer's lists: 0x200 blend, 0x4000
  // palette, 0x8000 second palette, 0x20 overlay.
  virtual UInt drawPrepare() { return 0; }
  virtual void drawShadow() {}
  virtual void drawPalette() {}
  virtual void drawPalette1() {}
  virtual void drawBlend() {}
  virtual void drawOverlay() {}
  virtual ~ObjClass() = default;
};

typedef ObjClass* (*ObjClassFactory)();
// Indexed by object type number; a null entry makes no companion.
extern Memc<ObjClassFactory> ObjClassFactories;
void SetObjClassFactory(Int type, ObjClassFactory factory);
} // namespace MV::Edit
