/*
 * Works out memory totals from the text of two /proc files and the process's address-space limit.
 * GetMemoryStatus gathers the three inputs and ParseMemoryStatus does the arithmetic, finding its
 * lines through Field. The replacement file paths are shared without a lock, so set them while no
 * other thread is asking.
 */
#include "platform/memory_status.h"

#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>

namespace Platform {
// Value of "Key:  123 kB" in bytes; false when the key is absent.
static bool Field(std::string_view text, std::string_view key, uint64_t& bytes) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // The colon must follow the key directly, so a longer name with the same beginning does not
    // match. The size test comes first and keeps line[key.size()] in range.
    if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == ':') {
      std::string rest(line.substr(key.size() + 1));
      std::istringstream in(rest);
      uint64_t v;
      std::string unit;
      if (!(in >> v)) return false;
      in >> unit;
      bytes = unit == "kB" ? v * 1024 : v;
      return true;
    }
    pos = end + 1;
  }
  return false;
}

bool ParseMemoryStatus(std::string_view meminfo, std::string_view self_status, uint64_t as_limit, MemoryStatus& s) {
  s = MemoryStatus();
  uint64_t total, avail, commit_limit, committed, vm_size = 0;
  if (!Field(meminfo, "MemTotal", total) || !Field(meminfo, "MemAvailable", avail) ||
      !Field(meminfo, "CommitLimit", commit_limit) || !Field(meminfo, "Committed_AS", committed) || total == 0)
    return false;
  // Optional: without a VmSize line vm_size stays 0 and the whole limit counts as available.
  Field(self_status, "VmSize", vm_size);
  s.physTotal = total;
  s.physAvail = avail;
  // Adding 0.5 rounds to the nearest percent: total 1000 and available 333 give 66.7, then 67.2,
  // stored as 67.
  s.usage = uint32_t(100.0 * (1.0 - double(avail) / double(total)) + 0.5);
  s.pageTotal = commit_limit;
  // Committed memory can exceed the limit; the test keeps the unsigned subtraction from wrapping.
  s.pageAvail = commit_limit > committed ? commit_limit - committed : 0;
  // With no limit set, 2^47 bytes (128 TiB) stands for the address space.
  s.virtualTotal = as_limit ? as_limit : (uint64_t(1) << 47);
  s.virtualAvail = s.virtualTotal > vm_size ? s.virtualTotal - vm_size : 0;
  return true;
}

// A file that cannot be opened gives an empty text, which makes ParseMemoryStatus return false for
// meminfo.
static std::string ReadAll(const char* path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

static std::string MeminfoFile, SelfStatusFile;

void SetMemoryStatusFiles(const std::string& meminfo, const std::string& self_status) {
  MeminfoFile = meminfo;
  SelfStatusFile = self_status;
}

bool GetMemoryStatus(MemoryStatus& s) {
  rlimit lim{};
  uint64_t as = 0;
  if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) as = lim.rlim_cur;
  return ParseMemoryStatus(ReadAll(MeminfoFile.empty() ? "/proc/meminfo" : MeminfoFile.c_str()),
                           ReadAll(SelfStatusFile.empty() ? "/proc/self/status" : SelfStatusFile.c_str()), as, s);
}
} // namespace Platform
