// The check before a referenced file is opened.
#include "import/import_named_file.h"

#include "base/crit_sect.h"
#include "base/path.h"
#include "file/data_path.h"
#include "file/fs_sys.h"
#include "file/pak.h"
#include "file/pak_set.h"

namespace MV {
namespace {
// The disk object the name stands for, as File's disk opening would find it.
Bool DiskStat(const Str& name, Platform::FileStat& st) {
  if (Platform::Stat(SysView(name), st)) return true;
  if (*DataPath() && !FullSysPath(name)) return Platform::Stat(SysView(Str(DataPath()) + name), st);
  return false;
}
} // namespace

Bool ImportNamedFileOk(const Str& name, Long& size) {
  size = 0;
  if (!name.is()) return false;
  {
    // Mounted paks come first when a file is opened; their entries are data.
    CritSectLock lock(Paks.lock());
    if (const PaksFile* e = Paks.find(name())) {
      if (e->file->flags & (PAK_FILE_FOLDER | PAK_FILE_REMOVED)) return false;
      size = Long(e->file->dataSize);
      return size <= IMPORT_NAMED_FILE_CAP;
    }
  }
  Platform::FileStat st;
  if (!DiskStat(name, st) || !st.regular) return false;
  size = st.size;
  return size <= IMPORT_NAMED_FILE_CAP;
}
} // namespace MV
