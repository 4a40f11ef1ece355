/*
 * Sets a thread's name and nice value through Linux's per-thread interfaces, so callers pass a
 * kernel thread id, not a pthread handle.
 */
#include "platform/thread.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace Platform {
bool SetThreadName(uint32_t tid, std::string_view name) {
  std::string n(name.substr(0, 15));
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/self/task/%u/comm", tid);
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = write(fd, n.data(), n.size()) == ssize_t(n.size());
  close(fd);
  return ok;
}

bool SetThreadPriority(uint32_t tid, int priority) {
  if (priority < -2) priority = -2;
  if (priority > 2) priority = 2;
  static const int nice_of[5] = {10, 5, 0, -5, -10};
  // On Linux, PRIO_PROCESS with a thread id changes that thread alone; priority -2 picks index 0,
  // nice 10.
  return setpriority(PRIO_PROCESS, id_t(tid), nice_of[priority + 2]) == 0;
}
} // namespace Platform
