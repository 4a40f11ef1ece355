#include "ui/game_version.h"

#include "file/file_text.h"
#include "file/fs.h"

using namespace MV;

Bool VersionFromEntries(FileText& f, Str& version) {
  for (Int step = 1; f.level(); step++)
    if (step == 2) {
      // A 0 character ends the text reader's word: nothing there is no version.
      if (!f.text.is()) return false;
      version = f.text;
      return true;
    }
  return false;
}

Bool VersionFromFile(FileText& f, Str& version) {
  while (f.level())
    if (f.cur(u"Version")) {
      version = f.getName();
      return true;
    }
  return false;
}

// A temporary file renamed over the old one: a failed write leaves the old
// file as it was.
Bool WriteVersionFile(const Str& name, const Str& version) {
  const Str temp = name + u".tmp";
  FileText  f;
  if (!f.write(temp, UTF_16)) return false;
  f.putName(u"Version       = ", version);
  if (f.close() && FRename(temp, name)) return true;
  FDel(temp);
  return false;
}
