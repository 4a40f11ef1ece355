// The world's 256 materials: the runtime's default one and 255 more, with
// the default material and the character controller's two set up.
#include "physics/physics_world.h"
#include "physics/physx_link.h"

namespace MV {
namespace NX = Platform::PhysX;

void PhysicsClass::createMaterials() {
  CritSectLock cs(lock);
  NX::NxMaterialDesc desc;
  desc.dynamicFriction = desc.staticFriction = desc.restitution = 0;
  desc.dynamicFrictionV = desc.staticFrictionV = 0;
  desc.dirOfAnisotropy = NX::NxVec3(1, 0, 0);
  desc.flags = 0;
  desc.frictionCombineMode = desc.restitutionCombineMode = NX::NX_CM_AVERAGE;
  for (Int i = 0; i < 255; i++) PhysX.scene->createMaterial(desc);
  for (Int i = 255; i >= 0; i--) mtrl[i].material(PhysX.scene->getMaterialFromIndex(NX::NxMaterialIndex(i)));

  // The default material of every shape.
  if (mtrl[0].material()) mtrl[0].bounciness(0.3f).frictionStatic(1.2f).frictionDynamic(1.0f);
  // The character controller's material while it moves ...
  if (mtrl[254].material())
    mtrl[254]
        .bounciness(0)
        .frictionStatic(2.5f)
        .frictionDynamic(_slopeMode == CSS_MATERIALS ? 0 : 2.5f)
        .frictionStaticA(2.5f)
        .frictionDynamicA(0)
        .anisotropicDir(Vec(0, 1, 0))
        .anisotropic(true)
        .bouncinessMode(PhysMtrl::MODE_MUL);
  // ... and at rest.
  if (mtrl[255].material())
    mtrl[255]
        .bounciness(0)
        .frictionStatic(12)
        .frictionDynamic(12)
        .bouncinessMode(PhysMtrl::MODE_MUL)
        .frictionMode(PhysMtrl::MODE_MAX);
}
} // namespace MV
