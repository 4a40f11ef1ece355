#include "platform/path.h"
#include "platform/folder_names.h"
#include "platform/utf.h"

#include <atomic>
#include <sys/stat.h>

namespace Platform {
static std::atomic<bool> case_insensitive{true};

void SetCaseInsensitivePaths(bool on) { case_insensitive = on; }
bool CaseInsensitivePaths() { return case_insensitive; }

bool IsFullSystemPath(std::u16string_view p) { return !p.empty() && (p[0] == u'/' || p[0] == u'\\'); }

static bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Resolve component by component; stops matching at the first component that
// has no counterpart on disk.
static std::string Resolve(const std::string& path) {
  std::string out;
  size_t i = 0;
  if (!path.empty() && path[0] == '/') { out.push_back('/'); i = 1; }
  bool matching = true;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string comp = path.substr(i, j - i);
    if (!comp.empty()) {
      std::string dir = out.empty() ? "." : out;
      std::string cand = out + comp;
      if (matching && comp != "." && comp != ".." && !Exists(cand)) {
        std::string found = FindNameNoCase(dir, comp);
        if (found.empty()) matching = false;
        else cand = out + found;
      }
      out = cand;
    }
    if (j < path.size()) out += '/';
    i = j + 1;
  }
  return out;
}

std::string SystemPath(std::string_view utf8) {
  std::string p(utf8);
  for (char& c : p) if (c == '\\') c = '/';
  if (case_insensitive && !p.empty() && !Exists(p)) return Resolve(p);
  return p;
}

std::string SystemPath(std::u16string_view path) { return SystemPath(ToUtf8(path)); }
} // namespace Platform
