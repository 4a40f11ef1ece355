/*
 * Brings the PhysX runtime up and takes it down through one global object. Creation stores the
 * runtime's folder, then loads the library, SDK, cooking and utility interfaces, scene and
 * collision skeleton in that order, each step needing the ones before it. A failed attempt is
 * undone by the same release that del runs before unloading the libraries. The tetrahedra library
 * stands apart: it is loaded on first request from the stored folder, so creation has to come
 * first.
 */
#include "physics/physx_link.h"

#include "base/crit_sect.h"
#include "base/exit.h"
#include "base/global_order.h"
#include "physics/physics_world.h"
#include "physics/wheels.h"
#include "platform/win32/modules.h"

namespace MV {
namespace NX = Platform::PhysX;
namespace PW = Platform::Win32;

MV_GLOBAL_ORDER(GlobalOrder::PHYSICS_LINK) PhysXLink PhysX;

namespace {
// The application's identifier, the same in every SDK request.
constexpr CChar8 AppId[] = "7C3A9E21-4B6D-4F08-A5E2-91D0C8B4F613";

// Equal but for their flags: the first allows PhysX hardware, the second not.
NX::NxPhysicsSDKDesc SdkDesc(NX::NxU32 flags) {
  NX::NxPhysicsSDKDesc d;
  d.hwPageSize = 65536;
  d.hwPageMax = 256;
  d.hwConvexMax = 2048;
  d.cookerThreadMask = 0;
  d.flags = flags;
  d.gpuHeapSize = 32;
  d.meshCacheSize = 0xFFFFFFFF;
  return d;
}
} // namespace

Bool PhysXLink::create(Bool hardware, const Str& path, Bool& hw) {
  // The runtime's libraries come with this program (the Win32 slice's modules).
  NX::Install();
  folder = path;
  folder.tailSlash(true);
  Bool search_set = false;
  if (path.is()) {
    Str search = folder;
    search.tailSlash(false);
    // The folder stays on the search path until load has finished, since the loader library brings
    // in further runtime libraries by itself; null afterwards restores the default search.
    PW::SetDllDirectoryW(search());
    search_set = true;
  }
  Bool ok = load(hardware, hw);
  if (!ok) release();
  if (search_set) PW::SetDllDirectoryW(null);
  return ok;
}

Bool PhysXLink::load(Bool hardware, Bool& hw) {
  if (!loader.createFile(u"PhysXLoader.dll")) return false;
  auto create_sdk = reinterpret_cast<NX::NxCreatePhysicsSDKFunc>(loader.getFunc("NxCreatePhysicsSDK"));
  auto get_util = reinterpret_cast<NX::NxGetUtilLibFunc>(loader.getFunc("NxGetUtilLib"));
  auto get_cooking = reinterpret_cast<NX::NxGetCookingLibFunc>(loader.getFunc("NxGetCookingLib"));
  if (!create_sdk || !get_util || !get_cooking) return false;

  const NX::NxPhysicsSDKDesc with_hardware = SdkDesc(2), without = SdkDesc(3);
  sdk = create_sdk(NX::NX_PHYSICS_SDK_VERSION, null, null, hardware ? with_hardware : without, null, AppId);
  if (!sdk) sdk = create_sdk(NX::NX_PHYSICS_SDK_VERSION, null, null, without, null, AppId);
  if (!sdk) return false;
  sdkCount++;

  cooking = get_cooking(NX::NX_PHYSICS_SDK_VERSION);
  util = get_util();
  if (!cooking || !util) return false;

  NX::NxSceneDesc desc; // the runtime's defaults, with the world's reports
  desc.userContactReport = &ContactModify;
  desc.userTriggerReport = &TriggerReport;
  // hw is written only inside this branch, so a caller that passes hardware as false keeps
  // whatever value it had.
  if (hardware) {
    desc.simType = NX::NX_SIMULATION_HW;
    scene = sdk->createScene(desc);
    hw = scene != null;
  }
  // Reached both when software was asked for and when the hardware scene was refused.
  if (!scene) {
    desc.simType = NX::NX_SIMULATION_SW;
    scene = sdk->createScene(desc);
  }
  if (!scene) return false;

  cooking->NxInitCooking(null, null);
  cookingOpen = true;
  NX::NxVec3               origin;
  NX::NxSimpleTriangleMesh one_vertex;
  one_vertex.numVertices = 1;
  one_vertex.pointStrideBytes = sizeof(origin);
  one_vertex.points = &origin;
  ccdSkeleton = sdk->createCCDSkeleton(one_vertex);
  return true;
}

void PhysXLink::release() {
  if (sdk) {
    if (scene) {
      DetachWheels();
      // Wheels and materials hold objects of this SDK, so they let go before the scene and the SDK
      // are released.
      for (PhysMtrl& m : Physics.mtrl) m.material(null);
      sdk->releaseScene(*scene);
      scene = null;
    }
    if (cookingOpen) cooking->NxCloseCooking();
    cookingOpen = false;
    sdk->release(); // with the skeleton
    sdk = null;
    ccdSkeleton = null;
  }
  cooking = null;
  util = null;
}

void PhysXLink::del() {
  release();
  tetraInterface = null;
  nxTetra.del();
  loader.del();
}

NX::NxTetraInterface* PhysXLink::tetra() {
  // The lock keeps two threads from both finding the interface null and loading the library twice.
  CritSectLock cs(Physics.lock);
  if (tetraInterface) return tetraInterface;
  if (!nxTetra.is() && !nxTetra.createFile(folder + u"NxTetra.dll")) Exit(u"Can't load \"NxTetra.dll\"");
  auto get = reinterpret_cast<NX::GetTetraInterfaceFunc>(nxTetra.getFunc("getTetraInterface"));
  NX::NxTetraInterface* t = get ? get() : null;
  if (!t) Exit(u"Invalid \"NxTetra.dll\"");
  return tetraInterface = t;
}
} // namespace MV
