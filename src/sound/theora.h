// Theora: plays the video stream of an Ogg Theora file. The file is read in
// 4096-byte pieces, frames are decoded up to the playback time the caller
// gives (usually the time of the file's Vorbis track playing as a Sound),
// and the newest frame is kept as three "L8" images - the Y, U and V planes
// - that draw() turns into colour through the Main shader's "YUV"
// technique. No sound is played here.
#pragma once
#include "base/str.h"
#include "file/file.h"
#include "graphics/image.h"

namespace MV {
struct TheoraDecoder; // theora.cpp: the Ogg and Theora decoding state

struct Theora {
  // At most this many frames are decoded by one update, so that a caller
  // that fell behind catches up over several calls.
  static constexpr Int CATCH_UP_FRAMES = 8;
  static constexpr Int FEED_BYTES = 4096; // bytes of the file per read
  // Frames wider or higher than this are refused at the headers: the
  // decoder would allocate several frames of that size.
  static constexpr Int MAX_SIDE = 16384;

  Theora() = default;
  ~Theora() { del(); }
  Theora(const Theora&) = delete;
  Theora& operator=(const Theora&) = delete;

  // Opens the file and reads its three Theora headers. A file without a
  // Theora stream still succeeds (it decodes nothing); false when the file
  // cannot be opened or its headers are cut short or refused.
  Bool create(const Str& name);
  // Decodes frames while their time is below `time`, at most
  // CATCH_UP_FRAMES of them, and puts the last one into the images: true
  // when a frame was decoded, otherwise whether the video still plays.
  Bool update(Flt time);
  // The frame full screen (nothing before the first frame).
  void draw() const;
  // Frees the decoder, closes the file, deletes the images.
  Theora& del();

  Bool playing() const { return _playing; }
  Flt  time() const { return _time; } // of the newest frame, in seconds
  // The planes of the newest frame; they only grow.
  const Image& imageY() const { return _y; }
  const Image& imageU() const { return _u; }
  const Image& imageV() const { return _v; }

 private:
  Bool           _playing = false;
  Flt            _time = 0;
  File           _file;
  Image          _y, _u, _v;
  TheoraDecoder* _d = null;

  Int  feed();         // the next piece of the file into the sync state; bytes read
  Bool readHeaders();  // false: cut short or refused
  Bool decodeFrame();  // one packet through the decoder
  void toImages();     // the decoded frame into the images
};
} // namespace MV
