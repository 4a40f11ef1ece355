// Music: a manager plays an endless sequence of songs drawn from a theme,
// cross-fading to the next song shortly before the end of each and
// remembering where each song was left, so that returning to it resumes it.
// Music plays in the music volume group, Ambient (ambient loops) in the
// ambient one; the sound thread updates both on every tick.
#pragma once
#include "base/memb.h"
#include "base/memc.h"
#include "base/str.h"
#include "math/random.h"
#include "sound/sound.h"

namespace MV {
// A song known to any theme; its index in MusicSongs is its id everywhere.
struct MusicSong {
  Str name;
  Int position = 0; // the heard byte position it was last left at
};
// Only grows while the sound layer runs; ShutSound empties it.
extern Memb<MusicSong> MusicSongs;

struct MusicTheme {
  Int       cur = -1; // index within _songs of the theme's current song
  Memc<Int> _songs;   // song ids, each once, in the order added

  MusicTheme() = default;
  ~MusicTheme(); // no manager keeps drawing from it
  MusicTheme(const MusicTheme&) = delete;
  MusicTheme& operator=(const MusicTheme&) = delete;

  // Adds a song unless the theme has it (names compare as paths, any case).
  MusicTheme& operator+=(const Str& name);
  Str song(Int i) const; // empty when out of range
  Int songs() const { return _songs.elms(); }
};

struct MusicManager {
  Bool         shuffle = true;
  Flt          fadeInTime = 0.5f;  // seconds
  Flt          fadeOutTime = 3;    // seconds; also how long before a song's end the next starts
  Flt          minTimeLeft = 10;   // seconds; a song is resumed or continued only with more left
  Int          song[2] = {-1, -1}; // slot 0: the previous song fading out; slot 1: the current one
  Sound        sound[2];
  VOLUME_GROUP volumeGroup;
  MusicTheme*  _theme = null; // songs are drawn from it; null for none
  // The shuffle's draws. The sound thread's ticks choose songs too, and the
  // global Random belongs to the main thread: a tick drawing from it would
  // shift the main thread's sequence by however many draws happened to lie
  // before it, so that two runs of one input part ways.
  Randomizer   random{0x5EED0001u, 0x5EED0002u, 0x5EED0003u};

  explicit MusicManager(VOLUME_GROUP group) : volumeGroup(group) {}

  // Switches to a theme: its song `index`, or with -1 the theme's current
  // one; the theme already playing with -1 changes nothing; null fades out.
  MusicManager& play(MusicTheme& theme, Int index = -1) { return play(&theme, index); }
  MusicManager& play(MusicTheme* theme, Int index = -1);
  // The theme, leaving the song as it is.
  MusicManager& set(MusicTheme& theme) { return set(&theme); }
  MusicManager& set(MusicTheme* theme);
  MusicManager& next(); // another song of the theme (a random one with shuffle)
  MusicTheme*   theme() const { return _theme; }

  Flt time() const { return sound[1].time(); } // of the current song
  Flt length() const { return sound[1].length(); }
  Str name() const { return sound[1].name(); }

  // On the sound thread, inside its tick.
  void update();
  // For ShutSound: the sounds deleted, no song current.
  void shut();

 private:
  Int  pick(Int index);
  Int  nextIndex();
  void switchTo(Int song_id);
  void remember(Int slot);
  void fadeOut(Int slot);
  void start(Int song_id);
  void swapSlots();
};

extern MusicManager Music, Ambient;
} // namespace MV
