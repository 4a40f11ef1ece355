/*
 * Tests the reading side of sounds alone, with no device, clock or sound thread. Each test builds
 * a file in memory, writes it to a temporary directory, opens it through SoundStream and checks
 * the format and the bytes that readRaw returns. Raw and WAVE data are compared with the samples
 * put in; Ogg Vorbis, being lossy, is compared with what vorbisfile decodes from the same sound on
 * disk. The Vorbis callbacks sit in one shared table, filled before each test, which one test
 * patches for a while to count seeks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sound/sound_stream.h"
#include "sound/vorbis_callbacks.h"
#include "sound_files.h"
#include "testing/temp_dir.h"

using namespace MV;
using namespace SndTest;

namespace {
class StreamTest : public testing::Test {
 protected:
  MVTest::TempDir dir;
  void SetUp() override { FillSoundVorbisCallbacks(); }

  Str put(const std::string& name, const Bytes& bytes) {
    std::string path = dir.file(name);
    EXPECT_TRUE(WriteSoundFile(path, bytes));
    return Str(path.c_str());
  }
  // Everything the stream gives from `from` on, read sequentially in pieces.
  static Bytes ReadAllFrom(SoundStream& s, Int from, Int piece = 1000) {
    // The position moves on by the count returned, not by the piece asked for, so short reads
    // leave no gap. The end (0) and an error (-1) both stop the loop, so callers have to check the
    // size or content of the result.
    Bytes out;
    std::vector<uint8_t> buf(static_cast<size_t>(piece));
    for (Int pos = from;;) {
      Int n = s.readRaw(buf.data(), pos, piece);
      if (n <= 0) break;
      out.insert(out.end(), buf.begin(), buf.begin() + n);
      pos += n;
    }
    return out;
  }
};

// The whole decoded PCM of an Ogg Vorbis file, as vorbisfile gives it
// reading the disk file itself.
Bytes StreamTestDecodeVorbis(const std::string& path) {
  OggVorbis_File vf;
  Bytes          out;
  // A nonzero result means the open failed; the empty result then makes the caller's comparison
  // fail.
  if (ov_fopen(path.c_str(), &vf)) return out;
  char buf[4096];
  // The arguments ask for little-endian, 2-byte, signed samples, the form the stream is compared
  // in. One call may give fewer bytes than the buffer holds, and zero or a negative count ends the
  // loop.
  for (long n; (n = ov_read(&vf, buf, sizeof(buf), 0, 2, 1, nullptr)) > 0;) out.insert(out.end(), buf, buf + n);
  // This also closes the file that ov_fopen opened.
  ov_clear(&vf);
  return out;
}

TEST_F(StreamTest, TheExtensionChoosesTheReaderInAnyCase) {
  Bytes pcm = Pcm16Ramp(100);
  Bytes sfx = SfxBytes(22050, 16, 1, pcm), wav = WaveFile(1, 22050, 16, pcm), ogg = VorbisTone(22050, 1, 3000);
  struct Row {
    const char* name;
    const Bytes* bytes;
    bool        opens;
    SOUND_STREAM_KIND kind;
  };
  // The name alone picks the reader; the content is not used to find another. So i.mp3 fails
  // although it holds a good WAVE file, and j.wav fails because the WAVE reader meets raw sound
  // data.
  const Row rows[] = {
      {"a.sfx", &sfx, true, SOUND_STREAM_PCM},      {"b.SFX", &sfx, true, SOUND_STREAM_PCM},
      {"c.wav", &wav, true, SOUND_STREAM_PCM},      {"d.WAV", &wav, true, SOUND_STREAM_PCM},
      {"e.ogg", &ogg, true, SOUND_STREAM_VORBIS},   {"f.OGM", &ogg, true, SOUND_STREAM_VORBIS},
      {"g.ogv", &ogg, true, SOUND_STREAM_VORBIS},   {"h.theora", &ogg, true, SOUND_STREAM_VORBIS},
      {"i.mp3", &wav, false, SOUND_STREAM_NONE},    {"noext", &wav, false, SOUND_STREAM_NONE},
      {"j.wav", &sfx, false, SOUND_STREAM_NONE},    {"k.sfx", &wav, false, SOUND_STREAM_NONE},
      {"l.ogg", &wav, false, SOUND_STREAM_NONE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SoundStream s;
    Str         name = put(r.name, *r.bytes);
    EXPECT_EQ(s.open(name), r.opens);
    EXPECT_EQ(s.kind(), r.kind);
    EXPECT_EQ(s.name(), r.opens ? name : Str()); // a failed open leaves nothing behind
  }
  SoundStream s;
  EXPECT_FALSE(s.open(Str()));
  EXPECT_FALSE(s.open(Str(dir.file("missing.wav").c_str())));
}

TEST_F(StreamTest, RawFilesAreCheckedFieldByField) {
  Bytes pcm = Pcm16Ramp(64);
  struct Row {
    const char* why;
    Bytes       bytes;
    bool        opens;
    int         size; // of the data when it opens
  };
  // Turns the tag "SFX" into "SFY" and leaves the rest valid.
  Bytes wrong_tag = SfxBytes(22050, 16, 1, pcm);
  wrong_tag[2] = 'Y';
  // The ramp of 64 samples is 128 bytes, so a size field of 1000 still gives 128. A size larger
  // than the file is tolerated, while a negative one refuses the file.
  const Row rows[] = {
      {"8-bit mono", SfxBytes(8000, 8, 1, Bytes(50, 0x80)), true, 50},
      {"16-bit stereo", SfxBytes(44100, 16, 2, pcm), true, 128},
      {"24-bit mono", SfxBytes(44100, 24, 1, Bytes(99, 1)), true, 99},
      {"32-bit stereo", SfxBytes(44100, 32, 2, Bytes(64, 1)), true, 64},
      {"a size beyond the file is cut to the bytes present", SfxBytes(22050, 16, 1, pcm, 0, 1000), true, 128},
      {"wrong tag", wrong_tag, false, 0},
      {"version 1", SfxBytes(22050, 16, 1, pcm, 1), false, 0},
      {"12 bits", SfxBytes(22050, 12, 1, pcm), false, 0},
      {"no channel", SfxBytes(22050, 16, 0, pcm), false, 0},
      {"three channels", SfxBytes(22050, 16, 3, pcm), false, 0},
      {"frequency 0", SfxBytes(0, 16, 1, pcm), false, 0},
      {"negative frequency", SfxBytes(-22050, 16, 1, pcm), false, 0},
      {"negative size", SfxBytes(22050, 16, 1, pcm, 0, -1), false, 0},
      {"header only", Bytes{'S', 'F', 'X', 0, 0}, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    SoundStream s;
    ASSERT_EQ(s.open(put("r.sfx", r.bytes)), r.opens);
    // Holds for refused files too: a failed open has to leave the size at 0.
    EXPECT_EQ(s.format().size, r.size);
    if (r.opens) {
      EXPECT_EQ(ReadAllFrom(s, 0).size(), size_t(r.size));
    }
  }
  SoundStream s;
  ASSERT_TRUE(s.open(put("f.sfx", SfxBytes(11025, 16, 2, pcm))));
  EXPECT_EQ(s.format().bits, 16);
  EXPECT_EQ(s.format().channels, 2);
  // One block is a sample for each channel: 16 bits x 2 channels / 8 = 4 bytes.
  EXPECT_EQ(s.format().block, 4);
  EXPECT_EQ(s.format().frequency, 11025);
  EXPECT_EQ(ReadAllFrom(s, 0), pcm);
}

TEST_F(StreamTest, WaveChunksAreCheckedAndSkippedBySize) {
  Bytes     pcm = Pcm16Ramp(40);
  WaveChunk fmt16 = WaveFmt(1, 1, 22050, 16);
  WaveChunk list{"LIST", Bytes(7, 'x')}; // odd: a pad byte follows
  WaveChunk list_no_pad = list;
  list_no_pad.pad = false;
  // Only the body is shortened; the size field is left to state the body's own count, so it says
  // 14 and the chunk is consistent but too small.
  WaveChunk fmt14 = fmt16;
  fmt14.body.resize(14);
  // A chunk header is 8 bytes, so a skip of -8 from the body would lead back to this same chunk,
  // again and again.
  WaveChunk negative{"junk", Bytes(4, 0), -8};
  WaveChunk past_end{"junk", Bytes(4, 0), 1000};
  WaveChunk data_long = WaveData(pcm);
  data_long.size = 100000;
  struct Row {
    const char* why;
    Bytes       bytes;
    bool        opens;
    int         bits, channels, size;
  };
  // The ramp of 40 samples is 80 bytes. Only the data chunk may claim more than the file holds,
  // and is then cut; another chunk reaching past the end refuses the file. Refused files expect
  // zeros in the format.
  const Row rows[] = {
      {"8-bit mono", WaveFile(1, 8000, 8, Bytes(33, 0x80)), true, 8, 1, 33},
      {"24-bit stereo", WaveFile(2, 48000, 24, Bytes(60, 3)), true, 24, 2, 60},
      {"fmt with extra bytes", WaveBytes({WaveFmt(1, 1, 22050, 16, 2), WaveData(pcm)}), true, 16, 1, 80},
      {"a LIST chunk before fmt", WaveBytes({list, fmt16, WaveData(pcm)}), true, 16, 1, 80},
      {"a data size beyond the end is cut", WaveBytes({fmt16, data_long}), true, 16, 1, 80},
      {"format tag 3 (floating point)", WaveBytes({WaveFmt(3, 1, 22050, 32), WaveData(pcm)}), false, 0, 0, 0},
      {"format tag 0xFFFE (extensible)", WaveBytes({WaveFmt(0xFFFE, 2, 22050, 16, 24), WaveData(pcm)}), false, 0, 0, 0},
      {"3 channels", WaveBytes({WaveFmt(1, 3, 22050, 16), WaveData(pcm)}), false, 0, 0, 0},
      {"12 bits", WaveBytes({WaveFmt(1, 1, 22050, 12), WaveData(pcm)}), false, 0, 0, 0},
      {"fmt size 14", WaveBytes({fmt14, WaveData(pcm)}), false, 0, 0, 0},
      {"a negative chunk size", WaveBytes({negative, fmt16, WaveData(pcm)}), false, 0, 0, 0},
      {"a chunk past the end", WaveBytes({fmt16, past_end, WaveData(pcm)}), false, 0, 0, 0},
      {"no data chunk", WaveBytes({fmt16, list}), false, 0, 0, 0},
      {"data before fmt", WaveBytes({WaveData(pcm), fmt16}), false, 0, 0, 0},
      {"no RIFF", WaveBytes({fmt16, WaveData(pcm)}, "RIFX"), false, 0, 0, 0},
      {"no WAVE", WaveBytes({fmt16, WaveData(pcm)}, "RIFF", "AVI "), false, 0, 0, 0},
      // Without its pad byte the next chunk's id starts one byte early.
      {"an odd chunk without its pad", WaveBytes({list_no_pad, fmt16, WaveData(pcm)}), false, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    SoundStream s;
    ASSERT_EQ(s.open(put("w.wav", r.bytes)), r.opens);
    EXPECT_EQ(s.format().bits, r.bits);
    EXPECT_EQ(s.format().channels, r.channels);
    EXPECT_EQ(s.format().size, r.size);
    if (r.opens) {
      EXPECT_EQ(s.format().block, r.bits * r.channels / 8);
    }
  }
  // The samples after an odd chunk and its pad are the data's own.
  SoundStream s;
  ASSERT_TRUE(s.open(put("pad.wav", WaveBytes({list, fmt16, WaveData(pcm)}))));
  EXPECT_EQ(ReadAllFrom(s, 0), pcm);
}

TEST_F(StreamTest, EveryTruncationOfAWaveOrRawFileFailsOrReadsOnlyWhatIsThere) {
  Bytes pcm = Pcm16Ramp(30);
  // Both files hold the same 60 bytes of samples; the WAVE one starts with an odd LIST chunk, so
  // cuts also fall in its body and around its pad byte.
  for (const Bytes& whole : {WaveBytes({WaveChunk{"LIST", Bytes(3, 'y')}, WaveFmt(1, 2, 11025, 16), WaveData(pcm)}),
                             SfxBytes(11025, 16, 2, pcm)}) {
    bool        wave = whole[0] == 'R';
    // Works for both kinds because the samples come last, and their even count needs no pad byte
    // after them.
    size_t      data_start = whole.size() - pcm.size();
    for (size_t n = 0; n <= whole.size(); n++) {
      SCOPED_TRACE(n);
      SoundStream s;
      Bytes       cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
      bool        opened = s.open(put(wave ? "t.wav" : "t.sfx", cut));
      // With n equal to data_start the file opens as a sound of 0 bytes. One byte less breaks a
      // header and the open fails.
      EXPECT_EQ(opened, n >= data_start); // the data chunk's header complete
      if (opened) {
        // The size is not rounded to whole 4-byte frames: three bytes of data give a size of 3.
        EXPECT_EQ(s.format().size, int(n - data_start));
        // Pieces of 7 bytes do not fit the 4-byte frames, so reads also begin and end inside a
        // frame.
        EXPECT_EQ(ReadAllFrom(s, 0, 7), Bytes(pcm.begin(), pcm.begin() + std::ptrdiff_t(n - data_start)));
      }
    }
  }
}

TEST_F(StreamTest, PcmReadsMoveOnlyWhenAskedElsewhere) {
  Bytes       pcm = Pcm16Ramp(500);
  SoundStream s;
  ASSERT_TRUE(s.open(put("p.wav", WaveFile(1, 22050, 16, pcm))));
  uint8_t buf[64];
  ASSERT_EQ(s.readRaw(buf, 0, 64), 64);
  ASSERT_EQ(s.readRaw(buf, 64, 64), 64);
  EXPECT_EQ(Bytes(buf, buf + 64), Bytes(pcm.begin() + 64, pcm.begin() + 128));
  ASSERT_EQ(s.readRaw(buf, 10, 6), 6); // back
  EXPECT_EQ(Bytes(buf, buf + 6), Bytes(pcm.begin() + 10, pcm.begin() + 16));
  // The 500 samples are 1000 bytes, so only 4 of the 64 asked for remain.
  EXPECT_EQ(s.readRaw(buf, 996, 64), 4); // the end of the data
  EXPECT_EQ(s.readRaw(buf, 1000, 64), 0);
  EXPECT_EQ(s.readRaw(buf, -2, 6), -1); // cannot be reached
  ASSERT_EQ(s.readRaw(buf, 20, 2), 2);  // and the next read moves again
  EXPECT_EQ(Bytes(buf, buf + 2), Bytes(pcm.begin() + 20, pcm.begin() + 22));
  s.close();
  // A closed stream answers -1, unlike the 0 at the end of the data.
  EXPECT_EQ(s.readRaw(buf, 0, 4), -1);
  EXPECT_EQ(s.format().size, 0);
  EXPECT_EQ(s.name(), Str());
}

// Counts the seeks vorbisfile asks of the engine's File.
int StreamTestSeeks = 0;
// The real seek function, kept here because a C callback gets no pointer to the test. It has to be
// set before the counting function is put in the table.
int (*StreamTestSeek)(void*, ogg_int64_t, int) = nullptr;
int StreamTestCountingSeek(void* source, ogg_int64_t offset, int whence) {
  StreamTestSeeks++;
  return StreamTestSeek(source, offset, whence);
}

TEST_F(StreamTest, VorbisReadsOnWithoutSeekingAndSeeksBackToTheSample) {
  std::string path = dir.file("v.ogv");
  ASSERT_TRUE(WriteSoundFile(path, VorbisTone(44100, 2, 44100)));
  Bytes ref = StreamTestDecodeVorbis(path);
  ASSERT_EQ(ref.size(), size_t(44100 * 4));
  StreamTestSeek = SoundVorbisCallbacks.seek_func;
  // Patched only while the stream opens, and put back before the ASSERT that may leave the test.
  SoundVorbisCallbacks.seek_func = StreamTestCountingSeek;
  SoundStream s;
  bool        opened = s.open(Str(path.c_str()));
  SoundVorbisCallbacks.seek_func = StreamTestSeek; // the stream keeps the table it opened with
  ASSERT_TRUE(opened);
  EXPECT_EQ(s.format().bits, 16);
  EXPECT_EQ(s.format().channels, 2);
  EXPECT_EQ(s.format().block, 4);
  EXPECT_EQ(s.format().frequency, 44100);
  EXPECT_EQ(s.format().size, 44100 * 4);

  // Opening a file may seek as well, so later counts are compared with this one and not with zero.
  int   after_open = StreamTestSeeks;
  Bytes got;
  // 28224 bytes are 160 ms: 44100 frames x 4 bytes x 0.16.
  std::vector<uint8_t> half(28224);
  for (Int pos = 0; pos < 3 * 28224;) { // three halves of a 44.1 kHz stereo buffer
    Int n = s.readRaw(half.data(), pos, 28224);
    ASSERT_GT(n, 0);
    got.insert(got.end(), half.begin(), half.begin() + n);
    pos += n;
  }
  EXPECT_EQ(StreamTestSeeks, after_open); // sequential: no seek
  // Reads may come back short, so the loop can end somewhat past three halves; the reference is
  // cut to what was really read.
  EXPECT_EQ(got, Bytes(ref.begin(), ref.begin() + std::ptrdiff_t(got.size())));

  // Byte 16002 is 2 bytes into the frame that starts at 16000. The stream is expected to go back
  // to the frame's start, so the comparison below begins at 4000 * 4 and not at this offset.
  Int back = 4000 * 4 + 2; // inside sample frame 4000
  Int n = s.readRaw(half.data(), back, 400);
  EXPECT_GT(StreamTestSeeks, after_open);
  ASSERT_GT(n, 0);
  EXPECT_EQ(Bytes(half.begin(), half.begin() + n), Bytes(ref.begin() + 4000 * 4, ref.begin() + 4000 * 4 + n));
  // The next position is still 2 bytes into a frame. The sum reaches the full 176400 only if
  // reading goes on right after the last sample given, with nothing lost or repeated.
  EXPECT_EQ(ReadAllFrom(s, back + n).size() + size_t(n) + 4000 * 4, ref.size()); // on to the end
}

TEST_F(StreamTest, AVideosSoundTrackOpensAsASound) {
  std::string plain = dir.file("track.ogg");
  ASSERT_TRUE(WriteSoundFile(plain, VorbisTone(22050, 2, 10000)));
  // The reference comes from the track without the video page, so equal bytes show that the
  // foreign stream adds nothing to the sound. Both files encode the same tone with the same
  // arguments.
  Bytes       ref = StreamTestDecodeVorbis(plain);
  SoundStream s;
  ASSERT_TRUE(s.open(put("film.ogv", WithVideoStream(VorbisTone(22050, 2, 10000)))));
  EXPECT_EQ(s.format().channels, 2);
  EXPECT_EQ(s.format().frequency, 22050);
  EXPECT_EQ(s.format().size, 40000);
  EXPECT_EQ(ReadAllFrom(s, 0), ref);
}

TEST_F(StreamTest, BrokenOggFilesDoNotOpen) {
  Bytes good = VorbisTone(22050, 1, 5000);
  Bytes cut(good.begin(), good.begin() + 200); // inside the headers
  // One byte value repeated can never form the "OggS" mark that starts a page.
  Bytes garbage(3000, 0x4F);
  Bytes flipped = good;
  // Ogg pages carry a checksum. The first page of a Vorbis stream is 58 bytes long, so this range
  // damages its packet and runs on into what follows.
  for (size_t i = 40; i < 120; i++) flipped[i] ^= 0x5A;
  for (const Bytes* b : {&cut, &garbage, &flipped}) {
    SoundStream s;
    EXPECT_FALSE(s.open(put("broken.ogg", *b)));
    EXPECT_EQ(s.kind(), SOUND_STREAM_NONE);
  }
  // This one is a valid Vorbis file, so the refusal is the stream's own limit and not a decoding
  // error.
  Bytes three = VorbisTone(22050, 3, 5000); // buffers take one or two channels
  SoundStream s;
  EXPECT_FALSE(s.open(put("three.ogg", three)));
}
} // namespace
