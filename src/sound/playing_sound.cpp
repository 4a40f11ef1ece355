// The streaming record of a sound.
//   geometry and life    SoundBufferBytes, load, release, finish
//   streaming            read, fill, refill
//   control              play, pause, stop, active list
//   applied values       applyVolume, applySpeed, fadeTick
//   positions            raw, setRaw
#include "sound/playing_sound.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/integer.h"
#include "base/time.h"
#include "math/scalar.h"
#include "sound/sound_volume.h"

namespace MV {
Int SoundBufferBytes(Int block, Int frequency) {
  // In 64 bits: a hostile frequency must not wrap into a plausible size.
  I64 b = I64(block) * frequency * 320 / 1000;
  return b > 0 && b <= INT_MAX ? Int(b) : 0;
}

// --- geometry and life ------------------------------------------------------------

Bool PlayingSound::load(const Str& name, Bool is3D, Int group) {
  release();
  volume = speed = fadeLevel = 1;
  this->group = Byte(group);
  fadeMode = 0;
  lastHalf = SOUND_HALF_NONE;
  Bool ok = name.is() && stream.open(name);
  if (ok) {
    const SoundFormat& f = stream.format();
    Int                bytes = SoundBufferBytes(f.block, f.frequency);
    ok = bytes > 0 && buffer.create(f.frequency, f.bits, f.channels, bytes, is3D);
  }
  if (ok) {
    rawStart = rawPos = 0;
    rawEnd = stream.format().size;
    return true;
  }
  if (autoDelete) SoundRecords.removeData(this);
  else release();
  return false;
}

void PlayingSound::release() {
  leaveActive();
  buffer.del(); // stops it and puts its cursor at 0 first
  stream.close();
  loop = paused = false;
  lastHalf = endCountdown = group = fadeMode = 0;
  rawStart = rawEnd = rawPos = 0;
  volume = speed = fadeLevel = fadeStep = 0;
}

void PlayingSound::finish() {
  if (autoDelete) SoundRecords.removeData(this);
  else release();
}

// --- streaming --------------------------------------------------------------------

void PlayingSound::read(Byte* data, Int bytes) {
  if (rawStart >= rawEnd && !endCountdown) endCountdown = 2;
  Byte silence = stream.format().bits == 8 ? 0x80 : 0;
  auto wrap = [this] {
    if (loop && (rawPos < rawStart || rawPos >= rawEnd)) rawPos = MidMod(rawPos, rawStart, rawEnd - 1);
  };
  while (bytes > 0) {
    wrap();
    Int done = 0;
    if (rawPos < rawStart) {
      done = endCountdown ? bytes : Int(std::min<I64>(bytes, I64(rawStart) - rawPos));
      std::memset(data, silence, size_t(done));
    } else if (rawPos < rawEnd) {
      if (endCountdown) {
        done = bytes;
        std::memset(data, silence, size_t(done));
      } else {
        Int got = stream.readRaw(data, rawPos, Min(bytes, rawEnd - rawPos));
        if (got > 0) done = got;
        else endCountdown = 2; // a read error ends the data
      }
    } else {
      if (!endCountdown) endCountdown = 2;
      done = bytes;
      std::memset(data, silence, size_t(done));
    }
    // Silence moves the position too; it stays within an Int far past the end.
    rawPos = Int(std::min<I64>(I64(rawPos) + done, INT_MAX));
    data += done;
    bytes -= done;
  }
  wrap();
}

Bool PlayingSound::fill(Int h) {
  Int size = half();
  if (!buffer.lock(h * size, size)) return false;
  read(static_cast<Byte*>(buffer.lockedData()), buffer.lockedSize());
  lastHalf = Byte(h);
  buffer.unlock();
  return true;
}

Bool PlayingSound::refill() {
  if (endCountdown && endCountdown-- == 1) {
    finish();
    return false;
  }
  if (!fill(lastHalf == 0 ? 1 : 0)) {
    finish();
    return false;
  }
  return true;
}

// --- control ----------------------------------------------------------------------

void PlayingSound::enterActive() {
  if (!activeNode) {
    activeNode = ActiveSounds.add();
    *static_cast<PlayingSound**>(activeNode->data()) = this;
  }
}

void PlayingSound::leaveActive() {
  if (activeNode) {
    ActiveSounds.remove(activeNode);
    activeNode = null;
  }
}

Bool PlayingSound::play() {
  if (paused) {
    pause();
    return true;
  }
  if (!buffer.hasBuffer()) return false;
  if (activeNode) stop();
  else paused = false;
  // Reading starts afresh at rawPos: an end met before is forgotten.
  endCountdown = 0;
  if (!buffer.lock(0, half())) {
    if (autoDelete) finish(); // nobody else could ever free it
    return false;
  }
  read(static_cast<Byte*>(buffer.lockedData()), buffer.lockedSize());
  lastHalf = 0;
  buffer.unlock();
  applyVolume();
  applySpeed();
  buffer.play(true);
  if (!refill()) return false;
  enterActive();
  return true;
}

void PlayingSound::pause() {
  if (paused) {
    applyVolume();
    applySpeed();
    enterActive();
    buffer.play(true); // on from where the cursor stopped
    paused = false;
  } else if (activeNode) {
    leaveActive();
    buffer.toggle(); // stops where it is
    paused = true;
  }
}

void PlayingSound::stop() {
  leaveActive();
  buffer.stop();
  rawPos = rawStart;
  lastHalf = SOUND_HALF_NONE;
  paused = false;
  endCountdown = 0; // rewound: the data is there again
}

// --- applied values ---------------------------------------------------------------

void PlayingSound::applyVolume() {
  volume = volume >= 1 ? 1 : volume > 0 ? volume : 0;
  buffer.volume(volume * SoundVolume.group(group) * fadeLevel * SoundVolume.global());
}

void PlayingSound::applySpeed() {
  Flt f = speed;
  if (group == VOLUME_FX || group == VOLUME_VOICE) f *= Time.speed(); // music and ambience ignore slow motion
  if (!(f >= 0.01f)) f = 0.01f;
  if (f > 2) f = 2;
  buffer.speed(f);
}

Bool PlayingSound::fadeTick() {
  if (!fadeMode) return true;
  fadeLevel += fadeStep;
  if (fadeMode == 1 && fadeLevel >= 1) {
    fadeLevel = 1;
    fadeMode = 0;
  } else if (fadeMode == 2 && fadeLevel <= 0) {
    fadeLevel = 0;
    fadeMode = 0;
    finish();
    return false;
  }
  applyVolume();
  return true;
}

// --- positions --------------------------------------------------------------------

Int PlayingSound::raw() const {
  I64 e;
  if (lastHalf == SOUND_HALF_NONE) {
    e = I64(rawPos) - rawStart;
  } else {
    I64 c = buffer.playCursor(), h = half();
    e = rawPos + c - 2 * h - rawStart;
    if (lastHalf == 0) e += c < h ? h : -h;
  }
  if (loop) {
    I64 raws = I64(rawEnd) - rawStart;
    e = raws > 0 ? ((e % raws) + raws) % raws : 0;
  }
  return Int(e < INT_MIN ? INT_MIN : e > INT_MAX ? INT_MAX : e);
}

void PlayingSound::setRaw(Int r) {
  Int block = stream.format().block;
  if (block) rawPos = Int(std::clamp<I64>(I64(rawStart) + I64(block) * (r / block), INT_MIN, INT_MAX));
}
} // namespace MV
