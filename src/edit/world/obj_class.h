// Edit::ObjClass: the per-type companion of a world editor object (decals
// and mesh overlays draw and update through one). A factory registered
// under an object type name makes one for every object of that type.
#pragma once
#include "base/str.h"

namespace MV::Game {
struct ObjParams;
}
namespace MV::Edit {
struct ObjClass {
  // From the object's template (an Edit::Obj is its own template record).
  virtual void create(Game::ObjParams& params) { (void)params; }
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
// Under the type's name (case ignored), not its number: the numbers are the
// current "enum/obj_type.enum"'s and change with it. An object gets the
// companion while its type is in that enumeration. A null factory takes the
// type's registration away.
void SetObjClassFactory(const Str8& type, ObjClassFactory factory);
} // namespace MV::Edit
