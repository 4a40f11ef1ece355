// Sound files for the tests, made at test time: raw "SFX" files written
// field by field through the engine's File, WAVE files built chunk by chunk
// (so that a test can break any part), and Ogg Vorbis through vorbisenc.
#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace SndTest {
typedef std::vector<uint8_t> Bytes;
constexpr int64_t OwnSize = INT64_MIN; // a size field that states the bytes' own count

// Samples as little-endian bytes.
Bytes Pcm16(const std::vector<int16_t>& samples);
Bytes Pcm8(const std::vector<uint8_t>& samples);
// n 16-bit samples of one value.
Bytes Pcm16Constant(size_t n, int16_t value);
// n 16-bit samples counting up from `first` by `step`, wrapping.
Bytes Pcm16Ramp(size_t n, int16_t first = 1, int16_t step = 1);

// The raw sound file, through MV::File.
Bytes SfxBytes(int32_t frequency, uint8_t bits, uint8_t channels, const Bytes& pcm, uint32_t version = 0,
               int64_t size = OwnSize);

struct WaveChunk {
  std::string id;        // four characters
  Bytes       body;
  int64_t     size = OwnSize; // the size field
  bool        pad = true; // the pad byte after an odd body
};
WaveChunk WaveFmt(uint16_t tag, uint16_t channels, int32_t frequency, uint16_t bits, size_t extra = 0);
WaveChunk WaveData(const Bytes& pcm);
Bytes     WaveBytes(const std::vector<WaveChunk>& chunks, const char* riff = "RIFF", const char* wave = "WAVE");
// A PCM WAVE file: "fmt " then "data".
Bytes WaveFile(uint16_t channels, int32_t frequency, uint16_t bits, const Bytes& pcm);

// Ogg Vorbis of `frames` sample frames; sample(frame, channel) in -1..1.
Bytes VorbisBytes(int rate, int channels, int64_t frames, const std::function<float(int64_t, int)>& sample,
                  int serial = 1234);
// A 440 Hz tone at half scale.
Bytes VorbisTone(int rate, int channels, int64_t frames);
// The first page of another logical stream (a video's, starting "\x80theora")
// put before an Ogg Vorbis file, as in a video with a sound track.
Bytes WithVideoStream(const Bytes& vorbis);

bool WriteSoundFile(const std::string& path, const Bytes& bytes);
} // namespace SndTest
