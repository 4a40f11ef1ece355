/*
 * Keeps the data folder in one static buffer and reduces resource names to a single lexical form,
 * joining climbing names to that folder to see whether they come back into it.
 */
#include "file/data_path.h"

#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_copy.h"

namespace MV {
static Char DataPathText[PATH_ELMS];

CChar* DataPath() { return DataPathText; }

void DataPath(const Str& path) {
  Str p = (path[0] == u'.' && path[1] == u'.' && IsSlash(path[2])) ? PathFix(ExeDir() + u'\\' + path) : PathFix(path);
  if (p.is() && !IsSlash(p.last())) p += u'\\';
  Set(DataPathText, p(), PATH_ELMS);
}

Str DataName(const Str& name) {
  if (!HasDotParts(name())) return name;
  Str n = NormalizePath(name);
  // Only a relative name that begins by climbing can climb out and back.
  if (!*DataPath() || !(n[0] == u'.' && n[1] == u'.' && (IsSlash(n[2]) || !n[2]))) return n;
  Str joined = NormalizePath(Str(DataPath()) + n);
  CChar* rest = _SkipStartPath(joined(), DataPath());
  // An unmoved pointer or an empty rest keeps n, so "../data" under "data\" stays a climbing name.
  return rest != joined() && Is(rest) ? Str(rest) : n;
}
} // namespace MV
