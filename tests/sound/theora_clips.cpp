/*
 * Encodes painted frames with libtheoraenc and assembles an Ogg file in memory, optionally
 * interleaved with a Vorbis stream. Pages are gathered in separate buffers for the first video
 * page, the remaining headers and the frames, because the Vorbis pages must slot between them.
 * Joining those buffers last also yields the byte offsets the clip reports.
 */
#include "theora_clips.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <vector>

namespace SndTest {
namespace {
void ClipAppendPage(Bytes& out, const ogg_page& p) {
  out.insert(out.end(), p.header, p.header + p.header_len);
  out.insert(out.end(), p.body, p.body + p.body_len);
}
// The length of the Ogg page at the front of the bytes (0 when cut short).
size_t ClipFirstPageSize(const Bytes& b) {
  if (b.size() < 27) return 0;
  // Byte 26 counts the segment table's entries, whose values add up to the body size: one entry of
  // 30 gives 27 + 1 + 30 = 58. The table must be present before it is summed.
  size_t n = 27 + b[26];
  if (b.size() < n) return 0;
  for (size_t i = 0; i < b[26]; i++) n += b[27 + i];
  return n <= b.size() ? n : 0;
}
} // namespace

TheoraClip MakeTheoraClip(const TheoraClipSpec& s, const TheoraPainter& paint) {
  TheoraClip clip;
  th_info    ti;
  th_info_init(&ti);
  // Rounds up to whole 16-pixel blocks: offset 4 plus width 36 is 40, and 55 & ~15 gives 48.
  ti.frame_width = s.frameW ? s.frameW : (s.picX + s.picW + 15) & ~15;
  ti.frame_height = s.frameH ? s.frameH : (s.picY + s.picH + 15) & ~15;
  ti.pic_width = s.picW;
  ti.pic_height = s.picH;
  ti.pic_x = s.picX;
  ti.pic_y = s.picY;
  ti.fps_numerator = s.fpsNum;
  ti.fps_denominator = s.fpsDen;
  ti.colorspace = TH_CS_UNSPECIFIED;
  ti.pixel_fmt = th_pixel_fmt(s.pixelFormat);
  ti.quality = 63;
  ti.keyframe_granule_shift = 6;
  th_enc_ctx* enc = th_encode_alloc(&ti);
  // Settings the encoder rejects yield an empty clip with zero offsets.
  if (!enc) return clip;
  th_comment tc;
  th_comment_init(&tc);
  ogg_stream_state os;
  ogg_stream_init(&os, s.serial);
  ogg_page   og;
  ogg_packet op;

  Bytes bos, headers, data;
  std::vector<unsigned char> spoilt;
  for (int n = 0; th_encode_flushheader(enc, &tc, &op) > 0; n++) {
    if (n == s.spoilHeader) {
      // The change is made on a copy, which needs to last only until ogg_stream_packetin has
      // copied it.
      spoilt.assign(op.packet, op.packet + op.bytes);
      spoilt[0] ^= 0x01; // 0x80/0x81/0x82 become another packet type
      op.packet = spoilt.data();
    }
    ogg_stream_packetin(&os, &op);
    // Ogg wants each stream's first header alone on its page, ahead of all other pages.
    if (n == 0)
      while (ogg_stream_flush(&os, &og)) ClipAppendPage(bos, og);
  }
  while (ogg_stream_flush(&os, &og)) ClipAppendPage(headers, og);

  int cw = int(ti.frame_width), ch = int(ti.frame_height);
  if (s.pixelFormat != TH_PF_444) cw /= 2;
  if (s.pixelFormat == TH_PF_420) ch /= 2;
  std::vector<unsigned char> planes[3];
  th_ycbcr_buffer            buf;
  for (int p = 0; p < 3; p++) {
    buf[p].width = p ? cw : int(ti.frame_width);
    buf[p].height = p ? ch : int(ti.frame_height);
    buf[p].stride = buf[p].width;
    planes[p].resize(size_t(buf[p].width) * size_t(buf[p].height));
    buf[p].data = planes[p].data();
  }
  for (int f = 0; f < s.frames; f++) {
    for (int p = 0; p < 3; p++)
      for (int y = 0; y < buf[p].height; y++)
        for (int x = 0; x < buf[p].width; x++) planes[p][size_t(y) * size_t(buf[p].stride) + size_t(x)] = paint(f, p, x, y);
    th_encode_ycbcr_in(enc, buf);
    // The last frame's flag makes the encoder mark the end of the stream.
    while (th_encode_packetout(enc, f == s.frames - 1, &op) > 0) {
      if (s.spoilFrames && op.bytes > 0) {
        spoilt.assign(op.packet, op.packet + op.bytes);
        // The high bit distinguishes Theora headers from frame data.
        spoilt[0] |= 0x80;
        op.packet = spoilt.data();
      }
      // Pageout waits for a full page, so small frames share pages until the final flush.
      ogg_stream_packetin(&os, &op);
    }
    while (ogg_stream_pageout(&os, &og)) ClipAppendPage(data, og);
  }
  while (ogg_stream_flush(&os, &og)) ClipAppendPage(data, og);
  ogg_stream_clear(&os);
  th_comment_clear(&tc);
  th_encode_free(enc);

  Bytes vorbis, vorbisBos;
  if (s.vorbisFirst) {
    // Matches the video's duration: 10 frames at 10/1 per second give 22050 samples.
    vorbis = VorbisTone(22050, 1, 22050 * s.frames * s.fpsDen / s.fpsNum);
    size_t first = ClipFirstPageSize(vorbis);
    vorbisBos.assign(vorbis.begin(), vorbis.begin() + long(first));
    vorbis.erase(vorbis.begin(), vorbis.begin() + long(first));
  }
  Bytes& out = clip.bytes;
  out = vorbisBos;
  clip.videoStart = out.size();
  out.insert(out.end(), bos.begin(), bos.end());
  clip.firstPageEnd = out.size();
  out.insert(out.end(), headers.begin(), headers.end());
  clip.headersEnd = out.size();
  out.insert(out.end(), vorbis.begin(), vorbis.end());
  out.insert(out.end(), data.begin(), data.end());
  return clip;
}

// Luma stays distinct through frame 23 (247); frame 24 would wrap from 256 to 0.
TheoraClip FlatTheoraClip(int frames, int fps) {
  TheoraClipSpec s;
  s.frames = frames;
  s.fpsNum = fps;
  return MakeTheoraClip(s, [](int f, int p, int, int) { return p ? uint8_t(128) : FrameLuma(f); });
}
} // namespace SndTest
