// The system's memory status.
#pragma once
#include "base/types.h"

namespace MV {
struct MemStats {
  Byte usage = 0;                      // percent of physical memory in use
  Long availPhys = 0, totalPhys = 0;   // bytes
  Long availPage = 0, totalPage = 0;   // commit (page-file) bytes
  Long availVirt = 0, totalVirt = 0;   // the process's address space

  // True on success; on failure every field is 0.
  Bool get();
};
} // namespace MV
