// mvsys: prints what the platform layer reports about this machine.
#include <cstdio>

#include "platform/codepage.h"
#include "platform/memory_status.h"
#include "platform/process.h"
#include "platform/utf.h"

int main() {
  Platform::MemoryStatus mem;
  bool mem_ok = Platform::GetMemoryStatus(mem);
  std::printf("executable:      %s\n", Platform::ToUtf8(Platform::ExePath()).c_str());
  std::printf("current folder:  %s\n", Platform::ToUtf8(Platform::CurrentDir()).c_str());
  std::printf("processor cores: %u\n", Platform::CpuCores());
  std::printf("ANSI code page:  %d\n", Platform::AnsiCodePage());
  if (mem_ok) {
    std::printf("memory in use:   %u%%\n", mem.usage);
    std::printf("physical:        %llu MiB of %llu MiB available\n", (unsigned long long)(mem.physAvail >> 20),
                (unsigned long long)(mem.physTotal >> 20));
    std::printf("commit:          %llu MiB of %llu MiB available\n", (unsigned long long)(mem.pageAvail >> 20),
                (unsigned long long)(mem.pageTotal >> 20));
  } else {
    std::printf("memory status:   not available\n");
  }
  return 0;
}
