// The seed corpora of the sound fuzz targets, made by the project's own
// writers (the engine's File for raw files, the test's WAVE builder,
// vorbisenc, theoraenc, and Sound::save). Made again here and compared with
// the files in fuzz/corpus/, so that a change of a file form shows; with
// MV_WRITE_FUZZ_CORPUS set they are written there instead. The Ogg seeds are
// only checked to open as what they were made as: another vorbisenc or
// theoraenc may pack the same samples differently.
#include <gtest/gtest.h>

#include <cstdlib>

#include "file/file.h"
#include "file/fs.h"
#include "sound/sound.h"
#include "sound/sound_stream.h"
#include "sound/theora.h"
#include "sound/vorbis_callbacks.h"
#include "sound_fixture.h"
#include "testing/file_bytes.h"
#include "theora_clips.h"

#ifndef MV_SOURCE_DIR
#error "MV_SOURCE_DIR comes from the build"
#endif

using namespace MV;
using namespace SndTest;

namespace {
struct SoundSeed {
  std::string target, name;
  Bytes       bytes;
};

class SoundFuzzSeeds : public SoundLayerTest {
 protected:
  Str savedDir;
  void SetUp() override {
    SoundLayerTest::SetUp();
    savedDir = CurDir();
  }
  void TearDown() override {
    CurDir(savedDir);
    SoundLayerTest::TearDown();
  }

  Bytes saved(Sound& s) {
    File f;
    f.writeMem();
    s.save(f);
    std::vector<Byte> b = MVTest::Written(f);
    return Bytes(b.begin(), b.end());
  }

  std::vector<SoundSeed> seeds() {
    std::vector<SoundSeed> out;
    out.push_back({"sound_sfx", "mono8", SfxBytes(8000, 8, 1, Bytes(100, 0x90))});
    out.push_back({"sound_sfx", "stereo16", SfxBytes(22050, 16, 2, Pcm16Ramp(64))});
    out.push_back({"sound_wave", "pcm16", WaveFile(1, 22050, 16, Pcm16Ramp(64))});
    out.push_back({"sound_wave", "list_odd_24bit",
                   WaveBytes({WaveChunk{"LIST", Bytes(5, 'i')}, WaveFmt(1, 2, 48000, 24), WaveData(Bytes(60, 7))})});
    out.push_back({"sound_vorbis", "tone", VorbisTone(22050, 1, 2000)});
    out.push_back({"sound_theora", "flat", FlatTheoraClip(3).bytes});
    TheoraClipSpec offset;
    offset.picW = 20;
    offset.picH = 12;
    offset.picX = 6;
    offset.picY = 2;
    offset.frames = 2;
    offset.pixelFormat = 3; // 4:4:4
    out.push_back({"sound_theora", "offset_444",
                   MakeTheoraClip(offset, [](int f, int p, int x, int y) { return uint8_t(f * 40 + p * 60 + x * 3 + y); }).bytes});
    TheoraClipSpec both;
    both.frames = 2;
    both.vorbisFirst = true;
    out.push_back({"sound_theora", "after_vorbis", MakeTheoraClip(both, [](int, int p, int x, int) {
                                                     return uint8_t(p ? 128 : x * 8);
                                                   }).bytes});

    // Saved states of sounds named as the saved-state target's folder has them.
    EXPECT_TRUE(WriteSoundFile(dir.file("a.wav"), WaveFile(1, 22050, 16, Bytes(4410, 0x10))));
    EXPECT_TRUE(WriteSoundFile(dir.file("b.sfx"), SfxBytes(22050, 16, 1, Bytes(4410, 0x10))));
    EXPECT_TRUE(CurDir(str(dir.path())));
    Sound playing, stopped, ended;
    EXPECT_TRUE(playing.play(Str("a.wav"), Vec(1, 0, 2), 3, true, 0.5f, VOLUME_AMBIENT));
    playing.fadeInFromSilence(1);
    stopped.create(Str("b.sfx"), false, 0.75f, VOLUME_VOICE);
    stopped.raw(1000);
    EXPECT_TRUE(ended.play(Str("a.wav")));
    tick(2);
    out.push_back({"sound_saved", "playing_3d", saved(playing)});
    out.push_back({"sound_saved", "stopped", saved(stopped)});
    tick(2);
    out.push_back({"sound_saved", "ended", saved(ended)});
    return out;
  }
};

TEST_F(SoundFuzzSeeds, AreWhatTheWritersMakeToday) {
  const char* out = std::getenv("MV_WRITE_FUZZ_CORPUS");
  std::string root = out ? out : MV_SOURCE_DIR;
  for (const SoundSeed& s : seeds()) {
    std::string path = root + "/fuzz/corpus/" + s.target + "/" + s.name;
    std::string bytes(s.bytes.begin(), s.bytes.end());
    if (out) {
      ASSERT_EQ(system(("mkdir -p " + root + "/fuzz/corpus/" + s.target).c_str()), 0);
      ASSERT_TRUE(MVTest::WriteFile(path, bytes));
      continue;
    }
    std::string stored = MVTest::ReadFile(path);
    if (s.target == "sound_theora") {
      std::string copy = dir.file("seed.ogv");
      ASSERT_TRUE(MVTest::WriteFile(copy, stored));
      Theora video;
      ASSERT_TRUE(video.create(Str(copy.c_str()))) << path;
      EXPECT_TRUE(video.update(1)) << path; // a frame decodes
      continue;
    }
    if (s.target != "sound_vorbis") {
      EXPECT_EQ(stored, bytes) << path;
      continue;
    }
    std::string copy = dir.file("seed.ogg");
    ASSERT_TRUE(MVTest::WriteFile(copy, stored));
    FillSoundVorbisCallbacks();
    SoundStream stream;
    ASSERT_TRUE(stream.open(Str(copy.c_str()))) << path;
    EXPECT_EQ(stream.format().channels, 1);
    EXPECT_EQ(stream.format().frequency, 22050);
    EXPECT_EQ(stream.format().size, 4000);
  }
}
} // namespace
