// Themes and the music managers. Everything that touches the song list, a
// theme's current index or a manager's slots holds SoundLock, on the main
// thread as on the sound thread.
#include "sound/music.h"

#include "sound/sound_lock.h"

namespace MV {
namespace {
Bool ValidSong(Int id) { return UInt(id) < UInt(MusicSongs.elms()); }

// The id of a song by name, a new entry for a new name.
Int SongId(const Str& name) {
  for (Int i = 0; i < MusicSongs.elms(); i++)
    if (EqualPath(MusicSongs[i].name, name)) return i;
  Int id = MusicSongs.elms();
  MusicSongs.New().name = name;
  return id;
}
} // namespace

// --- themes -----------------------------------------------------------------------

MusicTheme::~MusicTheme() {
  CritSectLock lock(SoundLock);
  if (Music._theme == this) Music._theme = null;
  if (Ambient._theme == this) Ambient._theme = null;
}

MusicTheme& MusicTheme::operator+=(const Str& name) {
  CritSectLock lock(SoundLock);
  Int          id = SongId(name);
  for (Int i = 0; i < _songs.elms(); i++)
    if (_songs[i] == id) return *this;
  _songs.New() = id;
  return *this;
}

Str MusicTheme::song(Int i) const {
  CritSectLock lock(SoundLock);
  if (UInt(i) >= UInt(_songs.elms()) || !ValidSong(_songs[i])) return Str();
  return MusicSongs[_songs[i]].name;
}

// --- choosing songs ---------------------------------------------------------------

// The theme's song at index, else its current one, else a first one.
Int MusicManager::pick(Int index) {
  Int n = _theme->songs();
  if (UInt(index) >= UInt(n)) index = _theme->cur;
  if (UInt(index) >= UInt(n)) index = !n ? -1 : shuffle ? Int(random(UInt(n))) : 0;
  _theme->cur = index;
  return index >= 0 ? _theme->_songs[index] : -1;
}

// Another song of the theme: a random one other than the current with
// shuffle, else the following one.
Int MusicManager::nextIndex() {
  Int n = _theme->songs(), cur = _theme->cur, i;
  if (!n) return -1;
  if (n == 1) i = 0;
  else if (UInt(cur) >= UInt(n)) i = shuffle ? Int(random(UInt(n))) : 0;
  else if (shuffle) {
    i = Int(random(UInt(n - 1)));
    if (i >= cur) i++;
  } else i = (cur + 1) % n;
  _theme->cur = i;
  return _theme->_songs[i];
}

// --- slots ------------------------------------------------------------------------

void MusicManager::remember(Int k) {
  if (sound[k].playing() && ValidSong(song[k])) MusicSongs[song[k]].position = sound[k].raw();
}

void MusicManager::fadeOut(Int k) {
  if (!sound[k].playing()) return;
  remember(k);
  sound[k].fadeOut(fadeOutTime); // ends the sound once silent
}

void MusicManager::start(Int id) {
  sound[1].create(MusicSongs[id].name, false, 1, volumeGroup).fadeInFromSilence(fadeInTime);
  song[1] = id;
}

void MusicManager::swapSlots() {
  sound[0].swap(sound[1]);
  Int t = song[0];
  song[0] = song[1];
  song[1] = t;
}

void MusicManager::switchTo(Int p) {
  CritSectLock lock(SoundLock);
  if (!ValidSong(p)) { // silence
    fadeOut(0);
    fadeOut(1);
    return;
  }
  if (p == song[1] && sound[1].playing()) {
    if (sound[1].length() - sound[1].time() < minTimeLeft) {
      // The song starts again from its beginning while its ending fades out.
      if (sound[0].playing()) {
        remember(0);
        sound[0].del();
      }
      swapSlots();
      fadeOut(0);
      start(p);
      sound[1].play();
    } else {
      sound[1].fadeIn(fadeInTime); // brought back up if it was fading
    }
    return;
  }
  if (p == song[0] && sound[0].playing()) { // back to the song fading out: up from its level
    swapSlots();
    fadeOut(0);
    if (sound[1].playing()) sound[1].fadeIn(fadeInTime);
    return;
  }
  // A new song, resumed where it was left when enough of it remains.
  if (sound[0].playing()) {
    remember(0);
    sound[0].del();
  }
  swapSlots();
  fadeOut(0);
  start(p);
  sound[1].raw(MusicSongs[p].position);
  if (sound[1].length() - sound[1].time() < minTimeLeft) sound[1].raw(0);
  sound[1].play();
}

// --- the manager's interface ------------------------------------------------------

MusicManager& MusicManager::play(MusicTheme* theme, Int index) {
  CritSectLock lock(SoundLock);
  if (theme == _theme && index == -1) return *this;
  _theme = theme;
  switchTo(theme ? pick(index) : -1);
  return *this;
}

MusicManager& MusicManager::set(MusicTheme* theme) {
  CritSectLock lock(SoundLock);
  _theme = theme;
  return *this;
}

MusicManager& MusicManager::next() {
  CritSectLock lock(SoundLock);
  switchTo(_theme ? nextIndex() : -1);
  return *this;
}

void MusicManager::update() {
  CritSectLock lock(SoundLock);
  if (song[1] == -1) return;
  if (sound[1].length() - sound[1].time() <= fadeOutTime) switchTo(_theme ? nextIndex() : -1);
}

void MusicManager::shut() {
  CritSectLock lock(SoundLock);
  sound[0].del();
  sound[1].del();
  song[0] = song[1] = -1;
}
} // namespace MV
