/*
 * Forwards each property to the runtime material held in _material, so no value is cached here and
 * a change is seen by whatever else uses that material. Each access tests the pointer first, which
 * lets a PhysMtrl be used before a material is set and after it is cleared; values set in that
 * time are not remembered. Setters return the object, so calls can be chained. Combine modes are
 * translated in both directions, by a table when written and by a switch when read, so the two
 * must be kept in step.
 */
#include "physics/phys_mtrl.h"

#include "physics/nx_convert.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
// MODE to the runtime's combine mode, and back.
constexpr NX::NxCombineMode RuntimeMode[4] = {NX::NX_CM_AVERAGE, NX::NX_CM_MULTIPLY, NX::NX_CM_MIN, NX::NX_CM_MAX};

// Goes by name and not by number, so the runtime's values need not match MODE. A mode without a
// case here reads as MODE_AVG.
PhysMtrl::MODE EngineMode(NX::NxCombineMode m) {
  switch (m) {
    case NX::NX_CM_MIN: return PhysMtrl::MODE_MIN;
    case NX::NX_CM_MULTIPLY: return PhysMtrl::MODE_MUL;
    case NX::NX_CM_MAX: return PhysMtrl::MODE_MAX;
    default: return PhysMtrl::MODE_AVG;
  }
}
} // namespace

Flt PhysMtrl::bounciness() const { return _material ? _material->getRestitution() : 0; }
PhysMtrl& PhysMtrl::bounciness(Flt b) {
  if (_material) _material->setRestitution(b);
  return *this;
}

Flt PhysMtrl::frictionStatic() const { return _material ? _material->getStaticFriction() : 0; }
PhysMtrl& PhysMtrl::frictionStatic(Flt f) {
  if (_material) _material->setStaticFriction(f);
  return *this;
}

Flt PhysMtrl::frictionDynamic() const { return _material ? _material->getDynamicFriction() : 0; }
PhysMtrl& PhysMtrl::frictionDynamic(Flt f) {
  if (_material) _material->setDynamicFriction(f);
  return *this;
}

Flt PhysMtrl::frictionStaticA() const { return _material ? _material->getStaticFrictionV() : 0; }
PhysMtrl& PhysMtrl::frictionStaticA(Flt f) {
  if (_material) _material->setStaticFrictionV(f);
  return *this;
}

Flt PhysMtrl::frictionDynamicA() const { return _material ? _material->getDynamicFrictionV() : 0; }
PhysMtrl& PhysMtrl::frictionDynamicA(Flt f) {
  if (_material) _material->setDynamicFrictionV(f);
  return *this;
}

Vec PhysMtrl::anisotropicDir() const { return _material ? VecFromNxVec3(_material->getDirOfAnisotropy()) : Vec(0, 0, 0); }
PhysMtrl& PhysMtrl::anisotropicDir(const Vec& dir) {
  if (_material) _material->setDirOfAnisotropy(NxVec3FromVec(dir));
  return *this;
}

Bool PhysMtrl::anisotropic() const { return _material && (_material->getFlags() & NX::NX_MF_ANISOTROPIC); }
PhysMtrl& PhysMtrl::anisotropic(Bool on) {
  if (_material) {
    UInt flags = _material->getFlags();
    // Starts from the current flags so that only the anisotropic bit changes; writing the bit
    // alone would clear the others.
    _material->setFlags(on ? flags | NX::NX_MF_ANISOTROPIC : flags & ~NX::NX_MF_ANISOTROPIC);
  }
  return *this;
}

PhysMtrl::MODE PhysMtrl::bouncinessMode() const {
  return _material ? EngineMode(_material->getRestitutionCombineMode()) : MODE_AVG;
}
PhysMtrl& PhysMtrl::bouncinessMode(MODE mode) {
  // The range test guards the four-entry table, which is indexed by MODE: MODE_MUL, 1, picks
  // NX_CM_MULTIPLY, while a value of 4 leaves the material as it was.
  if (_material && UInt(mode) <= MODE_MAX) _material->setRestitutionCombineMode(RuntimeMode[mode]);
  return *this;
}

PhysMtrl::MODE PhysMtrl::frictionMode() const {
  return _material ? EngineMode(_material->getFrictionCombineMode()) : MODE_AVG;
}
PhysMtrl& PhysMtrl::frictionMode(MODE mode) {
  if (_material && UInt(mode) <= MODE_MAX) _material->setFrictionCombineMode(RuntimeMode[mode]);
  return *this;
}
} // namespace MV
