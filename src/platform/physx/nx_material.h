// Materials of the physics runtime: the frictions and bounciness that apply
// where two shapes touch, combined by the higher of the two materials' modes.
#pragma once
#include "platform/physx/nx_types.h"

namespace Platform::PhysX {
class NxScene;

// How two materials' values combine; where the modes differ the higher wins.
enum NxCombineMode : NxU32 {
  NX_CM_AVERAGE  = 0,
  NX_CM_MIN      = 1,
  NX_CM_MULTIPLY = 2,
  NX_CM_MAX      = 3,
};

// Material flags. Anisotropic: the static and dynamic frictions apply along
// the direction of anisotropy (in the shape's space), the "V" frictions along
// the second direction of the contact plane.
constexpr NxU32 NX_MF_ANISOTROPIC = 1;

struct NxMaterialDesc {
  NxReal        dynamicFriction = 0;
  NxReal        staticFriction = 0;
  NxReal        restitution = 0;
  NxReal        dynamicFrictionV = 0;
  NxReal        staticFrictionV = 0;
  NxVec3        dirOfAnisotropy{1, 0, 0};
  NxU32         flags = 0;
  NxCombineMode frictionCombineMode = NX_CM_AVERAGE;
  NxCombineMode restitutionCombineMode = NX_CM_AVERAGE;
};

// Owned by its scene: released through NxScene::releaseMaterial, or with
// the scene. Material 0 (the default) cannot be released.
class NxMaterial {
 public:
  virtual NxMaterialIndex getMaterialIndex() const = 0;
  virtual NxScene&        getScene() const = 0;

  virtual void   setDynamicFriction(NxReal v) = 0;
  virtual NxReal getDynamicFriction() const = 0;
  virtual void   setStaticFriction(NxReal v) = 0;
  virtual NxReal getStaticFriction() const = 0;
  virtual void   setRestitution(NxReal v) = 0;
  virtual NxReal getRestitution() const = 0;
  virtual void   setDynamicFrictionV(NxReal v) = 0;
  virtual NxReal getDynamicFrictionV() const = 0;
  virtual void   setStaticFrictionV(NxReal v) = 0;
  virtual NxReal getStaticFrictionV() const = 0;
  virtual void   setDirOfAnisotropy(const NxVec3& dir) = 0;
  virtual NxVec3 getDirOfAnisotropy() const = 0;
  virtual void   setFlags(NxU32 flags) = 0;
  virtual NxU32  getFlags() const = 0;
  virtual void          setFrictionCombineMode(NxCombineMode mode) = 0;
  virtual NxCombineMode getFrictionCombineMode() const = 0;
  virtual void          setRestitutionCombineMode(NxCombineMode mode) = 0;
  virtual NxCombineMode getRestitutionCombineMode() const = 0;

 protected:
  virtual ~NxMaterial() = default;
};
} // namespace Platform::PhysX
