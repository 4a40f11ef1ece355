// The runtime's libraries as in-process modules: "PhysXLoader.dll" with the
// SDK, cooking and utility entry points, "NxTetra.dll" with the tetrahedra
// interface. Their exports are the functions below.
#include <cstring>
#include <mutex>

#include "platform/physx/cloth_impl.h"
#include "platform/physx/log.h"
#include "platform/physx/mesh_impl.h"
#include "platform/physx/sdk_impl.h"
#include "platform/physx/softbody_impl.h"
#include "platform/physx/tetra_maker.h"
#include "platform/physx/util_impl.h"
#include "platform/win32/modules.h"

namespace Platform::PhysX {
namespace {
using Detail::Faulted;
using Detail::Note;

// Holds no state, so the single object below can serve callers of GetCookingLib at the same time.
// The cookers do not check that NxInitCooking ran first; the init and close calls are just noted.
class Cooking final : public NxCookingInterface {
 public:
  bool NxInitCooking(NxUserAllocator* allocator, NxUserOutputStream* output) override {
    // The two pointers are written to the log and not kept; the 1 is the noted form of the true
    // returned below.
    Note("NxCookingInterface::NxInitCooking", Detail::Ptr(allocator) + "|" + Detail::Ptr(output), 1);
    return true;
  }
  void NxCloseCooking() override { Note("NxCookingInterface::NxCloseCooking", ""); }
  bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream) override {
    return Detail::CookConvexMesh(desc, stream);
  }
  bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream) override {
    return Detail::CookTriangleMesh(desc, stream);
  }
  bool NxCookClothMesh(const NxClothMeshDesc& desc, NxStream& stream) override {
    return Detail::CookClothMesh(desc, stream);
  }
  bool NxCookSoftBodyMesh(const NxSoftBodyMeshDesc& desc, NxStream& stream) override {
    return Detail::CookSoftBodyMesh(desc, stream);
  }
};
Cooking cooking;

// The description as one comma-separated field of the NxCreatePhysicsSDK note, whose fields are
// split by "|". The order here is the order in the log, so moving a value changes the meaning of
// existing log text.
std::string DescText(const NxPhysicsSDKDesc& d) {
  return std::to_string(d.hwPageSize) + "," + std::to_string(d.hwPageMax) + "," + std::to_string(d.hwConvexMax) + "," +
         std::to_string(d.cookerThreadMask) + "," + std::to_string(d.flags) + "," + std::to_string(d.gpuHeapSize) +
         "," + std::to_string(d.meshCacheSize);
}

// The first check that holds decides the error: a wrong version together with flags lacking
// NX_SDKF_NO_HARDWARE gives NXCE_WRONG_VERSION. The SDK is made when none of them holds, and
// otherwise null is returned.
NxPhysicsSDK* CreatePhysicsSDK(NxU32 version, NxUserAllocator* allocator, NxUserOutputStream* output,
                               const NxPhysicsSDKDesc& desc, NxSDKCreateError* error, const char* app_id) {
  NxSDKCreateError e = NXCE_NO_ERROR;
  NxPhysicsSDK*    sdk = nullptr;
  // Asked before the version, so an armed fault is used up even by a call that would have failed
  // anyway.
  if (Faulted("NxCreatePhysicsSDK")) e = NXCE_CONNECTION_ERROR;
  else if (version != NX_PHYSICS_SDK_VERSION) e = NXCE_WRONG_VERSION;
  else if (!(desc.flags & NX_SDKF_NO_HARDWARE)) e = NXCE_PHYSX_NOT_FOUND; // there is no PhysX hardware
  else sdk = new Detail::SdkImpl(desc);
  // The error pointer is optional. It is written on success too, so a caller's old value does not
  // linger.
  if (error) *error = e;
  // Noted once the outcome is known, so refused calls are in the log as well, with result 0. A
  // null app_id is spelled out because appending a null pointer to a string is undefined.
  Note("NxCreatePhysicsSDK",
       Detail::Hex(version) + "|" + Detail::Ptr(allocator) + "|" +
           Detail::Ptr(output) + "|" + DescText(desc) + "|" + (app_id ? app_id : "null"),
       sdk != nullptr);
  return sdk;
}

NxCookingInterface* GetCookingLib(NxU32 version) {
  // Here the version is compared first, and the short circuit means a wrong version does not use
  // up an armed fault, unlike in CreatePhysicsSDK.
  NxCookingInterface* r = version == NX_PHYSICS_SDK_VERSION && !Faulted("NxGetCookingLib") ? &cooking : nullptr;
  Note("NxGetCookingLib", Detail::Hex(version), r != nullptr);
  return r;
}

NxUtilLib* GetUtilLib() {
  // Takes no version, so an armed fault is the one way this returns null.
  NxUtilLib* r = Faulted("NxGetUtilLib") ? nullptr : &Detail::UtilLib();
  Note("NxGetUtilLib", "", r != nullptr);
  return r;
}

NxTetraInterface* GetTetraInterface() {
  NxTetraInterface* r = Faulted("getTetraInterface") ? nullptr : &Detail::TetraLibrary();
  Note("getTetraInterface", "", r != nullptr);
  return r;
}
} // namespace

void Install() {
  // Typed above, so that a change of the exported signatures fails here.
  NxCreatePhysicsSDKFunc create = &CreatePhysicsSDK;
  // The casts to void* below drop the function types, so a mismatch has to be caught by these
  // typed variables.
  NxGetCookingLibFunc    cook = &GetCookingLib;
  NxGetUtilLibFunc       utility = &GetUtilLib;
  GetTetraInterfaceFunc  tetra_interface = &GetTetraInterface;
  Win32::AddBuiltInModule("PhysXLoader.dll", {{"NxCreatePhysicsSDK", 1, reinterpret_cast<void*>(create)},
                                              {"NxGetCookingLib", 2, reinterpret_cast<void*>(cook)},
                                              {"NxGetUtilLib", 3, reinterpret_cast<void*>(utility)}});
  Win32::AddBuiltInModule("NxTetra.dll", {{"getTetraInterface", 1, reinterpret_cast<void*>(tetra_interface)}});
}
} // namespace Platform::PhysX
