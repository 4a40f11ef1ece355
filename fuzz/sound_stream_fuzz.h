// What the sound stream fuzz targets share: the input written to a file of
// the reader's extension in a folder of the target's own, opened as a
// stream and read through: sequentially in pieces, then back at a few
// positions. Reading stops after 4 MiB of PCM, which a small hostile input
// may claim and a decoder may even produce, so that a run stays short.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound/sound_stream.h"
#include "sound/vorbis_callbacks.h"

namespace SoundFuzz {
inline std::string Folder() {
  static std::string folder = [] {
    char pattern[] = "/tmp/mv-sound-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    return std::string(made);
  }();
  return folder;
}

inline int Run(const uint8_t* data, size_t size, const char* ext) {
  MV::FillSoundVorbisCallbacks();
  std::string path = Folder() + "/input." + ext;
  std::FILE*  f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  MV::SoundStream s;
  if (!s.open(MV::Str(path.c_str()))) return 0;
  const MV::SoundFormat& fmt = s.format();
  if (fmt.size < 0 || (s.kind() == MV::SOUND_STREAM_PCM && fmt.size > MV::Int(size))) __builtin_trap();
  std::vector<uint8_t> piece(28224);
  MV::Int              pos = 0, limit = 4 << 20;
  while (pos < fmt.size && pos < limit) {
    MV::Int want = fmt.size - pos < MV::Int(piece.size()) ? fmt.size - pos : MV::Int(piece.size());
    MV::Int n = s.readRaw(piece.data(), pos, want);
    if (n > want) __builtin_trap();
    if (n <= 0) break;
    pos += n;
  }
  for (MV::Int at : {0, fmt.size / 2, fmt.size - 1, fmt.size})
    if (s.readRaw(piece.data(), at, 1000) > 1000) __builtin_trap();
  return 0;
}
} // namespace SoundFuzz
