// The check before a referenced file is opened.
#include "import/import_named_file.h"

#include <string_view>

#include "base/crit_sect.h"
#include "base/path.h"
#include "file/data_path.h"
#include "file/pak.h"
#include "file/pak_set.h"
#include "platform/fs.h"

namespace MV {
namespace {
// The disk object the name stands for, as File's disk opening would find it.
Bool Stat(const Str& name, Platform::FileStat& st) {
  return Platform::Stat(std::u16string_view(name(), size_t(name.length())), st);
}
Bool DiskStat(const Str& name, Platform::FileStat& st) {
  if (Stat(name, st)) return true;
  const Bool full = FullPath(name) || name.first() == '/' || name.first() == '\\';
  return *DataPath() && !full && Stat(Str(DataPath()) + name, st);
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
