// The processor the program runs on (global Cpu): how many processors the
// process may use, its instruction-set flags and its brand text. Start-up
// runs detect() first of all.
#pragma once
#include "base/str.h"
#include "base/types.h"

namespace MV {
enum CPU_FLAG : UInt {
  CPU_MMX   = 1 << 0,
  CPU_3DNOW = 1 << 1,
  CPU_SSE   = 1 << 2,
  CPU_SSE2  = 1 << 3,
  CPU_SSE3  = 1 << 4,
};

struct CPU {
  CPU(); // cores from the processors online, until detect
  // Reads the flags (ending the program with "SSE2 instruction set not
  // detected in your CPU." without SSE2), the cores of the affinity mask
  // and the brand text, and sets double precision for the thread's
  // floating-point unit.
  void detect();

  UInt        cores() const { return _cores; } // at least 1
  UInt        flag() const { return _flag; }   // CPU_FLAG
  const Str8& name() const { return _name; }   // empty when the processor reports none

 private:
  UInt _cores, _flag = 0;
  Str8 _name;
};

extern CPU Cpu;

inline Int Elms(const CPU& c) { return Int(c.cores()); }
} // namespace MV
