// A sound file as a source of PCM bytes readable at any byte position: the
// engine's raw sound file ("SFX"), RIFF WAVE with PCM data, and Ogg Vorbis
// through vorbisfile over a File. The extension chooses the reader; only the
// decoder's own state is held in memory.
#pragma once
#include "base/str.h"
#include "file/file.h"

namespace MV {
struct SoundFormat {
  Byte bits = 0;     // per sample
  Byte channels = 0;
  Byte block = 0;    // bytes per sample frame: bits x channels / 8
  Int  frequency = 0; // sample frames per second
  Int  size = 0;      // bytes of PCM data
};

enum SOUND_STREAM_KIND : Int {
  SOUND_STREAM_NONE,
  SOUND_STREAM_PCM,    // raw and WAVE: the file's bytes as they are
  SOUND_STREAM_VORBIS, // decoded 16-bit samples
};

struct SoundStream {
  SoundStream() = default;
  ~SoundStream() { close(); }
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  // Opened by extension ("sfx", "wav", "ogg", "ogm", "ogv", "theora", any
  // case) from the mounted paks or the disk; false when the extension is
  // none of these or the file is not what it names.
  Bool open(const Str& name);
  void close();
  // Up to `bytes` PCM bytes from `position` into data: the count read, 0 at
  // the end of the data, -1 when the position cannot be reached. Reading on
  // from where the last read ended moves nothing.
  Int readRaw(Ptr data, Int position, Int bytes);

  const SoundFormat& format() const { return _format; }
  const Str&         name() const { return _name; }
  SOUND_STREAM_KIND  kind() const { return SOUND_STREAM_KIND(_kind); }

 private:
  Int         _kind = SOUND_STREAM_NONE;
  Int         _position = 0;  // the raw byte position the stream stands at; -1 after a failed move
  I64         _dataStart = 0; // file offset of the first PCM byte (raw and WAVE)
  Ptr         _vorbis = null; // the vorbisfile decoder state, owned
  Str         _name;
  File        _file;
  SoundFormat _format;

  Bool openRaw();
  Bool openWave();
  Bool openVorbis();
};
} // namespace MV
