// PhysXLink: the world's link to the physics runtime's libraries, the one
// global PhysX: the runtime's folder, the loader and NxTetra libraries, the
// SDK, the scene, the cooking and utility interfaces, the NxTetra interface
// and the one-vertex continuous-collision skeleton that Actor::ccd gives to
// shapes.
#pragma once
#include "application/dll.h"
#include "platform/physx/nx_sdk.h"

namespace MV {
struct PhysXLink {
  Str folder; // of the runtime's files; ends in a backslash when not empty
  DLL loader, nxTetra;

  Platform::PhysX::NxPhysicsSDK*       sdk = null;
  Platform::PhysX::NxScene*            scene = null;
  Platform::PhysX::NxUtilLib*          util = null;
  Platform::PhysX::NxCookingInterface* cooking = null;
  Platform::PhysX::NxTetraInterface*   tetraInterface = null;
  Platform::PhysX::NxCCDSkeleton*      ccdSkeleton = null;
  // SDKs made so far: runtime objects kept past a shut-down are known stale
  // by the SDK they were made under.
  UInt sdkCount = 0;

  Bool created() const { return scene != null; }

  // Loads the runtime from the folder `path` and makes the SDK, the scene
  // and the rest; hw tells whether the scene is a PhysX hardware one. On
  // failure nothing is made (the libraries stay loaded until del) and the
  // DLL search is restored in every case.
  Bool create(Bool hardware, const Str& path, Bool& hw);
  // Releases the scene (forgetting the wheels' shapes and the material
  // handles), cooking, the SDK; then unloads the libraries.
  void del();
  // The tetrahedra interface of soft-body meshes, loaded on first use;
  // the program ends when the library is missing or not the right one.
  Platform::PhysX::NxTetraInterface* tetra();

 private:
  Bool cookingOpen = false;

  Bool load(Bool hardware, Bool& hw);
  void release(); // what load made, for a failed attempt and for del
};
extern PhysXLink PhysX;
} // namespace MV
