#include "platform/resources.h"

#include <algorithm>
#include <mutex>
#include <strings.h>

namespace Platform {
static std::mutex& Lock() {
  static std::mutex m;
  return m;
}
static std::vector<Resource>& All() {
  static std::vector<Resource> all;
  return all;
}

void RegisterResource(const char* type, const char* name, const void* data, size_t size) {
  std::lock_guard<std::mutex> g(Lock());
  All().push_back({type, name, data, size});
}

std::vector<Resource> Resources(const std::string& type) {
  std::vector<Resource> out;
  {
    std::lock_guard<std::mutex> g(Lock());
    for (const Resource& r : All())
      if (strcasecmp(r.type.c_str(), type.c_str()) == 0) out.push_back(r);
  }
  std::sort(out.begin(), out.end(), [](const Resource& a, const Resource& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; });
  return out;
}
} // namespace Platform
