// The patcher's readers of server files. The first byte chooses the file,
// the rest is its content:
//   0 the index (1 the same through a cipher),
//   2 the hash list, against a small index,
//   3 the installer description,
//   4 an entry file of that index (5 the same with the hash list present).
// A bad file must fail, never crash, read out of bounds or allocate beyond
// the index limit.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/crc32.h"
#include "base/secure.h"
#include "file/file.h"
#include "file/pak_create.h"
#include "misc/compress.h"
#include "net/patch_files.h"

using namespace MV;

namespace {
// An index of three entries: a folder, a plain file and a compressed one
// (both "contents"), read through the patcher's own reader from a header the
// pak writer made.
const Pak& PatchFuzzIndex() {
  static Pak* index = [] {
    InitCRC32();
    Memb<PakFileData> changes;
    const char* names[] = {"Data\\a.txt", "Data\\b.bin"};
    for (Int i = 0; i < 2; i++) {
      PakFileData& d = changes.New();
      d.name = names[i];
      d.crc32 = CRC32Mem("contents", 8);
      d.data.writeMem();
      if (i) { // the second stored in the compression container
        File raw("contents", 8);
        Compress(raw, d.data, COMPRESS_ZLIB, 9, false);
        d.compressed = true;
      } else {
        d.data.put("contents", 8);
      }
      d.data.pos(0);
    }
    Pak built;
    if (!built.create(changes, u"fuzz.pak", PAK_NO_FILE)) __builtin_trap();
    File header, packed;
    header.writeMem();
    packed.writeMem();
    built.saveHeader(header);
    header.pos(0);
    Compress(header, packed, COMPRESS_ZLIB, 9, false);
    Mems<Byte> bytes;
    bytes.setNum(Int(packed.size()));
    packed.pos(0);
    packed.get(bytes.data(), bytes.elms());
    Pak* p = new Pak;
    if (!PatchIndexRead(bytes.data(), bytes.elms(), null, *p)) __builtin_trap();
    return p;
  }();
  return *index;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 24)) return 0;
  const uint8_t* body = data + 1;
  Int            n = Int(size - 1);
  static Secure  cipher(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5,
                        4, 3, 2, 1);
  switch (data[0] % 6) {
    case 0:
    case 1: {
      Pak index;
      if (PatchIndexRead(body, n, data[0] % 6 ? &cipher : null, index))
        for (Int i = 0; i < index.files(); i++) PatchEntryPath(index, i);
    } break;
    case 2: {
      PatchHashes hashes;
      if (PatchHashesRead(body, n, PatchFuzzIndex(), hashes) && hashes.known.elms() != PatchFuzzIndex().files())
        __builtin_trap();
    } break;
    case 3: {
      Patcher::InstallerInfo info;
      if (InstallerInfoRead(body, n, info) && info.size < 0) __builtin_trap();
    } break;
    default: {
      const Pak&  index = PatchFuzzIndex();
      PatchHashes hashes;
      if (data[0] % 6 == 5) {
        hashes.present = true;
        hashes.hash.setNum(32 * index.files());
        hashes.known.setNum(index.files());
        for (Int i = 0; i < index.files(); i++) {
          Sha256(body, n, &hashes.hash[32 * i]);
          hashes.known[i] = true;
        }
      }
      for (Int i = 0; i < index.files(); i++) {
        File out;
        if (PatchEntryRead(index, i, body, n, null, hashes, out) && out.size() != I64(index.file(i).dataSize))
          __builtin_trap();
      }
    } break;
  }
  return 0;
}
