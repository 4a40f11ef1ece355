#include "platform/shell.h"
#include "platform/path.h"
#include "platform/utf.h"

#include <atomic>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Platform {
static std::atomic<bool> launching{true};

void SetShellLaunching(bool on) { launching = on; }

CallLog& ShellLog() {
  static CallLog log;
  return log;
}

static bool Open(const std::string& target) {
  const char* argv[] = {"xdg-open", target.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  // xdg-open hands the target over and returns at once.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ShellExecute(std::u16string_view verb, std::u16string_view file, std::u16string_view params,
                  std::u16string_view dir, int show) {
  std::string v = ToUtf8(verb);
  bool ok;
  if (v == "runas") ok = false;
  else if (!launching) ok = true;
  else if (v.empty() || v == "open") {
    std::string target = ToUtf8(file);
    bool url = target.find("://") != std::string::npos;
    ok = !target.empty() && Open(url ? target : SystemPath(file));
  } else ok = false;
  ShellLog().add("ShellExecute",
                 v + "|" + ToUtf8(file) + "|" + ToUtf8(params) + "|" + ToUtf8(dir) + "|" + std::to_string(show), ok);
  return ok;
}
} // namespace Platform
