/*
 * Fills the global Cpu in two stages: the constructor stores a first processor count, then
 * detect() replaces it with the number the process may use and adds the feature flags and brand
 * text. Without SSE2 the program ends before the cores and the name are read.
 */
#include "base/cpu.h"

#include <cstring>

#include "base/exit.h"
#include "base/global_order.h"
#include "platform/process.h"
#include "platform/thread.h"
#include "platform/win32/cpu.h"
#include "platform/win32/processes.h"

namespace MV {
namespace PW = Platform::Win32;

CPU::CPU() : _cores(Platform::CpuCores()) {}

void CPU::detect() {
  static const struct { PW::DWORD feature; UInt flag; } features[] = {
      {PW::PF_MMX_INSTRUCTIONS_AVAILABLE, CPU_MMX},    {PW::PF_3DNOW_INSTRUCTIONS_AVAILABLE, CPU_3DNOW},
      {PW::PF_XMMI_INSTRUCTIONS_AVAILABLE, CPU_SSE},   {PW::PF_XMMI64_INSTRUCTIONS_AVAILABLE, CPU_SSE2},
      {PW::PF_SSE3_INSTRUCTIONS_AVAILABLE, CPU_SSE3}};
  _flag = 0;
  for (const auto& f : features)
    if (PW::IsProcessorFeaturePresent(f.feature)) _flag |= f.flag;
  if (!(_flag & CPU_SSE2)) Exit(u"SSE2 instruction set not detected in your CPU.");

  PW::DWORD_PTR process_mask = 0, system_mask = 0;
  PW::GetProcessAffinityMask(PW::GetCurrentProcess(), &process_mask, &system_mask);
  _cores = UInt(__builtin_popcountll(process_mask));
  // The mask stays 0 when the query fails, while cores() promises at least 1.
  if (!_cores) _cores = 1;

  // The brand text: up to three 16-byte leaves, those the processor reports.
  char brand[64] = {};
  UInt top[4];
  PW::CpuId(0x80000000u, top);
  // top[0] is the highest extended leaf. Each leaf fills 16 bytes, so the third lands at 32..47
  // and the zeroed rest ends the text.
  for (UInt leaf = 0x80000002u; leaf <= 0x80000004u && leaf <= top[0]; leaf++) {
    UInt r[4];
    PW::CpuId(leaf, r);
    std::memcpy(brand + (leaf - 0x80000002u) * 16, r, 16);
  }
  brand[63] = 0;
  CChar8* text = brand;
  while (*text == ' ' || *text == '\t') text++;
  _name = text;

  Platform::SetFpPrecisionDouble();
}

MV_GLOBAL_ORDER(GlobalOrder::CPU) CPU Cpu;
} // namespace MV
