#include "file/file_replace.h"

#include <atomic>

#include "file/file.h"
#include "file/fs.h"
#include "platform/process.h"

namespace MV {
Bool WriteReplace(const Str& name, const Str& temp_name, Bool (*write)(File& f, Ptr user), Ptr user) {
  if (!name.is()) return false;
  // The process and a counter: writers of one name on several threads, or
  // in several processes, never share a temporary.
  static std::atomic<UInt> counter{0};
  const Str temp =
      temp_name.is() ? temp_name : name + "." + UInt(Platform::ProcessId()) + "-" + counter.fetch_add(1) + ".tmp";
  File f;
  if (!f.writeTry(temp)) return false;
  Bool ok = write(f, user) && f.writeOK();
  ok = f.close() && ok;
  if (ok && FRename(temp, name)) return true;
  FDel(temp);
  return false;
}
} // namespace MV
