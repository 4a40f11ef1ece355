// Reloading a cached resource by its file's extension. The caches live in the
// areas that own their types; each registers its extension here.
#include <mutex>

#include "base/cache.h"
#include "base/exit.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_copy.h"

namespace MV {
namespace {
struct ReloadEntry {
  Char8      ext[16];
  ReloadFunc func;
};

// Filled during static initialisation, before any thread could reload.
constinit std::mutex  ReloadLock;
constinit ReloadEntry ReloadTable[32] = {};
constinit Int         ReloadCount = 0;

template <typename C> ReloadEntry* FindEntry(const C* ext) {
  for (Int i = 0; i < ReloadCount; i++)
    if (Equal(ReloadTable[i].ext, ext)) return &ReloadTable[i];
  return null;
}
} // namespace

Bool SetReloadHandler(CChar8* ext, ReloadFunc func) {
  std::lock_guard<std::mutex> guard(ReloadLock);
  if (ReloadEntry* e = FindEntry(ext)) {
    e->func = func;
    return true;
  }
  // The table holds every cached type of the engine; more is a build fault.
  if (ReloadCount >= Elms(ReloadTable) || Length(ext) >= Elms(ReloadTable[0].ext)) Exit("Too many reload handlers");
  ReloadEntry& e = ReloadTable[ReloadCount++];
  Set(e.ext, ext, Elms(e.ext));
  e.func = func;
  return true;
}

void ReloadResource(const Str& file) {
  if (!file.is()) return;
  Str        ext = GetExt(file);
  ReloadFunc func = null;
  {
    std::lock_guard<std::mutex> guard(ReloadLock);
    if (ReloadEntry* e = FindEntry(ext())) func = e->func;
  }
  if (func) func(file);
}
} // namespace MV
