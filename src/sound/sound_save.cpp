// The saved state of a sound, little-endian:
//   Bool        there is a sound (the layer is ready and the record has a
//               buffer); nothing follows when false
//   UIntV       version, 0
//   41 bytes    3D, loop, playing, group, fade mode (a Byte each), the heard
//               position (Int), volume, speed, range, fade level, fade step
//               (Flt each), position (3 Flt); range and position 0 without 3D
//   Str         the stream's file name
// The velocity is not saved. A loaded state is kept within what a sound can
// hold: a save file is outside input.
#include <cfloat>
#include <cmath>
#include <utility>

#include "file/file.h"
#include "sound/playing_sound.h"
#include "sound/sound.h"
#include "sound/sound_init.h"
#include "sound/sound_lock.h"

namespace MV {
constexpr UInt SOUND_SAVE_VERSION = 0;

namespace {
// NaN gives `nan`, infinities the nearest bound.
Flt Bounded(Flt x, Flt min, Flt max, Flt nan) { return x != x ? nan : x < min ? min : x > max ? max : x; }
} // namespace

Bool Sound::save(File& f) const {
  CritSectLock  lock(SoundLock);
  PlayingSound* s = SoundReady() ? _record : null;
  Bool          has = s && s->buffer.hasBuffer();
  f.putBool(has);
  if (has) {
    const SoundBuffer& b = s->buffer;
    Vec                p = b.pos();
    f.cmpUIntV(SOUND_SAVE_VERSION);
    f.putByte(b.has3D()).putByte(s->loop).putByte(b.playing()).putByte(s->group).putByte(s->fadeMode);
    f.putInt(s->raw());
    f.putFlt(s->volume).putFlt(s->speed).putFlt(b.range()).putFlt(s->fadeLevel).putFlt(s->fadeStep);
    f.putFlt(p.x).putFlt(p.y).putFlt(p.z);
    f.putStr(s->stream.name());
  }
  return f.writeOK();
}

Bool Sound::load(File& f) {
  CritSectLock lock(SoundLock);
  if (!f.getBool()) {
    del();
    return true;
  }
  UInt version = f.decUIntV();
  Byte is3D = 0, loop = 0, playing = 0, group = 0, fade_mode = 0;
  Int  position = 0;
  Flt  volume = 0, speed = 0, range = 0, fade_level = 0, fade_step = 0;
  Vec  p(0);
  // Read whole even when it cannot be used, so that what follows it in the
  // file is read from its place.
  const std::pair<Ptr, Int> fields[] = {
      {&is3D, 1},  {&loop, 1},  {&playing, 1},    {&group, 1},     {&fade_mode, 1}, {&position, 4}, {&volume, 4},
      {&speed, 4}, {&range, 4}, {&fade_level, 4}, {&fade_step, 4}, {&p.x, 4},       {&p.y, 4},      {&p.z, 4}};
  Bool ok = true;
  for (const auto& [dest, size] : fields) ok = f.get(dest, size) && ok;
  Str name = f.getStr();
  if (!SoundReady()) return false;
  if (!_record) _record = &SoundRecords.New();
  PlayingSound& s = *_record;
  if (version != SOUND_SAVE_VERSION || !ok) {
    s.finish();
    return false;
  }
  if (group >= VOLUME_NUM) group = VOLUME_FX;
  if (fade_mode > 2) fade_mode = 0;
  if (!s.load(name, is3D != 0, group)) return false; // released by the failed load
  Int raws = s.rawEnd - s.rawStart;
  s.loop = loop != 0;
  s.setRaw(position < 0 ? 0 : position > raws ? raws : position);
  // A fade moves the way its mode says: a step of the other sign would take
  // the level out of 0..1 and never end the fade.
  Flt step = Bounded(fade_step, -FLT_MAX, FLT_MAX, 0);
  s.fadeStep = fade_mode == 1 ? std::fabs(step) : fade_mode == 2 ? -std::fabs(step) : step;
  s.fadeMode = fade_mode;
  s.fadeLevel = Bounded(fade_level, 0, 1, 1);
  s.volume = Bounded(volume, 0, 1, 1);
  s.applyVolume();
  s.speed = Bounded(speed, 0, FLT_MAX, 1);
  s.applySpeed();
  s.buffer.range(Bounded(range, 0, FLT_MAX, 0));
  s.buffer.pos(Vec(Bounded(p.x, -FLT_MAX, FLT_MAX, 0), Bounded(p.y, -FLT_MAX, FLT_MAX, 0),
                   Bounded(p.z, -FLT_MAX, FLT_MAX, 0)));
  if (playing) s.play();
  return true;
}
} // namespace MV
