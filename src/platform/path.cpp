#include "platform/path.h"
#include "platform/folder_names.h"
#include "platform/utf.h"

#include <atomic>
#include <vector>
#include <sys/stat.h>

namespace Platform {
static std::atomic<bool> case_insensitive{true};

void SetCaseInsensitivePaths(bool on) { case_insensitive = on; }
bool CaseInsensitivePaths() { return case_insensitive; }

bool IsFullSystemPath(std::u16string_view p) { return !p.empty() && (p[0] == u'/' || p[0] == u'\\'); }

// --- folding ------------------------------------------------------------------------------------
namespace {
template <typename C> bool Sep(C c) { return c == C('/') || c == C('\\'); }

// 1 for ".", 2 for "..", else 0, of the component p[b, e).
template <typename C> int Dots(std::basic_string_view<C> p, size_t b, size_t e) {
  if (e - b == 1 && p[b] == C('.')) return 1;
  if (e - b == 2 && p[b] == C('.') && p[b + 1] == C('.')) return 2;
  return 0;
}

template <typename C> bool HasDots(std::basic_string_view<C> p) {
  for (size_t i = 0; i <= p.size();) {
    size_t j = i;
    while (j < p.size() && !Sep(p[j])) j++;
    if (Dots(p, i, j)) return true;
    i = j + 1;
  }
  return false;
}

// Where the components begin: after a drive ("X:"), a root's separators, or
// a server (two separators and its name).
template <typename C> size_t PrefixEnd(std::basic_string_view<C> p) {
  size_t i = 0;
  if (p.size() >= 2 && p[1] == C(':') && ((p[0] >= C('a') && p[0] <= C('z')) || (p[0] >= C('A') && p[0] <= C('Z'))))
    i = 2;
  size_t seps = i;
  while (i < p.size() && Sep(p[i])) i++;
  if (seps == 0 && i == 2) { // a server name belongs to the front
    while (i < p.size() && !Sep(p[i])) i++;
    if (i < p.size()) i++;
  }
  return i;
}

template <typename C> std::basic_string<C> Fold(std::basic_string_view<C> p) {
  if (!HasDots(p)) return std::basic_string<C>(p);
  struct Part {
    size_t b, e;  // the component and the separator after it
    bool   name;  // a name that a ".." climbs over
  };
  std::vector<Part> kept;
  size_t            front = PrefixEnd(p);
  for (size_t i = front; i < p.size();) {
    size_t j = i;
    while (j < p.size() && !Sep(p[j])) j++;
    size_t e = j < p.size() ? j + 1 : j;
    int    d = Dots(p, i, j);
    if (d == 2 && !kept.empty() && kept.back().name) kept.pop_back();
    else if (d != 1) kept.push_back({i, e, d == 0 && j > i});
    i = e;
  }
  std::basic_string<C> out(p.substr(0, front));
  for (const Part& k : kept) out.append(p.substr(k.b, k.e - k.b));
  // The end as written: with or without a separator.
  bool tail = p.size() > front && Sep(p.back());
  if (!tail && out.size() > front && Sep(out.back())) out.pop_back();
  else if (tail && out.size() > front && !Sep(out.back())) out.push_back(p.back());
  if (out.empty()) out.push_back(C('.'));
  return out;
}
} // namespace

bool           HasDotParts(std::u16string_view p) { return HasDots(p); }
bool           HasDotParts(std::string_view p) { return HasDots(p); }
std::u16string FoldPath(std::u16string_view p) { return Fold(p); }
std::string    FoldPath(std::string_view p) { return Fold(p); }

static bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Resolve component by component; stops matching at the first component that
// has no counterpart on disk.
static std::string Resolve(const std::string& path) {
  // Most missing paths are a new name in an existing folder (a file about to
  // be written): every folder on the way exists as written, and only the
  // last name is matched.
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && slash + 1 < path.size()) {
    const std::string parent = path.substr(0, slash), last = path.substr(slash + 1);
    if (last != "." && last != ".." && Exists(parent)) {
      const std::string found = FindNameNoCase(parent + "/", last);
      return parent + "/" + (found.empty() ? last : found);
    }
  }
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
  if (HasDots(std::string_view(p))) p = Fold(std::string_view(p));
  if (case_insensitive && !p.empty() && !Exists(p)) return Resolve(p);
  return p;
}

std::string SystemPath(std::u16string_view path) { return SystemPath(ToUtf8(path)); }
} // namespace Platform
