/*
 * Settles a write made to a temporary name: the rename is tried only after a good write, and
 * otherwise the temporary is deleted and the failure logged.
 */
#include "edit/shell/file_replace.h"

#include "base/log.h"
#include "file/fs.h"

namespace MV::Edit {
Str TemporaryName(const Str& name) { return name + u"@new"; }

Bool ReplaceWithTemporary(const Str& name, Bool written) {
  const Str temp = TemporaryName(name);
  if (written && FExistStd(temp) && FRename(temp, name)) return true;
  FDel(temp);
  LogN(Str(u"Can't write \"") + name + u"\"");
  return false;
}
} // namespace MV::Edit
