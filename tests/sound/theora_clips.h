// Ogg Theora clips for the tests, made at test time with libtheoraenc:
// planes painted by a function of the frame and the texel, a picture that
// may sit at an offset inside the coded frame, any of the three chroma
// layouts, and optionally a Vorbis track whose stream starts first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "sound_files.h"

namespace SndTest {
struct TheoraClipSpec {
  int  picW = 32, picH = 24; // the picture
  int  picX = 0, picY = 0;   // its place in the coded frame (from the top left)
  int  frameW = 0, frameH = 0; // the coded frame; 0: the picture's reach rounded up to 16
  int  frames = 10;
  int  fpsNum = 10, fpsDen = 1;
  int  pixelFormat = 0; // th_pixel_fmt: 0 4:2:0, 2 4:2:2, 3 4:4:4
  bool vorbisFirst = false; // a Vorbis track whose first page comes before the video's
  int  spoilHeader = -1;    // 0..2: that header packet's type byte is changed
  bool spoilFrames = false; // every frame packet marked as a header: the decoder refuses them
  int  serial = 4321;
};

struct TheoraClip {
  Bytes  bytes;
  size_t videoStart = 0; // the first byte of the video's first page
  size_t firstPageEnd = 0; // the end of that page (the first header alone)
  size_t headersEnd = 0; // the end of the page holding the last video header
};

// plane 0 is Y, 1 Cb, 2 Cr; (x, y) within the coded frame's plane.
typedef std::function<uint8_t(int frame, int plane, int x, int y)> TheoraPainter;
TheoraClip MakeTheoraClip(const TheoraClipSpec& spec, const TheoraPainter& paint);

// A flat clip whose luma tells the frame: FrameLuma(f) everywhere, chroma neutral.
inline uint8_t FrameLuma(int frame) { return uint8_t(40 + 9 * frame); } // frames 0..23
TheoraClip FlatTheoraClip(int frames, int fps = 10);
} // namespace SndTest
