#include "ui/journal.h"

#include "file/file.h"
#include "file/file_str_whole.h"

using namespace MV;

void Journal::save(File& f) const {
  f.put(profileProgress, sizeof(profileProgress));
  f.put(profileMax, sizeof(profileMax));
  f.put(entries, sizeof(entries));
  f.putInt(Int(history.size()));
  for (const auto& h : history) f.putInt(h.first).putInt(h.second);
  f.putStr(lastTip);
}

Bool Journal::load(File& f) {
  Journal j;
  Int     n;
  if (!f.get(j.profileProgress, sizeof(j.profileProgress)) || !f.get(j.profileMax, sizeof(j.profileMax)) ||
      !f.get(j.entries, sizeof(j.entries)) || !f.get(&n, 4))
    return false;
  if (n < 0 || I64(n) * 8 > f.left()) return false;
  j.history.resize(size_t(n));
  for (auto& h : j.history)
    if (!f.get(&h.first, 4) || !f.get(&h.second, 4)) return false;
  if (!GetWholeStr(f, j.lastTip)) return false;
  j.visible = visible;
  *this = std::move(j);
  return true;
}

Journal& GetJournal() {
  static Journal j;
  return j;
}
