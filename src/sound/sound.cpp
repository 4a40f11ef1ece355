// The Sound handle and the fire-and-forget SoundPlay. Every operation holds
// SoundLock for its whole length.
#include "sound/sound.h"

#include "math/scalar.h"
#include "sound/playing_sound.h"
#include "sound/sound_init.h"
#include "sound/sound_lock.h"

namespace MV {
namespace {
// The record to work on: none while the layer is not ready.
PlayingSound* Live(PlayingSound* s) { return SoundReady() ? s : null; }

// Bytes per second of the record's format, 0 when it has none.
Dbl Rate(const PlayingSound& s) { return Dbl(s.stream.format().block) * s.stream.format().frequency; }

// fadeTick adds fadeStep once per tick, so a fade of t seconds moves the level by 53 / (t * 1000)
// each time: 3 s gives about 0.0177, or 57 ticks.
constexpr Flt FADE_TICK_MS = 53;   // the sound thread's period
// The test against it also keeps a zero or negative time out of the division by t * 1000; NaN
// fails the test too and takes the immediate branch.
constexpr Flt FADE_IMMEDIATE = 0.0002f; // seconds: shorter fades are immediate
} // namespace

// The caller holds SoundLock. An existing record is reused, and load releases its old sound first.
// A handle's record is not autoDelete, so a failed load leaves it empty but valid and the result
// of load can be ignored here.
Sound& Sound::make(const Str& name, Bool is3D, VOLUME_GROUP group) {
  if (!SoundReady()) return del();
  if (!_record) _record = &SoundRecords.New();
  _record->load(name, is3D, group);
  return *this;
}

Sound& Sound::create(const Str& name, Bool loop, Flt volume, VOLUME_GROUP group) {
  CritSectLock lock(SoundLock);
  make(name, false, group);
  // Null only when the layer is not ready. After a failed load this still runs on the empty
  // record, where setting the volume reaches no buffer and does nothing.
  if (Live(_record)) {
    _record->loop = loop;
    this->volume(volume);
  }
  return *this;
}

// Position and range are set here, before any play, so the sound does not start with the buffer's
// default placement.
Sound& Sound::create(const Str& name, const Vec& pos, Flt range, Bool loop, Flt volume, VOLUME_GROUP group) {
  CritSectLock lock(SoundLock);
  make(name, true, group);
  if (Live(_record)) {
    this->pos(pos);
    this->range(range);
    _record->loop = loop;
    this->volume(volume);
  }
  return *this;
}

// The inner calls take SoundLock again, so it has to be re-entrant. Holding it here keeps the
// sound thread from getting in between create and play.
Bool Sound::play(const Str& name, Bool loop, Flt volume, VOLUME_GROUP group) {
  CritSectLock lock(SoundLock);
  return create(name, loop, volume, group).play();
}

Bool Sound::play(const Str& name, const Vec& pos, Flt range, Bool loop, Flt volume, VOLUME_GROUP group) {
  CritSectLock lock(SoundLock);
  return create(name, pos, range, loop, volume, group).play();
}

// False for an empty handle or a record without a buffer. If play ends the record at once it is
// only released, so _record still points at a valid, empty one.
Bool Sound::play() {
  CritSectLock lock(SoundLock);
  PlayingSound* s = Live(_record);
  return s && s->play();
}

Sound& Sound::pause() {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) s->pause();
  return *this;
}

Sound& Sound::stop() {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) s->stop();
  return *this;
}

// While the layer is not ready the record is not touched and the pointer is merely dropped. The
// null makes a second del, such as the destructor's, do nothing.
Sound& Sound::del() {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) SoundRecords.removeData(s);
  _record = null;
  return *this;
}

// Asks the buffer itself, so a paused sound answers false.
Bool Sound::playing() const {
  CritSectLock lock(SoundLock);
  PlayingSound* s = Live(_record);
  return s && s->buffer.playing();
}

Int Sound::raws() const {
  CritSectLock lock(SoundLock);
  PlayingSound* s = Live(_record);
  return s ? s->rawEnd - s->rawStart : 0;
}

// Seconds at the format's own rate, whatever the speed: 1764000 bytes of 16-bit stereo at 44100 Hz
// are 1764000 / 176400 = 10 s.
Flt Sound::length() const {
  CritSectLock lock(SoundLock);
  PlayingSound* s = Live(_record);
  if (!s || !Rate(*s)) return 0;
  return Flt((Dbl(s->rawEnd) - s->rawStart) / Rate(*s));
}

Int Sound::raw() const {
  CritSectLock lock(SoundLock);
  PlayingSound* s = Live(_record);
  return s ? s->raw() : 0;
}

// Can run slightly past length() for a sound that does not loop, because the silence written after
// the data moves the position too.
Flt Sound::time() const {
  CritSectLock lock(SoundLock);
  PlayingSound* s = Live(_record);
  if (!s || !Rate(*s)) return 0;
  return Flt(s->raw() / Rate(*s));
}

Flt Sound::frac() const {
  CritSectLock lock(SoundLock);
  PlayingSound* s = Live(_record);
  if (!s) return 0;
  Int raws = s->rawEnd - s->rawStart;
  return raws ? Flt(Dbl(s->raw()) / raws) : 0;
}

// setRaw drops a partial block, so with a block of 4 a request for 10 becomes 8. The range is not
// checked here: the next read wraps a looping sound, plays silence before the start and ends the
// sound past the end.
Sound& Sound::raw(Int r) {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) s->setRaw(r);
  return *this;
}

// Converted at the format's rate: 1.5 s at 176400 bytes per second is byte 264600, which setRaw
// then aligns to a block.
Sound& Sound::time(Flt t) {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) s->setRaw(Round(Rate(*s) * t));
  return *this;
}

Sound& Sound::frac(Flt f) {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) s->setRaw(Round((Dbl(s->rawEnd) - s->rawStart) * f));
  return *this;
}

Bool Sound::loop() const {
  CritSectLock lock(SoundLock);
  PlayingSound* s = Live(_record);
  return s && s->loop;
}

Flt Sound::volume() const {
  CritSectLock lock(SoundLock);
  PlayingSound* s = Live(_record);
  return s ? s->volume : 0;
}

// The value as set, not as played: after speed(5) this answers 5 although applySpeed plays at 2.
// The volume differs, since applyVolume clamps the stored field itself.
Flt Sound::speed() const {
  CritSectLock lock(SoundLock);
  PlayingSound* s = Live(_record);
  return s ? s->speed : 0;
}

// Takes effect from the next read of the stream; a half already filled is heard as it is.
Sound& Sound::loop(Bool on) {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) s->loop = on;
  return *this;
}

Sound& Sound::volume(Flt v) {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) {
    s->volume = v;
    s->applyVolume();
  }
  return *this;
}

Sound& Sound::speed(Flt v) {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) {
    // NaN fails the comparison and becomes 0, which applySpeed then raises to 0.01.
    s->speed = v > 0 ? v : 0;
    s->applySpeed();
  }
  return *this;
}

Flt Sound::range() const {
  CritSectLock lock(SoundLock);
  PlayingSound* s = Live(_record);
  return s ? s->buffer.range() : 0;
}

Vec Sound::pos() const {
  CritSectLock lock(SoundLock);
  PlayingSound* s = Live(_record);
  return s ? s->buffer.pos() : Vec(0);
}

Vec Sound::vel() const {
  CritSectLock lock(SoundLock);
  PlayingSound* s = Live(_record);
  return s ? s->buffer.vel() : Vec(0);
}

Sound& Sound::range(Flt r) {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) s->buffer.range(r);
  return *this;
}

Sound& Sound::pos(const Vec& p) {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) s->buffer.pos(p);
  return *this;
}

Sound& Sound::vel(const Vec& v) {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) s->buffer.vel(v);
  return *this;
}

// Call it after create, since load resets the fade to full level. Level 0 is applied at once, so a
// play that follows starts silent instead of sounding at full volume until the first tick.
Sound& Sound::fadeInFromSilence(Flt t) {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) {
    if (t >= FADE_IMMEDIATE) {
      s->fadeStep = FADE_TICK_MS / (t * 1000);
      s->fadeMode = 1;
      s->fadeLevel = 0;
    } else {
      s->fadeMode = 0;
      s->fadeStep = 0;
      s->fadeLevel = 1;
    }
    s->applyVolume();
  }
  return *this;
}

// Keeps the level, so it can turn a running fade-out around. The time is that of a whole fade from
// 0 to 1: with 2 s the step is 0.0265, and from level 0.5 it takes 19 ticks, about 1 s.
Sound& Sound::fadeIn(Flt t) {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) {
    if (t >= FADE_IMMEDIATE) {
      s->fadeMode = 1;
      s->fadeStep = FADE_TICK_MS / (t * 1000);
    } else {
      s->fadeMode = 0;
      s->fadeStep = 0;
      s->fadeLevel = 1;
      s->applyVolume();
    }
  }
  return *this;
}

// At level 0 fadeTick finishes the record. For a handle that means released, not destroyed, so the
// handle stays usable but holds no sound.
Sound& Sound::fadeOut(Flt t) {
  CritSectLock lock(SoundLock);
  if (PlayingSound* s = Live(_record)) {
    s->fadeMode = 2;
    if (t >= FADE_IMMEDIATE) {
      s->fadeStep = -FADE_TICK_MS / (t * 1000);
    } else {
      s->fadeStep = 0;
      s->fadeLevel = 0;
      s->applyVolume(); // silent now; the next tick ends it
    }
  }
  return *this;
}

Str Sound::name() const {
  CritSectLock lock(SoundLock);
  PlayingSound* s = Live(_record);
  return s ? s->stream.name() : Str();
}

// --- fire-and-forget ------------------------------------------------------------------

static void PlayAutoDelete(const Str& name, Bool is3D, const Vec& pos, Flt range, Flt volume, VOLUME_GROUP group) {
  // The lock spans everything from New to play, because nothing but SoundRecords refers to the
  // record in the meantime.
  CritSectLock lock(SoundLock);
  if (!SoundReady() || !name.is()) return;
  PlayingSound* s = &SoundRecords.New();
  // Must be set before load, which reads it on failure to decide whether to destroy the record or
  // keep it.
  s->autoDelete = true;
  if (!s->load(name, is3D, group)) return; // gone
  if (is3D) {
    s->buffer.pos(pos);
    s->buffer.range(range);
  }
  // Only after load, which resets the volume to 1.
  s->volume = volume;
  s->applyVolume();
  // Nothing may use s after this call, as the record may already be destroyed.
  s->play(); // a record that cannot play frees itself
}

void SoundPlay(const Str& name, Flt volume, VOLUME_GROUP group) { PlayAutoDelete(name, false, Vec(0), 0, volume, group); }

void SoundPlay(const Str& name, const Vec& pos, Flt range, Flt volume, VOLUME_GROUP group) {
  PlayAutoDelete(name, true, pos, range, volume, group);
}
} // namespace MV
