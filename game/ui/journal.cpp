#include "ui/journal.h"

#include "file/file.h"
#include "file/file_str_whole.h"
#include "sound/sound.h"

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

Int GetProfileProgress(Int profile) {
  return profile >= 1 && profile <= Journal::PROFILES ? GetJournal().profileProgress[profile - 1] : 0;
}

void SetProfileProgress(Int profile, Int value, Bool sound) {
  if (profile < 1 || profile > Journal::PROFILES) return;
  Int& p = GetJournal().profileProgress[profile - 1];
  if (value <= p) return;
  p = value;
  if (sound) SoundPlay("sound/sfx/ui_write_down.wav");
}
