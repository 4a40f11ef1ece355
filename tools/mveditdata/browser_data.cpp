/*
 * Writes a small data folder and, beside it, an index pak that agrees with the folder only in
 * part. The index repeats some names and minutes of the tree by hand, so the two must change
 * together: "a2.mesh" is item 2 of TreeFiles and has minute 2 in the index. Neither function reads
 * what the other wrote.
 */
#include "browser_data.h"

#include "base/date_time.h"
#include "base/memb.h"
#include "file/file.h"
#include "file/fs.h"
#include "file/pak_create.h"

namespace MVEditData {
using namespace MV;

// The position sets the minute, so a name inserted in the middle shifts the times after it.
static const char* const TreeFiles[] = {"Alpha.gfx", "beta.MTRL", "a2.mesh", "a10.mesh", "b.obj", "c.skel",
                                        "d.anim",    "e.phys",    "notes.txt", "Sub/inner.gfx", "Town.world/h.pak"};

static DateTime Minute(int i) {
  DateTime t;
  t.zero();
  t.year = 2020, t.month = 5, t.day = 1, t.hour = 12, t.minute = Byte(i);
  return t;
}

bool WriteBrowserTree(const std::string& data) {
  const Str root = Str(data.c_str());
  if (!FCreateDirs(root + u"/Sub") && !FExistStd(root + u"/Sub")) return false;
  if (!FCreateDirs(root + u"/Town.world") && !FExistStd(root + u"/Town.world")) return false;
  int i = 0;
  for (const char* name : TreeFiles) {
    const Str path = root + u"/" + Str(name);
    File f;
    if (!f.writeTry(path)) return false;
    const std::string text(name);
    if (!f.put(text.data(), Int(text.size()))) return false;
    // Closed before the time is set, so that no later write or close can stamp the file anew.
    f.del();
    if (!FSetTimeUTC(path, Minute(i++))) return false;
  }
  return true;
}

bool WriteBrowserIndex(const std::string& data) {
  Memb<PakFileData> entries;
  auto add = [&](const char* name, bool folder, int minute) {
    PakFileData& e = entries.New();
    e.name = Str(name);
    e.folder = folder;
    e.modifyTime = Minute(minute);
    if (!folder) {
      e.data.writeMem();
      const std::string text(name);
      e.data.put(text.data(), Int(text.size()));
      // Back to the start, since put() left the position at the end.
      e.data.pos(0);
    }
  };
  add("a2.mesh", false, 2);
  add("ghost.mesh", false, 30);
  add("Shadow", true, 31);
  add("Shadow/deep.gfx", false, 32);
  add("Sub/inner.gfx", false, 9);
  Str pak = Str(data.c_str());
  // With a slash left on, the pak would land inside the folder as "/.index.pak".
  pak.tailSlash(false);
  return PakCreate(entries, pak + u".index.pak");
}
} // namespace MVEditData
