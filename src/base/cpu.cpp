#include "base/cpu.h"

#include "platform/process.h"

namespace MV {
CPU::CPU() : _cores(Platform::CpuCores()) {}

CPU Cpu;
} // namespace MV
