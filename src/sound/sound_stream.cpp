/*
 * Serves a sound file as PCM bytes. open picks a reader by extension, and that reader sets the
 * format and kind that readRaw relies on. _position tracks where the file or decoder stands, so
 * consecutive reads need no seek.
 */
#include "sound/sound_stream.h"

#include "base/memory.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "sound/vorbis_callbacks.h"

namespace MV {
Bool SoundStream::open(const Str& name) {
  close();
  if (!name.is()) return false;
  _name = name;
  Str  ext = GetExt(name);
  Bool ok = false;
  if (Equal(ext(), "sfx")) ok = openRaw();
  else if (Equal(ext(), "wav")) ok = openWave();
  else if (Equal(ext(), "ogg") || Equal(ext(), "ogm") || Equal(ext(), "ogv") || Equal(ext(), "theora"))
    ok = openVorbis();
  if (!ok) close();
  return ok;
}

void SoundStream::close() {
  // ov_clear calls back into _file through the close callback, so it runs before _file.del().
  if (_vorbis) {
    ov_clear(static_cast<OggVorbis_File*>(_vorbis));
    Free(_vorbis);
  }
  _file.del();
  _name.del();
  _kind = SOUND_STREAM_NONE;
  _position = 0;
  _dataStart = 0;
  _format = SoundFormat();
}

Int SoundStream::readRaw(Ptr data, Int position, Int bytes) {
  if (position != _position) {
    _position = position;
    Bool moved = false;
    // PCM seeks by byte, Vorbis by sample frame: with block 4, byte 4096 is frame 1024.
    if (_kind == SOUND_STREAM_PCM) moved = position >= 0 && _file.pos(_dataStart + position);
    else if (_kind == SOUND_STREAM_VORBIS && _format.block)
      moved = ov_pcm_seek(static_cast<OggVorbis_File*>(_vorbis), position / _format.block) == 0;
    if (!moved) {
      _position = -1; // the next read moves again, wherever it asks for
      return -1;
    }
  }
  Int n = 0;
  if (_kind == SOUND_STREAM_PCM) n = _file.getReturnSize(data, bytes);
  else if (_kind == SOUND_STREAM_VORBIS)
    n = Int(ov_read(static_cast<OggVorbis_File*>(_vorbis), static_cast<char*>(data), bytes, 0, 2, 1, nullptr));
  else return -1;
  // ov_read may return less than asked, so _position advances by what came.
  if (n > 0) _position += n;
  return n;
}
} // namespace MV
