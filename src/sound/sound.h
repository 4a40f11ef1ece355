// Sound: the handle through which the game, the GUI, the editor and scripts
// load, play, position, fade, save and restore sounds; SoundPlay for sounds
// nobody holds. The handle points at a record of SoundRecords (made on the
// first create or load through it) or at nothing.
//
// While the sound layer is not ready every operation does nothing and every
// query answers 0, false, a zero vector or an empty name. Operations return
// the handle unless a result is named.
#pragma once
#include "base/str.h"
#include "math/vec.h"
#include "sound/sound_volume.h"

namespace MV {
struct File;
struct PlayingSound;

struct Sound {
  Sound() = default;
  ~Sound() { del(); }
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  Sound& create(const Str& name, Bool loop = false, Flt volume = 1, VOLUME_GROUP group = VOLUME_FX);
  // With a 3D buffer at pos, heard at full volume within range.
  Sound& create(const Str& name, const Vec& pos, Flt range = 1, Bool loop = false, Flt volume = 1,
                VOLUME_GROUP group = VOLUME_FX);
  Bool play(const Str& name, Bool loop = false, Flt volume = 1, VOLUME_GROUP group = VOLUME_FX);
  Bool play(const Str& name, const Vec& pos, Flt range = 1, Bool loop = false, Flt volume = 1,
            VOLUME_GROUP group = VOLUME_FX);

  // Starts from the read position, restarts a playing sound from its start,
  // resumes a paused one.
  Bool   play();
  Sound& pause(); // a playing sound pauses, a paused one resumes
  Sound& stop();  // and rewinds; the sound stays loaded
  Sound& del();   // frees the record; the handle is empty afterwards

  Bool playing() const;
  Int  raws() const;   // bytes of data
  Flt  length() const; // seconds of data
  Int  raw() const;    // the position being heard, in bytes
  Flt  time() const;   // in seconds
  Flt  frac() const;   // as a fraction of the data
  // Move the read position; what is already in the buffer (up to 320 ms) is
  // heard first.
  Sound& raw(Int r);
  Sound& time(Flt t);
  Sound& frac(Flt f);

  Bool   loop() const;
  Flt    volume() const;
  Flt    speed() const;
  Sound& loop(Bool on);
  Sound& volume(Flt v); // 0..1
  Sound& speed(Flt s);  // at least 0; played at 0.01..2 times the rate

  Flt    range() const;
  Vec    pos() const;
  Vec    vel() const;
  Sound& range(Flt r);
  Sound& pos(const Vec& p);
  Sound& vel(const Vec& v);

  Sound& fadeInFromSilence(Flt seconds);
  Sound& fadeIn(Flt seconds);  // from the current level
  Sound& fadeOut(Flt seconds); // the sound ends once silent

  Str name() const; // of the stream, empty when none

  // The full playing state: false (no sound) or true, then the state; see
  // sound_save.cpp.
  Bool save(File& f) const;
  Bool load(File& f);

  // Exchanges the records of two handles.
  Sound& swap(Sound& other) {
    PlayingSound* r = _record;
    _record = other._record;
    other._record = r;
    return *this;
  }
  // The record; null when none.
  PlayingSound* record() const { return _record; }

 private:
  PlayingSound* _record = null;

  Sound& make(const Str& name, Bool is3D, VOLUME_GROUP group);
};

// Fire-and-forget: plays name once and frees itself when it ends. Note that
// the 3D form takes the range before the volume.
void SoundPlay(const Str& name, Flt volume = 1, VOLUME_GROUP group = VOLUME_FX);
void SoundPlay(const Str& name, const Vec& pos, Flt range = 1, Flt volume = 1, VOLUME_GROUP group = VOLUME_FX);
} // namespace MV
