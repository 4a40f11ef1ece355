/*
 * Answers processor questions from real cpuid leaves and the scheduler's affinity mask, or from
 * overrides that tests set. The feature check goes through Bit to CpuId, the one place that picks
 * between overridden and real leaves. The overrides sit in one static Cpu under a mutex, and no
 * function holds that mutex while calling another that takes it.
 */
#include "platform/win32/cpu.h"

#include <mutex>
#include <sched.h>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/win32/api_log.h"

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Hex;
using Detail::Note;

namespace {
struct Cpu {
  std::mutex                                                   lock;
  std::optional<std::map<uint32_t, std::array<uint32_t, 4>>> leaves;
  std::optional<uint64_t>                                      mask;
};
Cpu& C() {
  static Cpu c;
  return c;
}

// Tests one bit of a leaf, with reg 0 to 3 meaning eax, ebx, ecx, edx: Bit(1, 3, 23) is bit 23 of
// edx in leaf 1. It takes the lock through CpuId, so the caller must not hold it.
bool Bit(uint32_t leaf, int reg, int bit) {
  uint32_t r[4];
  CpuId(leaf, r);
  return (r[reg] >> bit) & 1;
}
} // namespace

void Detail::ResetCpu() {
  std::lock_guard<std::mutex> g(C().lock);
  C().leaves.reset();
  C().mask.reset();
}

void CpuId(uint32_t leaf, uint32_t regs[4]) {
  regs[0] = regs[1] = regs[2] = regs[3] = 0;
  {
    std::lock_guard<std::mutex> g(C().lock);
    if (C().leaves) {
      auto it = C().leaves->find(leaf);
      if (it != C().leaves->end())
        for (int i = 0; i < 4; i++) regs[i] = it->second[i];
      // Returns even when the leaf is not in the map, so real values never mix with overridden
      // ones.
      return;
    }
  }
#if defined(__x86_64__) || defined(__i386__)
  // A leaf above the processor's highest of its range reads as zeros.
  unsigned top = __get_cpuid_max(leaf & 0x80000000u, nullptr);
  if (top >= leaf) __cpuid_count(leaf, 0, regs[0], regs[1], regs[2], regs[3]);
#endif
}

BOOL IsProcessorFeaturePresent(DWORD feature) {
  bool r = false;
  switch (feature) {
    case PF_MMX_INSTRUCTIONS_AVAILABLE: r = Bit(1, 3, 23); break;
    case PF_XMMI_INSTRUCTIONS_AVAILABLE: r = Bit(1, 3, 25); break;
    case PF_XMMI64_INSTRUCTIONS_AVAILABLE: r = Bit(1, 3, 26); break;
    case PF_SSE3_INSTRUCTIONS_AVAILABLE: r = Bit(1, 2, 0); break;
    case PF_3DNOW_INSTRUCTIONS_AVAILABLE: {
      uint32_t top[4];
      CpuId(0x80000000u, top);
      r = top[0] >= 0x80000001u && Bit(0x80000001u, 3, 31);
      break;
    }
    default: break;
  }
  if (Faulted("IsProcessorFeaturePresent")) r = false;
  Note("IsProcessorFeaturePresent", std::to_string(feature), r);
  return r;
}

BOOL GetProcessAffinityMask(HANDLE, DWORD_PTR* process_mask, DWORD_PTR* system_mask) {
  BOOL ok = process_mask && system_mask && !Faulted("GetProcessAffinityMask");
  if (ok) {
    std::optional<uint64_t> forced;
    {
      std::lock_guard<std::mutex> g(C().lock);
      forced = C().mask;
    }
    uint64_t mask = 0;
    if (forced) mask = *forced;
    else {
      cpu_set_t set;
      CPU_ZERO(&set);
      // Each CPU the process may run on sets its bit, so CPUs 0 and 2 give 5; CPUs from 64 up are
      // left out.
      if (sched_getaffinity(0, sizeof(set), &set) == 0)
        for (int i = 0; i < 64; i++)
          if (CPU_ISSET(i, &set)) mask |= uint64_t(1) << i;
    }
    *process_mask = DWORD_PTR(mask);
    *system_mask = DWORD_PTR(mask);
  }
  // The mask is read back only on success, since either pointer may be null otherwise.
  Note("GetProcessAffinityMask", "", ok ? int64_t(*process_mask) : 0);
  return ok;
}

namespace Harness {
void SetCpuLeaves(const std::map<uint32_t, std::array<uint32_t, 4>>& leaves) {
  std::lock_guard<std::mutex> g(C().lock);
  C().leaves = leaves;
}
void SetAffinityMask(std::optional<uint64_t> mask) {
  std::lock_guard<std::mutex> g(C().lock);
  C().mask = mask;
}
} // namespace Harness
} // namespace Platform::Win32
