// The Theora video player: headers, frame decoding on the caller's clock,
// the frame's planes into images, and the full-screen draw.
// Section index: decoder state; headers; decoding; planes to images; draw.
#include "sound/theora.h"

#include <ogg/ogg.h>
#include <theora/theora.h>

#include <cstring>
#include <new>

#include "base/memory.h"
#include "graphics/color.h"
#include "graphics/display_hooks.h"
#include "graphics/main_shader.h"
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "graphics/vtx_ind_buf.h"

namespace MV {
// --- decoder state -------------------------------------------------------------------------------------
struct TheoraDecoder {
  Int              headers = 0; // Theora header packets read, 0..3
  ogg_sync_state   sync;
  ogg_page         page;
  ogg_stream_state stream;
  ogg_packet       packet;
  theora_info      info;
  theora_comment   comment;
  theora_state     state;
  // What was set up, so that exactly that is freed.
  Bool syncOn = false, streamOn = false, infoOn = false, stateOn = false;
  // Whether a packet with a picture ever decoded (an empty packet repeats
  // the previous frame): until then the decoder has no frame to give, and
  // what it hands out must not be read.
  Bool hasFrame = false;

  TheoraDecoder() {
    std::memset(&sync, 0, sizeof(sync));
    std::memset(&page, 0, sizeof(page));
    std::memset(&stream, 0, sizeof(stream));
    std::memset(&packet, 0, sizeof(packet));
    std::memset(&info, 0, sizeof(info));
    std::memset(&comment, 0, sizeof(comment));
    std::memset(&state, 0, sizeof(state));
  }
  ~TheoraDecoder() {
    if (stateOn) theora_clear(&state);
    clearInfo();
    if (streamOn) ogg_stream_clear(&stream);
    if (syncOn) ogg_sync_clear(&sync);
  }
  void clearInfo() {
    if (!infoOn) return;
    theora_comment_clear(&comment);
    theora_info_clear(&info);
    infoOn = false;
  }
  // The next complete page of the sync state (bytes out of step are
  // skipped); false when none is buffered.
  Bool pageOut() {
    for (;;) {
      int r = ogg_sync_pageout(&sync, &page);
      if (r > 0) return true;
      if (!r) return false;
    }
  }
  // Every buffered page into the Theora stream (pages of other streams are
  // refused by it).
  void pagesIn() {
    while (pageOut()) ogg_stream_pagein(&stream, &page);
  }
};

Theora& Theora::del() {
  delete _d;
  _d = null;
  _file.del();
  _y.del();
  _u.del();
  _v.del();
  _playing = false;
  _time = 0;
  return *this;
}

Int Theora::feed() {
  char* buf = ogg_sync_buffer(&_d->sync, FEED_BYTES);
  if (!buf) return 0;
  Int n = _file.getReturnSize(buf, FEED_BYTES);
  ogg_sync_wrote(&_d->sync, n);
  return n;
}

// --- headers -------------------------------------------------------------------------------------------
Bool Theora::create(const Str& name) {
  del();
  if (!_file.readTry(name)) return false;
  _d = new TheoraDecoder;
  if (readHeaders()) {
    _playing = true;
    return true;
  }
  del();
  return false;
}

Bool Theora::readHeaders() {
  TheoraDecoder& d = *_d;
  ogg_sync_init(&d.sync);
  d.syncOn = true;
  theora_info_init(&d.info);
  theora_comment_init(&d.comment);
  d.infoOn = true;

  // The streams start with a page each; the first page that starts no
  // stream ends them. Of these, the first stream whose packet the decoder
  // takes as a Theora header is the video; the others (the sound track) are
  // left alone.
  for (Bool started = true; started;) {
    if (!feed()) break;
    while (d.pageOut()) {
      if (!ogg_page_bos(&d.page)) {
        if (d.streamOn) ogg_stream_pagein(&d.stream, &d.page);
        started = false;
        break;
      }
      ogg_stream_state test;
      ogg_stream_init(&test, ogg_page_serialno(&d.page));
      ogg_stream_pagein(&test, &d.page);
      // Only a packet that came out complete goes to the decoder.
      if (!d.streamOn && ogg_stream_packetout(&test, &d.packet) == 1 &&
          theora_decode_header(&d.info, &d.comment, &d.packet) >= 0) {
        d.stream = test; // libogg's states move by plain copy
        d.streamOn = true;
        d.headers = 1;
      } else {
        ogg_stream_clear(&test);
      }
    }
  }
  if (!d.streamOn) {
    d.clearInfo(); // nothing to decode: the first update ends the video
    return true;
  }

  while (d.headers < 3) {
    int r = ogg_stream_packetout(&d.stream, &d.packet);
    if (r < 0) return false; // data missing between header packets
    if (r > 0) {
      if (theora_decode_header(&d.info, &d.comment, &d.packet) < 0) return false;
      d.headers++;
    } else if (d.pageOut()) {
      ogg_stream_pagein(&d.stream, &d.page);
    } else if (!feed()) {
      return false;
    }
  }
  // The decoder keeps reference frames of the coded size.
  if (d.info.width <= 0 || d.info.height <= 0 || d.info.width > UInt(MAX_SIDE) || d.info.height > UInt(MAX_SIDE))
    return false;
  if (theora_decode_init(&d.state, &d.info)) return false;
  d.stateOn = true;
  d.pagesIn();
  return true;
}

// --- decoding ------------------------------------------------------------------------------------------
Bool Theora::decodeFrame() {
  if (!_playing) return false;
  TheoraDecoder& d = *_d;
  if (!d.stateOn) { // a file without video
    _playing = false;
    return false;
  }
  for (;;) {
    int r = ogg_stream_packetout(&d.stream, &d.packet);
    if (r > 0) break;
    if (r < 0) continue; // a gap in the data: the packets after it follow
    if (_file.pos() >= _file.size()) {
      _playing = false;
      return false;
    }
    feed();
    d.pagesIn();
  }
  // A damaged packet keeps the previous frame and the video goes on.
  if (!theora_decode_packetin(&d.state, &d.packet) && d.packet.bytes > 0) d.hasFrame = true;
  // The decoder's own granule position: a packet inside a page carries none
  // of its own (-1), only the last packet finished on a page does.
  _time = Flt(theora_granule_time(&d.state, d.state.granulepos));
  return true;
}

Bool Theora::update(Flt time) {
  if (!_d) return false;
  Int decoded = 0;
  while (decoded < CATCH_UP_FRAMES && time > _time && decodeFrame()) decoded++;
  if (!decoded) return _playing;
  toImages();
  return true;
}

// --- planes to images ----------------------------------------------------------------------------------
namespace {
// The image at least w x h, never smaller than it was.
Bool FitPlaneImage(Image& image, Int w, Int h) {
  if (image.is() && image.x() >= w && image.y() >= h) return true;
  return image.createTry(Max(w, image.x()), Max(h, image.y()), 1, IMAGE_L8, IMAGE_TEXTURE, 1);
}

// Rows of the plane from (ox, oy), w x h of them, into the image's top left;
// cut to what both the plane and the image hold.
void CopyPlane(Image& image, const unsigned char* plane, Int plane_w, Int plane_h, Int stride, Int ox, Int oy,
               Int w, Int h) {
  if (!plane || ox < 0 || oy < 0) return;
  w = Min(w, plane_w - ox, image.x());
  h = Min(h, plane_h - oy, image.y());
  if (w <= 0 || h <= 0 || !image.lock(LOCK_WRITE)) return;
  Bool bytes = image.hwType() == IMAGE_L8;
  for (Int y = 0; y < h; y++) {
    const unsigned char* src = plane + IntPtr(oy + y) * stride + ox;
    if (bytes) {
      std::memcpy(image.data() + IntPtr(y) * image.pitch(), src, size_t(w));
    } else { // the device gave another format: written pixel by pixel
      for (Int x = 0; x < w; x++) image.color(x, y, Color(src[x], src[x], src[x], 255));
    }
  }
  image.unlock();
}
} // namespace

void Theora::toImages() {
  TheoraDecoder& d = *_d;
  if (!d.hasFrame) return;
  yuv_buffer     yuv;
  std::memset(&yuv, 0, sizeof(yuv));
  if (theora_decode_YUVout(&d.state, &yuv)) return;
  Int yw = yuv.y_width, yh = yuv.y_height, cw = yuv.uv_width, ch = yuv.uv_height;
  if (yw <= 0 || yh <= 0) return;
  Int fw = Int(d.info.frame_width), fh = Int(d.info.frame_height), ox = Int(d.info.offset_x),
      oy = Int(d.info.offset_y);
  Int cfw = cw * fw / yw, cfh = ch * fh / yh, cox = ox * cw / yw, coy = oy * ch / yh;
  if (fw > 0 && fh > 0 && FitPlaneImage(_y, fw, fh)) CopyPlane(_y, yuv.y, yw, yh, yuv.y_stride, ox, oy, fw, fh);
  if (cfw > 0 && cfh > 0) {
    if (FitPlaneImage(_u, cfw, cfh)) CopyPlane(_u, yuv.u, cw, ch, yuv.uv_stride, cox, coy, cfw, cfh);
    if (FitPlaneImage(_v, cfw, cfh)) CopyPlane(_v, yuv.v, cw, ch, yuv.uv_stride, cox, coy, cfw, cfh);
  }
}

// --- draw ----------------------------------------------------------------------------------------------
void Theora::draw() const {
  if (!_y.is()) return;
  // The colour planes go to the two slots "YUV" samples besides the drawn image.
  if (ShaderImage* u = FindShaderImage("Col1")) u->set(_u);
  if (ShaderImage* v = FindShaderImage("Col2")) v->set(_v);
  Shader* main = MainShader.shader();
  VI.shader(main ? main->getTech("YUV") : null);
  _y.drawFs(WHITE, TRANSPARENT, 0, 0, 1, Vec2(0, 0), false);
  VI.cancel();
  if (GraphicsDisplayHooks.materialClear) GraphicsDisplayHooks.materialClear();
}
} // namespace MV
