// Inside the stand-in: the SDK's lists of meshes of one kind (convex,
// triangle, cloth, soft body), each mesh counting what uses it.
#pragma once
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/physx/log.h"

namespace Platform::PhysX::Detail {
// Removes the mesh when it is one of the list's and unused; noted as `call`.
template <typename T, typename B>
void ReleaseUnusedMesh(std::mutex& lock, std::vector<std::unique_ptr<T>>& list, B& mesh, const char* call) {
  bool done = false;
  {
    std::lock_guard<std::mutex> g(lock);
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return static_cast<B*>(m.get()) == &mesh; });
    if (it != list.end() && (*it)->refs == 0) {
      list.erase(it);
      done = true;
    }
  }
  Note(call, Ptr(&mesh), done);
}
} // namespace Platform::PhysX::Detail
