// Where an element lives under the root, and which paths and times the
// repository takes from its callers. The "D-" and "F-" prefixes alone keep
// ".." from climbing out of the root, but a client's path is still held to
// plain names: nothing it sends may reach a file the repository did not make.
#include <string_view>

#include "base/path.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "net/version_control.h"
#include "platform/fs.h"

namespace MV {
namespace {
constexpr Int COMPONENT_MAX = 259;

Bool ComponentOK(CChar* c, Int n) {
  if (n < 1 || n > COMPONENT_MAX) return false;
  if (c[0] == u'.' && (n == 1 || (n == 2 && c[1] == u'.'))) return false;
  for (Int i = 0; i < n; i++)
    if (c[i] < 32 || c[i] == 127 || c[i] == u':') return false;
  return true;
}

// A symbolic link stands at `name` (one whose target is missing reads as
// nothing, and nothing can be created through it).
Bool IsLink(const Str& name, Bool& exists) {
  Platform::FileStat st;
  exists = Platform::Stat(std::u16string_view(name(), size_t(name.length())), st);
  return exists && st.link;
}
} // namespace

Bool VersionControl::ValidTime(const DateTime& t) { return t.valid() && t.year >= 1601 && t.year <= 30827; }

Bool VersionControl::_dir(const Str& path, Bool file, Str& dir, Memc<Str>* steps, Bool check_last) const {
  dir.clear();
  if (steps) steps->clear();
  if (!_valid) return false;
  Str  out = _path;
  Int  n = path.length(), i = IsSlash(path[0]) ? 1 : 0;
  Bool on_disk = true; // every folder so far exists: the next one is checked
  if (i == n) {
    if (file) return false;
    dir = out;
    return true;
  }
  for (;;) {
    Int start = i;
    while (i < n && !IsSlash(path[i])) i++;
    if (!ComponentOK(path() + start, i - start)) return false;
    Bool last = i == n;
    out += (last && file) ? u"/F-" : u"/D-";
    for (Int k = start; k < i; k++) out += path[k];
    if (on_disk && (check_last || !last) && IsLink(out, on_disk)) return false;
    if (steps) steps->New() = out;
    if (last) break;
    i++;
  }
  dir = out;
  return true;
}

VersionControl& VersionControl::del() {
  _valid = false;
  _path.del();
  return *this;
}

VersionControl& VersionControl::init(const Str& path) {
  del();
  if (!path.is()) return *this;
  Str p = path;
  if (!FullPath(p) && !IsSlash(p.first())) p = CurDir() + u'/' + p;
  if (p.length() > 1 && IsSlash(p.last())) p.removeLast();
  // Every parent on the way, then the folder itself; those that exist stay.
  for (Int i = 1; i < p.length(); i++)
    if (IsSlash(p[i]) && !IsSlash(p[i - 1])) {
      Str parent = p;
      FCreateDir(parent.clip(i));
    }
  FCreateDir(p);
  FileInfo info;
  _valid = info.get(p) && info.type == FSTD_DIR;
  if (_valid) _path = p;
  return *this;
}
} // namespace MV
