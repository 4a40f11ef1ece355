// The engine's raw sound file, little-endian: "SFX" and a zero byte, the
// version as a variable-length unsigned integer (0), frequency (Int), bits
// (Byte), channels (Byte), the byte count of the PCM data (Int), then the
// interleaved samples.
#include <cstring>

#include "sound/sound_stream.h"

namespace MV {
Bool SoundStream::openRaw() {
  if (!_file.readTry(_name)) return false;
  Byte tag[4];
  if (!_file.get(tag, 4) || std::memcmp(tag, "SFX\0", 4)) return false;
  if (_file.decUIntV() != 0) return false;
  Int  frequency, size;
  Byte bits, channels;
  if (!_file.get(&frequency, 4) || !_file.get(&bits, 1) || !_file.get(&channels, 1) || !_file.get(&size, 4))
    return false;
  if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) || (channels != 1 && channels != 2) || frequency <= 0 ||
      size < 0)
    return false;
  // A count beyond the file is cut to the bytes present.
  if (size > _file.left()) size = Int(_file.left());
  _format.bits = bits;
  _format.channels = channels;
  _format.block = Byte(bits * channels / 8);
  _format.frequency = frequency;
  _format.size = size;
  _dataStart = _file.pos();
  _kind = SOUND_STREAM_PCM;
  return true;
}
} // namespace MV
