// Global memory status, as the engine's MemStats reports it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {
struct MemoryStatus {
  uint32_t usage = 0;                          // percent of physical memory in use
  uint64_t physTotal = 0, physAvail = 0;       // MemTotal, MemAvailable
  uint64_t pageTotal = 0, pageAvail = 0;       // CommitLimit, CommitLimit - Committed_AS
  uint64_t virtualTotal = 0, virtualAvail = 0; // address space limit, minus VmSize
};

// False with every field 0 when the system cannot tell.
bool GetMemoryStatus(MemoryStatus& status);

// Tests point the reads at other files; empty paths read /proc again.
void SetMemoryStatusFiles(const std::string& meminfo, const std::string& self_status);

// The same from the texts of /proc/meminfo and /proc/self/status and the
// address-space limit (0 for none); exposed for tests.
bool ParseMemoryStatus(std::string_view meminfo, std::string_view self_status, uint64_t as_limit, MemoryStatus& status);
} // namespace Platform
