// Cache references in the saved states of world objects: written as the
// cache's file name (empty for none) and read back without ending the
// program, since a saved game is user data.
#pragma once
#include "base/cache.h"
#include "file/file.h"
#include "file/file_str_whole.h"

namespace MV::Game {
template <typename T, Cache<T>& C> void PutSavedName(File& f, const CachePtr<T, C>& p) {
  CChar* n = p() ? C.name(p()) : null;
  f.putStr(n ? n : u"");
}
template <typename T> void PutSavedName(File& f, Cache<T>& cache, const T* data) {
  CChar* n = data ? cache.name(data) : null;
  f.putStr(n ? n : u"");
}
// A name that does not load fails (false) instead of ending the program.
template <typename T, Cache<T>& C> Bool GetSavedName(File& f, CachePtr<T, C>& p) {
  Str name;
  if (!GetWholeStr(f, name)) return false;
  p.clear();
  return !name.is() || p.get(name());
}
// The uncounted form: data becomes the cache's element (null for an empty
// name); false when the name does not load.
template <typename T> Bool GetSavedName(File& f, Cache<T>& cache, T*& data) {
  Str name;
  if (!GetWholeStr(f, name)) return false;
  data = name.is() ? cache.get(name()) : null;
  return !name.is() || data;
}
} // namespace MV::Game
