// LZMA through the SDK's stream interfaces: 5 property bytes, then the
// stream with an end marker.
#include <LzmaDec.h>
#include <LzmaEnc.h>

#include <cstdlib>

#include "base/cpu.h"
#include "file/file.h"
#include "misc/compress_methods.h"

namespace MV {
namespace {
// The dictionary of the SDK's levels 8 and 9, the largest any level of our
// encoder asks for.
constexpr UInt LZMA_DICT_MAX = UInt(1) << 26;

void* SzAlloc(void*, size_t size) { return size ? std::malloc(size) : nullptr; }
void  SzFree(void*, void* address) { std::free(address); }
ISzAlloc LzmaAlloc = {SzAlloc, SzFree};

// The SDK calls back with a pointer to the interface record, which opens
// each adapter.
struct InAdapter {
  ISeqInStream vt;
  File*        file;
};
struct OutAdapter {
  ISeqOutStream vt;
  File*         file;
};

SRes ReadFile(void* p, void* buf, size_t* size) {
  File& f = *static_cast<InAdapter*>(p)->file;
  I64 rest = f.left();
  size_t n = rest <= 0 ? 0 : size_t(rest) < *size ? size_t(rest) : *size;
  if (n > size_t(1) << 30) n = size_t(1) << 30;
  if (!f.get(buf, Int(n))) {
    *size = 0;
    return SZ_ERROR_READ;
  }
  *size = n;
  return SZ_OK;
}

size_t WriteFile(void* p, const void* buf, size_t size) {
  return PutAll(*static_cast<OutAdapter*>(p)->file, buf, size) ? size : 0;
}
} // namespace

Bool LZMAEncode(File& src, File& dest, Int level, Bool multi_threaded, UInt raw_size) {
  CLzmaEncHandle enc = LzmaEnc_Create(&LzmaAlloc);
  if (!enc) return false;
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.level = level;
  props.writeEndMark = 1;
  // This build of the SDK has no multi-threaded match finder: two threads
  // are asked for as the format's writer would, and the output is the same.
  props.numThreads = multi_threaded && Cpu.cores() > 1 ? 2 : 1;
  // The SDK's own hint: no dictionary larger than the data.
  props.reduceSize = raw_size;
  Byte   head[LZMA_PROPS_SIZE];
  SizeT  head_size = LZMA_PROPS_SIZE;
  Bool   ok = LzmaEnc_SetProps(enc, &props) == SZ_OK && LzmaEnc_WriteProperties(enc, head, &head_size) == SZ_OK &&
            head_size == LZMA_PROPS_SIZE && dest.put(head, LZMA_PROPS_SIZE);
  if (ok) {
    InAdapter  in = {{ReadFile}, &src};
    OutAdapter out = {{WriteFile}, &dest};
    ok = LzmaEnc_Encode(enc, &out.vt, &in.vt, nullptr, &LzmaAlloc, &LzmaAlloc) == SZ_OK;
  }
  LzmaEnc_Destroy(enc, &LzmaAlloc, &LzmaAlloc);
  return ok;
}

Bool LZMADecode(File& src, File& dest, UInt raw_size) {
  Byte head[LZMA_PROPS_SIZE];
  if (!src.get(head, LZMA_PROPS_SIZE)) return false;
  // The decoder allocates the dictionary the header names. No valid stream
  // refers further back than its own output, so the raw size bounds what is
  // needed; and no stream of our writer uses more than its largest
  // dictionary, which bounds the allocation when a corrupt header announces
  // a huge raw size too. A stream that would need more is refused.
  UInt dict = head[1] | UInt(head[2]) << 8 | UInt(head[3]) << 16 | UInt(head[4]) << 24;
  UInt need = dict < raw_size ? dict : raw_size;
  if (need > LZMA_DICT_MAX) return false;
  if (need < 4096) need = 4096;
  head[1] = Byte(need);
  head[2] = Byte(need >> 8);
  head[3] = Byte(need >> 16);
  head[4] = Byte(need >> 24);
  CLzmaDec dec;
  LzmaDec_Construct(&dec);
  if (LzmaDec_Allocate(&dec, head, LZMA_PROPS_SIZE, &LzmaAlloc) != SZ_OK) return false;
  LzmaDec_Init(&dec);
  constexpr Int STEP = 65536;
  ScratchBuf in(STEP), out(STEP);
  Bool   ok = in.ok() && out.ok(), finished = false;
  size_t in_pos = 0, in_size = 0;
  U64    produced = 0;
  while (ok && !finished) {
    if (in_pos == in_size) {
      I64 rest = src.left();
      in_size = rest <= 0 ? 0 : rest < STEP ? size_t(rest) : size_t(STEP);
      in_pos = 0;
      if (in_size && !src.get(in.data, Int(in_size))) ok = false;
      if (!ok) break;
    }
    SizeT       out_len = STEP, in_len = in_size - in_pos;
    ELzmaStatus status;
    SRes r = LzmaDec_DecodeToBuf(&dec, out.data, &out_len, in.data + in_pos, &in_len, LZMA_FINISH_ANY, &status);
    in_pos += in_len;
    produced += out_len;
    if (r != SZ_OK || produced > raw_size || !dest.put(out.data, Int(out_len))) ok = false;
    else if (status == LZMA_STATUS_FINISHED_WITH_MARK) finished = true;
    // Wanting input that the packed data does not have is a truncated stream.
    else if (!out_len && !in_len) ok = false;
  }
  if (finished && in_pos < in_size) src.skip(-I64(in_size - in_pos));
  LzmaDec_Free(&dec, &LzmaAlloc);
  return ok && finished && produced == raw_size;
}
} // namespace MV
