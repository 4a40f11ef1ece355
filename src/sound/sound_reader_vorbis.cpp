// Ogg Vorbis through vorbisfile, whose input is the stream's File reached
// through the callback table: 16-bit little-endian signed samples.
#include <cstdio>

#include "base/memory.h"
#include "sound/sound_stream.h"
#include "sound/vorbis_callbacks.h"

namespace MV {
ov_callbacks SoundVorbisCallbacks{};

static size_t VorbisRead(void* ptr, size_t size, size_t count, void* source) {
  size_t bytes;
  if (__builtin_mul_overflow(size, count, &bytes) || bytes > size_t(INT32_MAX)) bytes = size_t(INT32_MAX);
  return size_t(static_cast<File*>(source)->getReturnSize(ptr, Int(bytes)));
}

static int VorbisSeek(void* source, ogg_int64_t offset, int whence) {
  File& f = *static_cast<File*>(source);
  I64   base = whence == SEEK_CUR ? f.pos() : whence == SEEK_END ? f.size() : 0, to;
  if (__builtin_add_overflow(I64(offset), base, &to)) return -1;
  return f.pos(to) ? 0 : -1;
}

static int VorbisClose(void* source) {
  static_cast<File*>(source)->del();
  return 0;
}

static long VorbisTell(void* source) { return long(static_cast<File*>(source)->pos()); }

void FillSoundVorbisCallbacks() {
  SoundVorbisCallbacks.read_func = VorbisRead;
  SoundVorbisCallbacks.seek_func = VorbisSeek;
  SoundVorbisCallbacks.close_func = VorbisClose;
  SoundVorbisCallbacks.tell_func = VorbisTell;
}

Bool SoundStream::openVorbis() {
  if (!SoundVorbisCallbacks.read_func || !_file.readTry(_name)) return false;
  OggVorbis_File* vf = static_cast<OggVorbis_File*>(AllocZero(sizeof(OggVorbis_File)));
  if (ov_open_callbacks(&_file, vf, nullptr, 0, SoundVorbisCallbacks)) {
    Free(vf);
    return false;
  }
  _vorbis = vf; // close() clears it from here on
  vorbis_info* info = ov_info(vf, -1);
  if (!info) return false;
  // Buffers take one or two channels, and the block of a frame is a Byte.
  if (info->channels < 1 || info->channels > 2 || info->rate <= 0 || info->rate > INT32_MAX) return false;
  I64 frames = ov_pcm_total(vf, -1);
  I64 block = I64(info->channels) * 2;
  if (frames < 0 || frames > INT32_MAX / block) return false;
  _format.bits = 16;
  _format.channels = Byte(info->channels);
  _format.block = Byte(block);
  _format.frequency = Int(info->rate);
  _format.size = Int(frames * block);
  _kind = SOUND_STREAM_VORBIS;
  return true;
}
} // namespace MV
