// The processor as the Win32 slice reports it: cpuid leaves, the feature
// questions the system answers from them, and the process's affinity mask
// (sched_getaffinity). Tests override the leaves and the mask.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/win32/win_types.h"

namespace Platform::Win32 {
// eax, ebx, ecx, edx of a leaf (sub-leaf 0); zeros for a leaf the processor
// does not have.
void CpuId(uint32_t leaf, uint32_t regs[4]);

constexpr DWORD PF_MMX_INSTRUCTIONS_AVAILABLE = 3, PF_XMMI_INSTRUCTIONS_AVAILABLE = 6,
                PF_3DNOW_INSTRUCTIONS_AVAILABLE = 7, PF_XMMI64_INSTRUCTIONS_AVAILABLE = 10,
                PF_SSE3_INSTRUCTIONS_AVAILABLE = 13;
BOOL IsProcessorFeaturePresent(DWORD feature);
BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* process_mask, DWORD_PTR* system_mask);

namespace Harness {
// With leaves set, every other leaf reads as zeros.
void SetCpuLeaves(const std::map<uint32_t, std::array<uint32_t, 4>>& leaves);
void SetAffinityMask(std::optional<uint64_t> mask); // nullopt: the real one
} // namespace Harness
} // namespace Platform::Win32
