// Resources linked into the executable (the build embeds files with
// mv_embed_resource). Registered before main; valid for the whole process.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace Platform {
struct Resource {
  std::string type, name;
  const void* data = nullptr;
  size_t      size = 0;
};

void RegisterResource(const char* type, const char* name, const void* data, size_t size);
// The resources of one type (compared ignoring ASCII case), in name order.
std::vector<Resource> Resources(const std::string& type);
} // namespace Platform
