#include "platform/shell.h"
#include "platform/batch.h"
#include "platform/path.h"
#include "platform/utf.h"
#include "platform/visual_studio.h"

#include <atomic>
#include <cctype>
#include <vector>
#include <fstream>
#include <sstream>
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

static bool IsBatch(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".bat";
}

// A batch file runs through the small interpreter of platform/batch.h, in
// its own folder; a file it cannot read runs nothing.
static bool RunBatch(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::stringstream text;
  text << f.rdbuf();
  std::vector<BatchLine> lines;
  if (!ParseBatch(text.str(), lines)) return false;
  size_t slash = path.find_last_of('/');
  return RunBatchDetached(slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1), lines);
}

bool ShellExecute(std::u16string_view verb, std::u16string_view file, std::u16string_view params,
                  std::u16string_view dir, int show) {
  std::string v = ToUtf8(verb);
  bool ok;
  if (v == "runas") ok = false;
  else if ((v.empty() || v == "open") && IsVisualStudioProgram(file)) ok = VisualStudioLaunch(file, params, show);
  else if (!launching) ok = true;
  else if (v.empty() || v == "open") {
    std::string target = ToUtf8(file);
    bool url = target.find("://") != std::string::npos;
    if (!url && IsBatch(target)) ok = RunBatch(SystemPath(file));
    else ok = !target.empty() && Open(url ? target : SystemPath(file));
  } else ok = false;
  ShellLog().add("ShellExecute",
                 v + "|" + ToUtf8(file) + "|" + ToUtf8(params) + "|" + ToUtf8(dir) + "|" + std::to_string(show), ok);
  return ok;
}
} // namespace Platform
