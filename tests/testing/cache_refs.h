// The counted references a resource cache holds for one element's data, so
// that a test sees a holder give its reference back: -2 when the data is
// no element of the cache.
#pragma once
#include "base/cache.h"

namespace MVTest {
template <typename T> MV::Int CacheRefs(MV::Cache<T>& cache, const T* data) {
  MV::Int refs = -2;
  cache.lock();
  for (MV::Int i = 0; i < cache.elms(); i++)
    if (&cache.lockedData(i) == data) refs = cache.lockedElm(i).refs;
  cache.unlock();
  return refs;
}
} // namespace MVTest
