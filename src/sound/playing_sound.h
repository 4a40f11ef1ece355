// The record behind every Sound: its stream, its DirectSound buffer, and the
// streaming state that decides which bytes go into which half of the buffer,
// what happens at the end of the data, how loops wrap and how fades advance.
// Every sound is streamed: the buffer holds 320 ms of PCM as two halves, and
// the sound thread refills the half the play cursor has left.
//
// Records belong to SoundRecords; the playing ones are also in ActiveSounds.
// Everything here runs under SoundLock.
#pragma once
#include "base/meml.h"
#include "sound/sound_buffer.h"
#include "sound/sound_stream.h"

namespace MV {
constexpr Byte SOUND_HALF_NONE = 255; // lastHalf while nothing is filled since the last rewind

// Bytes of a sound's buffer: 320 ms of PCM (0 when the format gives none or
// more than an Int holds).
Int SoundBufferBytes(Int block, Int frequency);

struct PlayingSound {
  Bool loop = false;       // the data repeats endlessly
  Bool paused = false;     // paused by pause()
  Bool autoDelete = false; // fire-and-forget: freed when it ends
  Byte lastHalf = 0;       // the half filled last: 0, 1 or SOUND_HALF_NONE
  Byte endCountdown = 0;   // 2 when the data has ended; counted down by each refill
  Byte group = 0;          // VOLUME_GROUP
  Byte fadeMode = 0;       // 0 none, 1 fading in, 2 fading out
  Int  rawStart = 0, rawEnd = 0, rawPos = 0; // bytes of PCM; rawPos is the next byte to go into the buffer
  Flt  volume = 0, speed = 0, fadeLevel = 0, fadeStep = 0; // fadeStep: change of fadeLevel per tick
  SoundStream stream;
  SoundBuffer buffer;
  MemlNode*   activeNode = null; // in ActiveSounds while playing

  PlayingSound() = default;
  ~PlayingSound() { release(); }
  PlayingSound(const PlayingSound&) = delete;
  PlayingSound& operator=(const PlayingSound&) = delete;

  Int half() const { return buffer.size / 2; }

  // Opens the stream and makes the buffer. On failure a fire-and-forget
  // record is destroyed (do not touch it again); any other stays, empty.
  Bool load(const Str& name, Bool is3D, Int group);
  // Leaves ActiveSounds, drops the buffer and the stream, zeroes every field
  // but autoDelete.
  void release();
  // The end of the sound: a fire-and-forget record is destroyed, any other
  // released.
  void finish();

  // False when it could not start; a fire-and-forget record is then gone.
  Bool play();
  void pause(); // pauses a playing record, resumes a paused one
  void stop();  // and rewinds; stream and buffer stay

  // The sound thread's service. fadeTick is false once the record finished;
  // refill is false when it finished (the record may then be gone).
  Bool fadeTick();
  Bool refill();

  void applyVolume();
  void applySpeed();

  Int  raw() const; // the position being heard, in bytes from rawStart
  void setRaw(Int r);

  void enterActive();
  void leaveActive();

 private:
  void read(Byte* data, Int bytes);
  Bool fill(Int half);
};

extern Meml<PlayingSound>  SoundRecords;
extern Meml<PlayingSound*> ActiveSounds;
} // namespace MV
