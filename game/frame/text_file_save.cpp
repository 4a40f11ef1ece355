/*
 * Lets the caller fill a text in memory, then checks its writes and rewinds it, since the copy
 * reads from the current position, before touching the disk.
 */
#include "frame/text_file_save.h"

#include "base/log.h"
#include "base/path.h"
#include "file/file_replace.h"
#include "file/fs.h"

using namespace MV;

Bool SaveTextFile(const Str& path, const std::function<void(FileText&)>& fill) {
  FileText mem;
  mem.writeMem(UTF_16);
  fill(mem);
  Bool ok = mem.file.writeOK() && mem.file.pos(0);
  if (ok) {
    const Str folder = GetPath(path);
    if (folder.is() && !FExistStd(folder)) FCreateDirs(folder);
    ok = WriteReplace(path, [&](File& f) { return mem.file.copy(f); });
  }
  if (!ok) LogN(S + "Can't write \"" + path + "\"");
  return ok;
}
