/*
 * Collects release callbacks in one list, then runs them in reverse order.
 */
#include "frame/device_data.h"

#include <cstddef>
#include <vector>

namespace {
std::vector<void (*)()>& Releases() {
  // Built on first use, so static constructors can register.
  static std::vector<void (*)()> r;
  return r;
}
} // namespace

void KeepsDeviceData(void (*release)()) { Releases().push_back(release); }

void ReleaseDeviceData() {
  const std::vector<void (*)()>& r = Releases();
  for (std::size_t i = r.size(); i-- > 0;) r[i]();
}
