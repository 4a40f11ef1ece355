#include "file/data_path.h"

#include "base/path.h"
#include "base/text_copy.h"

namespace MV {
static Char DataPathText[PATH_ELMS];

CChar* DataPath() { return DataPathText; }

void DataPath(const Str& path) {
  Str p = (path[0] == u'.' && path[1] == u'.' && IsSlash(path[2])) ? PathFix(ExeDir() + u'\\' + path) : PathFix(path);
  if (p.is() && !IsSlash(p.last())) p += u'\\';
  Set(DataPathText, p(), PATH_ELMS);
}
} // namespace MV
