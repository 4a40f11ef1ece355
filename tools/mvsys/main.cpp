// mvsys: prints what the platform layer reports about this machine.
//   mvsys
//   mvsys --help
// Exit codes: 0 done, 2 wrong usage.
#include <cstdio>
#include <cstring>

#include "platform/codepage.h"
#include "platform/memory_status.h"
#include "platform/process.h"
#include "platform/utf.h"

namespace {
const char USAGE[] =
    "usage: mvsys\n"
    "       mvsys --help\n"
    "\n"
    "Prints what the platform layer reports about this machine: the executable\n"
    "and current folder, processor cores, ANSI code page and memory.\n";
} // namespace

int main(int argc, char** argv) {
  // Help is looked for in all arguments before any is refused, so "mvsys foo --help" prints the
  // usage and returns 0.
  for (int i = 1; i < argc; i++)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(USAGE, stdout);
      return 0;
    }
  // Whatever is left is an error, as no other argument exists. Only the first is named, and the
  // usage goes to stderr to keep stdout for the report.
  if (argc > 1) {
    std::fprintf(stderr, "mvsys: %s '%s'\n%s", argv[1][0] == '-' ? "unknown option" : "unexpected argument", argv[1],
                 USAGE);
    return 2;
  }
  Platform::MemoryStatus mem;
  // The result is kept instead of ending the program, so the other lines still print and the exit
  // code stays 0 when memory figures cannot be had.
  bool mem_ok = Platform::GetMemoryStatus(mem);
  std::printf("executable:      %s\n", Platform::ToUtf8(Platform::ExePath()).c_str());
  std::printf("current folder:  %s\n", Platform::ToUtf8(Platform::CurrentDir()).c_str());
  std::printf("processor cores: %u\n", Platform::CpuCores());
  std::printf("ANSI code page:  %d\n", Platform::AnsiCodePage());
  if (mem_ok) {
    std::printf("memory in use:   %u%%\n", mem.usage);
    // Shifting by 20 turns bytes into whole MiB, rounding down: 8589934592 bytes print as 8192.
    std::printf("physical:        %llu MiB of %llu MiB available\n", (unsigned long long)(mem.physAvail >> 20),
                (unsigned long long)(mem.physTotal >> 20));
    std::printf("commit:          %llu MiB of %llu MiB available\n", (unsigned long long)(mem.pageAvail >> 20),
                (unsigned long long)(mem.pageTotal >> 20));
  } else {
    std::printf("memory status:   not available\n");
  }
  return 0;
}
