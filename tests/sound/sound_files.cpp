/*
 * Builds the sound data the tests play: raw samples, SFX and WAVE files, and Ogg Vorbis streams,
 * all as bytes in memory until WriteSoundFile puts them on disk. The sample makers feed the
 * container makers, which work out sizes and rates themselves. Some arguments override a size or
 * an identifier, so a test can also make a file whose header disagrees with its contents.
 */
#include "sound_files.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>

#include "file/file.h"

namespace SndTest {
// Low byte first on any machine. The cast to unsigned makes the shift plain for negative values:
// -2 is 0xFFFE and gives FE FF.
Bytes Pcm16(const std::vector<int16_t>& samples) {
  Bytes b;
  for (int16_t s : samples) {
    b.push_back(uint8_t(uint16_t(s) & 0xFF));
    b.push_back(uint8_t(uint16_t(s) >> 8));
  }
  return b;
}

Bytes Pcm8(const std::vector<uint8_t>& samples) { return samples; }

Bytes Pcm16Constant(size_t n, int16_t value) { return Pcm16(std::vector<int16_t>(n, value)); }

Bytes Pcm16Ramp(size_t n, int16_t first, int16_t step) {
  std::vector<int16_t> s(n);
  // Only the low 16 bits are kept, so the ramp wraps: after 32767 a step of 1 gives -32768.
  for (size_t i = 0; i < n; i++) s[i] = int16_t(uint16_t(first) + uint16_t(step) * uint16_t(i));
  return Pcm16(s);
}

static Bytes FileBytes(MV::File& f) {
  Bytes b(size_t(f.size()));
  // Writing left the position at the end, so it has to go back before the bytes are read.
  f.pos(0);
  f.get(b.data(), MV::Int(b.size()));
  return b;
}

Bytes SfxBytes(int32_t frequency, uint8_t bits, uint8_t channels, const Bytes& pcm, uint32_t version, int64_t size) {
  MV::File f;
  f.writeMem();
  f.put("SFX\0", 4);
  f.cmpUIntV(version);
  // OwnSize writes the real length of pcm; another value is written as given, while the data stays
  // the same.
  f.putInt(frequency).putByte(bits).putByte(channels).putInt(size == OwnSize ? int32_t(pcm.size()) : int32_t(size));
  f.put(pcm.data(), MV::Int(pcm.size()));
  return FileBytes(f);
}

static void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; i++) b.push_back(uint8_t(v >> (8 * i)));
}
static void Put16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

WaveChunk WaveFmt(uint16_t tag, uint16_t channels, int32_t frequency, uint16_t bits, size_t extra) {
  WaveChunk c{"fmt ", {}};
  // Bytes per sample frame: 2 channels of 24 bits give 6, and at 48000 Hz 288000 bytes per second.
  uint16_t  block = uint16_t(channels * bits / 8);
  Put16(c.body, tag);
  Put16(c.body, channels);
  Put32(c.body, uint32_t(frequency));
  Put32(c.body, uint32_t(frequency) * block);
  Put16(c.body, block);
  Put16(c.body, bits);
  // Zero bytes after the 16 regular ones make a longer chunk.
  c.body.insert(c.body.end(), extra, 0);
  return c;
}

WaveChunk WaveData(const Bytes& pcm) { return WaveChunk{"data", pcm}; }

Bytes WaveBytes(const std::vector<WaveChunk>& chunks, const char* riff, const char* wave) {
  Bytes body;
  body.insert(body.end(), wave, wave + 4);
  for (const WaveChunk& c : chunks) {
    body.insert(body.end(), c.id.begin(), c.id.end());
    Put32(body, uint32_t(c.size == OwnSize ? int64_t(c.body.size()) : c.size));
    body.insert(body.end(), c.body.begin(), c.body.end());
    // RIFF chunks start at even offsets. The pad byte is not counted in the chunk's own size: a
    // body of 5 bytes says 5 and takes 6.
    if (c.pad && (c.body.size() & 1)) body.push_back(0);
  }
  Bytes b(riff, riff + 4);
  // Taken from the finished body, so it covers the form name, chunk headers and pads, whatever
  // sizes the chunks claim.
  Put32(b, uint32_t(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

Bytes WaveFile(uint16_t channels, int32_t frequency, uint16_t bits, const Bytes& pcm) {
  return WaveBytes({WaveFmt(1, channels, frequency, bits), WaveData(pcm)});
}

Bytes VorbisBytes(int rate, int channels, int64_t frames, const std::function<float(int64_t, int)>& sample,
                  int serial) {
  Bytes            out;
  vorbis_info      vi;
  vorbis_comment   vc;
  vorbis_dsp_state vd;
  vorbis_block     vb;
  ogg_stream_state os;
  ogg_page         og;
  ogg_packet       op, header, comments, codebooks;
  auto             write_page = [&out](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  vorbis_info_init(&vi);
  // Settings the encoder refuses give empty bytes.
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f)) return {};
  vorbis_comment_init(&vc);
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_init(&os, serial);
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  // The three header packets come first and are flushed, so that the audio begins on a page of its
  // own, as Ogg Vorbis requires.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  while (ogg_stream_flush(&os, &og)) write_page(og);
  int64_t done = 0;
  bool    eos = false, ended = false;
  while (!eos) {
    // Samples go in by blocks of up to 4096: 10000 frames are sent as 4096, 4096 and 1808.
    int64_t n = frames - done < 4096 ? frames - done : 4096;
    if (ended) {
      break; // every packet is out
    } else if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      for (int64_t i = 0; i < n; i++)
        for (int c = 0; c < channels; c++) buf[c][i] = sample(done + i, c);
      vorbis_analysis_wrote(&vd, int(n));
      done += n;
    } else {
      // Writing zero samples tells the encoder that the input is over, so that it marks its last
      // packet as the end of the stream.
      vorbis_analysis_wrote(&vd, 0);
      ended = true;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          write_page(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Cleared in the reverse order of setting up; vi goes last because the encoder state refers to
  // it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

Bytes VorbisTone(int rate, int channels, int64_t frames) {
  return VorbisBytes(rate, channels, frames, [rate](int64_t i, int c) {
    // Each channel is shifted by its number in radians, so that the channels differ.
    return 0.5f * std::sin(6.2831853f * 440.0f * float(i) / float(rate) + float(c));
  });
}

Bytes WithVideoStream(const Bytes& vorbis) {
  ogg_stream_state os;
  ogg_page         og;
  uint8_t          header[42] = {0x80, 't', 'h', 'e', 'o', 'r', 'a', 3, 2, 1};
  ogg_packet       p{};
  p.packet = header;
  p.bytes = sizeof(header);
  p.b_o_s = 1;
  // Ogg tells streams apart by serial number, so the Vorbis stream has to use one other than 77.
  ogg_stream_init(&os, 77);
  ogg_stream_packetin(&os, &p);
  Bytes out;
  // A flush forces the page out, although one small packet does not fill it.
  while (ogg_stream_flush(&os, &og)) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  }
  ogg_stream_clear(&os);
  out.insert(out.end(), vorbis.begin(), vorbis.end());
  return out;
}

bool WriteSoundFile(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may fail to reach the disk only at the close, so its result counts too; it
  // stands first so that the file is closed even after a failed write.
  return std::fclose(f) == 0 && ok;
}
} // namespace SndTest
