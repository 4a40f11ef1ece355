// PhysMtrl: one physical material of the world's table, a view of the
// runtime material of its index. Every read and write goes to the runtime
// material; with no material (no world) setters do nothing and getters give
// 0, false, the zero vector or MODE_AVG.
#pragma once
#include "math/vec.h"
#include "platform/physx/nx_material.h"

namespace MV {
struct PhysMtrl {
  // How the values of two touching materials combine.
  enum MODE : Byte {
    MODE_AVG = 0, // average
    MODE_MUL = 1, // product
    MODE_MIN = 2, // minimum
    MODE_MAX = 3, // maximum
  };

  Flt       bounciness() const;
  PhysMtrl& bounciness(Flt b);
  Flt       frictionStatic() const;
  PhysMtrl& frictionStatic(Flt f);
  Flt       frictionDynamic() const;
  PhysMtrl& frictionDynamic(Flt f);
  // Along the second direction of an anisotropic material.
  Flt       frictionStaticA() const;
  PhysMtrl& frictionStaticA(Flt f);
  Flt       frictionDynamicA() const;
  PhysMtrl& frictionDynamicA(Flt f);
  Vec       anisotropicDir() const;
  PhysMtrl& anisotropicDir(const Vec& dir);
  // Bit 0 of the runtime material's flags; the other bits stay as they are.
  Bool      anisotropic() const;
  PhysMtrl& anisotropic(Bool on);
  // A mode outside 0..3 changes nothing.
  MODE      bouncinessMode() const;
  PhysMtrl& bouncinessMode(MODE mode);
  MODE      frictionMode() const;
  PhysMtrl& frictionMode(MODE mode);

  // The runtime material (null while no world exists); set by the world.
  Platform::PhysX::NxMaterial* material() const { return _material; }
  void                         material(Platform::PhysX::NxMaterial* m) { _material = m; }

 private:
  Platform::PhysX::NxMaterial* _material = null;
};
} // namespace MV
