// RIFF WAVE with PCM data: "RIFF", its size, "WAVE", then chunks of an id and
// a size. "fmt " gives the format (tag 1, 1 or 2 channels, 8, 16, 24 or 32
// bits), "data" the samples; every other chunk is skipped. Each size is
// checked against the file before it is trusted, and a chunk of odd size is
// followed by the pad byte RIFF puts after it.
#include <cstring>

#include "sound/sound_stream.h"

namespace MV {
static Bool WaveId(const Byte* id, const char* want) { return !std::memcmp(id, want, 4); }

Bool SoundStream::openWave() {
  if (!_file.readTry(_name)) return false;
  Byte riff[4], wave[4];
  Int  riff_size;
  if (!_file.get(riff, 4) || !_file.get(&riff_size, 4) || !_file.get(wave, 4) || !WaveId(riff, "RIFF") ||
      !WaveId(wave, "WAVE"))
    return false;
  Bool have_format = false;
  while (!_file.end()) {
    Byte id[4];
    Int  size;
    if (!_file.get(id, 4) || !_file.get(&size, 4) || size < 0) return false;
    I64 body = _file.pos();
    if (WaveId(id, "data")) {
      if (!have_format) return false;
      // Samples cut short by the end of the file are what there is.
      _format.size = Int(size < _file.left() ? size : _file.left());
      _format.block = Byte(_format.channels * _format.bits / 8);
      _dataStart = body;
      _kind = SOUND_STREAM_PCM;
      return true;
    }
    if (body + size > _file.size()) return false;
    if (WaveId(id, "fmt ")) {
      if (size < 16) return false;
      UShort tag, channels, bits;
      Int    frequency;
      if (!_file.get(&tag, 2) || !_file.get(&channels, 2) || !_file.get(&frequency, 4) || !_file.skip(6) ||
          !_file.get(&bits, 2))
        return false;
      if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
      _format.channels = Byte(channels);
      _format.bits = Byte(bits);
      _format.frequency = frequency;
      have_format = true;
    }
    I64 next = body + size + (size & 1);
    if (!_file.pos(next < _file.size() ? next : _file.size())) return false;
  }
  return false;
}
} // namespace MV
