// The loader behind the load(name) of a resource type whose file format is
// not read yet: null, so that nothing loads, unless one is installed (the
// tests install theirs).
#pragma once
#include "base/str.h"

namespace MV {
template <typename T> inline Bool (*ResourceLoader)(T& data, const Str& name) = null;

template <typename T> Bool LoadResource(T& data, const Str& name) {
  return ResourceLoader<T> && ResourceLoader<T>(data, name);
}
} // namespace MV
