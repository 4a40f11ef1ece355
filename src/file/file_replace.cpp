/*
 * Replaces files by filling a temporary and renaming it over the target, so the old content stays
 * until the new is complete. WriteWhole adds the checks for user documents and passes its own
 * temporary to WriteReplace; WriteWholeNamed repeats the sequence for writers that open the file
 * themselves.
 */
#include "file/file_replace.h"

#include <atomic>
#include <string_view>

#include "file/file.h"
#include "file/fs.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace MV {
Bool WriteReplace(const Str& name, const Str& temp_name, Bool (*write)(File& f, Ptr user), Ptr user) {
  if (!name.is()) return false;
  // The process and a counter: writers of one name on several threads, or
  // in several processes, never share a temporary.
  static std::atomic<UInt> counter{0};
  // With process id 1234, the first temporary for a.txt is a.txt.1234-0.tmp.
  const Str temp =
      temp_name.is() ? temp_name : name + "." + UInt(Platform::ProcessId()) + "-" + counter.fetch_add(1) + ".tmp";
  File f;
  if (!f.writeTry(temp)) return false;
  Bool ok = write(f, user) && f.writeOK();
  // The close stands first so that it also runs after a failed write; its own failure counts as
  // well.
  ok = f.close() && ok;
  if (ok && FRename(temp, name)) return true;
  FDel(temp);
  return false;
}

namespace {
std::u16string_view View(const Str& s) { return std::u16string_view(s() ? s() : u"", size_t(s.length())); }

// The temporary beside a document, or empty when the document is refused.
Str DocumentTemp(const Str& name) {
  if (!name.is() || (FAttrib(name) & 1)) return Str();
  return FFirst(name + u'~', u"tmp");
}

void KeepPermissions(const Str& name, const Str& temp, Bool existed) {
  if (existed) Platform::CopyPermissions(View(name), View(temp));
}
} // namespace

Bool WriteWhole(const Str& name, Bool (*write)(File& f, Ptr user), Ptr user) {
  const Str temp = DocumentTemp(name);
  if (!temp.is()) return false;
  const Bool existed = FExistStd(name);
  return WriteReplace(name, temp, [&](File& f) {
    if (!write(f, user)) return false;
    // Done before the rename, so the document does not appear under its name with other
    // permissions first.
    KeepPermissions(name, temp, existed);
    return true;
  });
}

Bool WriteWholeNamed(const Str& name, Bool (*write)(const Str& temp, Ptr user), Ptr user) {
  const Str temp = DocumentTemp(name);
  if (!temp.is()) return false;
  const Bool existed = FExistStd(name);
  if (write(temp, user)) {
    KeepPermissions(name, temp, existed);
    if (FRename(temp, name)) return true;
  }
  FDel(temp);
  return false;
}
} // namespace MV
