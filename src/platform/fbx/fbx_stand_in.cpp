// The FBX plug-in stand-in for tests: the three exports of the plug-in
// contract, serving the blocks a test hands it through "FBXStandIn" instead
// of reading FBX files (no FBX reader exists for this system). It counts
// the calls of every export and the blocks not yet freed.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/fbx/fbx_plugin.h"

namespace {
namespace PF = Platform::FBX;

struct StandIn {
  std::mutex                 lock;
  std::vector<unsigned char> bytes;
  int32_t                    served = -1; // bytes per block; -1 all, below -1 null
  int32_t                    version = 0;
  std::atomic<int32_t>       ver{0}, data{0}, free{0}, live{0};
};
StandIn& S() {
  static StandIn s;
  return s;
}
} // namespace

extern "C" {
__attribute__((visibility("default"))) int32_t ImportFBXVer() {
  S().ver++;
  return S().version;
}

__attribute__((visibility("default"))) void* ImportFBXData(const char16_t* path, int32_t* size) {
  S().data++;
  std::lock_guard<std::mutex> g(S().lock);
  if (!path || !size || S().served < -1) return nullptr;
  size_t n = S().served < 0 ? S().bytes.size() : std::min(S().bytes.size(), size_t(S().served));
  void* block = std::malloc(n ? n : 1);
  if (!block) return nullptr;
  if (n) std::memcpy(block, S().bytes.data(), n);
  *size = int32_t(n);
  S().live++;
  return block;
}

__attribute__((visibility("default"))) void ImportFBXFree(void* block) {
  S().free++;
  if (block) {
    S().live--;
    std::free(block);
  }
}

__attribute__((visibility("default"))) int32_t FBXStandIn(int32_t op, const void* data, int32_t size) {
  std::lock_guard<std::mutex> g(S().lock);
  switch (op) {
    case PF::SI_SERVE_BYTES:
      S().bytes.assign(static_cast<const unsigned char*>(data),
                       static_cast<const unsigned char*>(data) + (data && size > 0 ? size : 0));
      S().served = -1;
      return 0;
    case PF::SI_SERVE_NULL: S().served = -2; return 0;
    case PF::SI_SERVE_FIRST: S().served = size < 0 ? 0 : size; return 0;
    case PF::SI_SET_VERSION: S().version = size; return 0;
    case PF::SI_CALLS_VER: return S().ver;
    case PF::SI_CALLS_DATA: return S().data;
    case PF::SI_CALLS_FREE: return S().free;
    case PF::SI_LIVE_BLOCKS: return S().live;
    case PF::SI_RESET_CALLS: S().ver = S().data = S().free = 0; return 0;
  }
  return -1;
}
}
