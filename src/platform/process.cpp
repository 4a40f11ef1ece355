#include "platform/process.h"
#include "platform/path.h"
#include "platform/utf.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <limits.h>
#include <sched.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace Platform {
std::u16string ExePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return {};
  return ToUtf16(std::string_view(buf, size_t(n)));
}

std::u16string CurrentDir() {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof(buf))) return {};
  return ToUtf16(buf);
}

bool SetCurrentDir(std::u16string_view path) {
  if (path.empty()) return false;
  return chdir(SystemPath(path).c_str()) == 0;
}

uint32_t ProcessId() { return uint32_t(getpid()); }
uint32_t ThreadId() { return uint32_t(syscall(SYS_gettid)); }

bool DebuggerAttached() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("TracerPid:", 0) == 0) return std::stol(line.substr(10)) != 0;
  return false;
}

void DebugBreak() {
  if (DebuggerAttached()) std::raise(SIGTRAP);
}

unsigned CpuCores() {
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? unsigned(n) : 1u;
}

unsigned CpusAllowed() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Fails only where the machine has more processors than a cpu_set_t holds.
  if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
  const unsigned n = std::thread::hardware_concurrency();
  return n ? n : 1u;
}

void ExitProcess(int code) {
  std::fflush(nullptr);
  _exit(code & 0xFF);
}
} // namespace Platform
