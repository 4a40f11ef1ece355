// The processor the program runs on (global Cpu).
#pragma once
#include "base/types.h"

namespace MV {
struct CPU {
  CPU();
  // Processors the process may run on; at least 1.
  UInt cores() const { return _cores; }

 private:
  UInt _cores;
};

extern CPU Cpu;
} // namespace MV
