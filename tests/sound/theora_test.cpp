// The Theora video player on clips made by libtheoraenc: headers, decoding
// on the caller's clock with the catch-up limit, the end of the file, the
// planes at their offsets and chroma sizes, bad files, and the full-screen
// draw through "YUV" on the stand-in's reference rasteriser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphics/display_hooks.h"
#include "graphics/main_shader.h"
#include "graphics/shader_fixture.h"
#include "graphics/shader_image.h"
#include "graphics/vtx_ind_buf.h"
#include "platform/d3d9/d3d9.h"
#include "sound/sound_stream.h"
#include "sound/theora.h"
#include "sound/vorbis_callbacks.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"
#include "theora_clips.h"

using namespace MV;
using namespace SndTest;

namespace theora_test {
class TheoraTest : public MVTest::StandInDisplayTest {
 protected:
  MVTest::TempDir dir;

  Str put(const std::string& name, const Bytes& bytes) {
    std::string path = dir.file(name);
    EXPECT_TRUE(WriteSoundFile(path, bytes));
    return Str(path.c_str());
  }
  // The plane's texel, read back from the texture.
  static Int Texel(const Image& image, Int x, Int y) {
    Image& i = const_cast<Image&>(image);
    if (!i.lock(LOCK_READ)) return -1;
    Int v = Int(i.pixel(x, y));
    i.unlock();
    return v;
  }
  // The luma the player shows, which tells the frame of a flat clip.
  static Int ShownFrame(const Theora& t) {
    Int y = Texel(t.imageY(), 3, 3);
    for (Int f = 0; f < 24; f++)
      if (std::abs(y - FrameLuma(f)) <= 4) return f;
    return -1;
  }
};

TEST_F(TheoraTest, DecodesUpToTheCallersTimeAndCatchesUpByEightFrames) {
  // 20 frames at 10 per second share their pages: most packets carry no
  // granule position of their own, yet each frame has its time.
  Theora t;
  ASSERT_TRUE(t.create(put("clip.ogv", FlatTheoraClip(20).bytes)));
  EXPECT_TRUE(t.playing());
  EXPECT_EQ(t.time(), 0);
  EXPECT_TRUE(t.update(0)); // no frame is due: still playing
  EXPECT_FALSE(t.imageY().is());

  struct Step {
    Flt  at;
    Bool result;
    Int  frame; // shown afterwards
    Flt  time;
  };
  const Step steps[] = {
      {0.05f, true, 0, 0.1f},  // the first frame ends at 0.1 s
      {0.05f, true, 0, 0.1f},  // nothing new: true because it plays
      {0.15f, true, 1, 0.2f},  // one frame
      {0.35f, true, 3, 0.4f},  // two frames
      {0.30f, true, 3, 0.4f},  // an earlier time decodes nothing
      {100, true, 11, 1.2f},   // after a stall: eight frames, the eighth shown
      {100, true, 19, 2.0f},   // the rest
      {100, false, 19, 2.0f},  // the end: the last frame stays
      {100, false, 19, 2.0f},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(t.update(s.at), s.result) << s.at;
    EXPECT_EQ(ShownFrame(t), s.frame) << s.at;
    EXPECT_NEAR(t.time(), s.time, 1e-4f) << s.at;
  }
  EXPECT_FALSE(t.playing());
  EXPECT_EQ(t.imageY().x(), 32);
  EXPECT_EQ(t.imageY().y(), 24);

  t.del();
  EXPECT_FALSE(t.imageY().is());
  EXPECT_FALSE(t.playing());
  EXPECT_EQ(t.time(), 0);
  EXPECT_FALSE(t.update(100)); // no decoder
}

TEST_F(TheoraTest, PlaysTheVideoOfAFileWhoseSoundStreamComesFirst) {
  TheoraClipSpec s;
  s.vorbisFirst = true;
  TheoraClip clip = MakeTheoraClip(s, [](int f, int p, int, int) { return p ? uint8_t(128) : FrameLuma(f); });
  ASSERT_GT(clip.videoStart, 0u);
  Str name = put("both.ogv", clip.bytes);
  Theora t;
  ASSERT_TRUE(t.create(name));
  EXPECT_TRUE(t.update(0.25f));
  EXPECT_EQ(ShownFrame(t), 2);
  // The same file opens as the sound track that the caller plays alongside.
  FillSoundVorbisCallbacks();
  SoundStream sound;
  ASSERT_TRUE(sound.open(name));
  EXPECT_EQ(sound.kind(), SOUND_STREAM_VORBIS);
}

TEST_F(TheoraTest, AFileWithoutVideoOpensAndEndsAtItsFirstUpdate) {
  Theora t;
  ASSERT_TRUE(t.create(put("sound.ogg", VorbisTone(22050, 1, 4000))));
  EXPECT_TRUE(t.playing());
  EXPECT_FALSE(t.update(1));
  EXPECT_FALSE(t.playing());
  EXPECT_FALSE(t.imageY().is());
  t.draw(); // nothing to draw
  EXPECT_EQ(VI.batches().elms(), 0);
}

TEST_F(TheoraTest, BadFilesFailToOpenAndLeaveThePlayerEmpty) {
  TheoraClip     clip = FlatTheoraClip(3);
  TheoraClipSpec spoilt;
  spoilt.spoilHeader = 1;
  TheoraClip bad_comment = MakeTheoraClip(spoilt, [](int, int, int, int) { return uint8_t(100); });
  spoilt.spoilHeader = 2;
  TheoraClip bad_setup = MakeTheoraClip(spoilt, [](int, int, int, int) { return uint8_t(100); });
  struct Row {
    const char* what;
    Bytes       bytes;
    bool        write;
  };
  const Row rows[] = {
      {"missing file", {}, false},
      {"cut after the first header page", Bytes(clip.bytes.begin(), clip.bytes.begin() + long(clip.firstPageEnd)), true},
      {"cut one byte before the headers end", Bytes(clip.bytes.begin(), clip.bytes.begin() + long(clip.headersEnd) - 1),
       true},
      {"comment header refused", bad_comment.bytes, true},
      {"setup header refused", bad_setup.bytes, true},
  };
  for (const Row& r : rows) {
    Str    name = r.write ? put("bad.ogv", r.bytes) : Str(dir.file("none.ogv").c_str());
    Theora t;
    EXPECT_FALSE(t.create(name)) << r.what;
    EXPECT_FALSE(t.playing()) << r.what;
    EXPECT_FALSE(t.update(1)) << r.what;
    EXPECT_FALSE(t.imageY().is()) << r.what;
  }
  // A failed create also ends the video that was playing.
  Theora t;
  ASSERT_TRUE(t.create(put("good.ogv", clip.bytes)));
  ASSERT_TRUE(t.update(1));
  EXPECT_FALSE(t.create(Str(dir.file("none.ogv").c_str())));
  EXPECT_FALSE(t.imageY().is());
}

TEST_F(TheoraTest, FramesTheDecoderRefusesAdvanceTheTimeButShowNothing) {
  // A clip played before leaves the heap full of old frames: nothing of
  // them may come out as this clip's picture.
  Theora t;
  ASSERT_TRUE(t.create(put("good.ogv", FlatTheoraClip(4).bytes)));
  while (t.update(100)) {
  }
  TheoraClipSpec s;
  s.frames = 4;
  s.spoilFrames = true;
  ASSERT_TRUE(t.create(put("refused.ogv", MakeTheoraClip(s, [](int, int, int, int) { return uint8_t(90); }).bytes)));
  EXPECT_TRUE(t.update(0.25f));
  EXPECT_NEAR(t.time(), 0.3f, 1e-4f);
  EXPECT_FALSE(t.imageY().is());
  EXPECT_FALSE(t.imageU().is());
  t.draw();
  EXPECT_EQ(VI.batches().elms(), 0);
}

TEST_F(TheoraTest, PlanesAreCutFromThePictureAtItsOffsetWithTheirChromaSizes) {
  // Picture 36 x 20 at (4, 6) of a 48 x 32 frame. In each plane the
  // picture's top-left quarter holds one value and the rest another, so a
  // slip of the offset moves the quarter's edges.
  struct Row {
    int format, cw, ch; // the chroma images' size
  };
  const Row rows[] = {{0, 18, 10}, {2, 18, 20}, {3, 36, 20}};
  static const uint8_t high[3] = {200, 190, 180}, low[3] = {40, 60, 70};
  for (const Row& r : rows) {
    TheoraClipSpec s;
    s.picW = 36;
    s.picH = 20;
    s.picX = 4;
    s.picY = 6;
    s.frames = 2;
    s.pixelFormat = r.format;
    const int sx = r.format == 3 ? 1 : 2, sy = r.format == 0 ? 2 : 1;
    TheoraClip clip = MakeTheoraClip(s, [&](int, int p, int x, int y) {
      int  px = x - (p ? 4 / sx : 4), py = y - (p ? 6 / sy : 6), w = p ? 36 / sx : 36, h = p ? 20 / sy : 20;
      bool quarter = px >= 0 && py >= 0 && px < w / 2 && py < h / 2;
      return quarter ? high[p] : low[p];
    });
    Theora t;
    ASSERT_TRUE(t.create(put("offset.ogv", clip.bytes))) << r.format;
    ASSERT_TRUE(t.update(1)) << r.format;
    const Image* planes[3] = {&t.imageY(), &t.imageU(), &t.imageV()};
    const Int    w[3] = {36, r.cw, r.cw}, h[3] = {20, r.ch, r.ch};
    for (int p = 0; p < 3; p++) {
      const Image& i = *planes[p];
      EXPECT_EQ(i.x(), w[p]) << r.format << " plane " << p;
      EXPECT_EQ(i.y(), h[p]) << r.format << " plane " << p;
      EXPECT_EQ(i.type(), IMAGE_L8);
      EXPECT_EQ(i.mode(), IMAGE_TEXTURE);
      EXPECT_EQ(i.mipMaps(), 1);
      const Int mx = w[p] / 2, my = h[p] / 2;
      struct Probe {
        Int x, y;
        bool high;
      };
      const Probe probes[] = {{0, 0, true}, {mx - 1, my - 1, true}, {mx, my - 1, false},
                              {mx - 1, my, false}, {w[p] - 1, h[p] - 1, false}};
      for (const Probe& q : probes)
        EXPECT_NEAR(Texel(i, q.x, q.y), q.high ? high[p] : low[p], 16)
            << "format " << r.format << " plane " << p << " at " << q.x << "," << q.y;
    }
  }
}

TEST_F(TheoraTest, DrawsTheFrameFullScreenThroughYuv) {
  MVTest::ClearShaderMaps();
  std::vector<Byte> shader = MVTest::ShaderFileBytes(MVTest::MainLikeShader());
  File              f(shader.data(), UInt(shader.size()));
  ASSERT_TRUE(MainShader.load(f));
  D.coordsUpdate();
  static Int cleared;
  cleared = 0;
  void (*saved)() = GraphicsDisplayHooks.materialClear;
  GraphicsDisplayHooks.materialClear = [] { cleared++; };

  // BT.601 red: Y 81, Cb 90, Cr 240.
  TheoraClip clip = MakeTheoraClip(TheoraClipSpec{}, [](int, int p, int, int) {
    return p == 0 ? uint8_t(81) : p == 1 ? uint8_t(90) : uint8_t(240);
  });
  Theora t;
  ASSERT_TRUE(t.create(put("red.ogv", clip.bytes)));
  ASSERT_TRUE(t.update(1));
  VI.clearBatches();
  t.draw();
  EXPECT_EQ(FindShaderImage("Col1")->get(), &t.imageU());
  EXPECT_EQ(FindShaderImage("Col2")->get(), &t.imageV());
  EXPECT_EQ(VI.type(), VI_NONE); // the batch is closed
  EXPECT_EQ(VI.shader(), nullptr);
  EXPECT_GE(cleared, 1);
  ASSERT_EQ(VI.batches().elms(), 1);
  EXPECT_TRUE(VI.batches()[0].drawn);
  // The whole 800 x 600 screen: the 4:3 picture fills it.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{400, 300}, std::pair{799, 599}}) {
    Platform::D3D9::D3DCOLOR c = Platform::D3D9::Harness::BackBufferPixel(D3D, x, y);
    EXPECT_GE((c >> 16) & 255, 200u) << x << "," << y;
    EXPECT_LE((c >> 8) & 255, 40u) << x << "," << y;
    EXPECT_LE(c & 255, 40u) << x << "," << y;
  }

  // After the end the last frame is still drawn.
  while (t.update(100)) {
  }
  EXPECT_FALSE(t.playing());
  VI.clearBatches();
  t.draw();
  EXPECT_EQ(VI.batches().elms(), 1);

  GraphicsDisplayHooks.materialClear = saved;
  t.del(); // the slots forget the deleted planes
  EXPECT_EQ(FindShaderImage("Col1")->get(), nullptr);
  MainShader.del();
  MVTest::ClearShaderMaps();
}
} // namespace theora_test
