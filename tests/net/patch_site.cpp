/*
 * Builds on disk the patch folder that the tests serve, and offers CRC-32 helpers, one of which
 * forges bytes with a chosen checksum. publish turns the entries into a pak, loads that pak as
 * `index`, and derives the index file, the entry files and the hash list from it, so they agree
 * with each other. Looking up an entry or its file name reads `index`, so publish has to come
 * first.
 */
#include "patch_site.h"

#include <filesystem>

#include "base/crc32.h"
#include "base/date_time.h"
#include "base/memb.h"
#include "file/file.h"
#include "file/pak_create.h"
#include "misc/compress.h"
#include "net/patch_files.h"
#include "testing/file_bytes.h"

namespace MVTest {
using namespace MV;

namespace {
// A table of its own, so that forged checksums do not rest on the engine's.
const uint32_t* PatchSiteCrcTable() {
  // Filled once, by the initialiser of `made` on the first call. Each entry takes eight shifts,
  // one per bit, lowest bit first.
  static uint32_t t[256];
  static bool     made = [] {
    for (uint32_t i = 0; i < 256; i++) {
      uint32_t c = i;
      for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return true;
  }();
  (void)made;
  return t;
}

std::string PatchSiteLower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Encodes each 16-bit unit by itself in one to three bytes: 0xE9 becomes C3 A9.
std::string Utf8(const Str& s) {
  std::string out;
  for (Int i = 0; i < s.length(); i++) {
    Char c = s[i];
    if (c < 0x80) out += char(c);
    else if (c < 0x800) out += char(0xC0 | c >> 6), out += char(0x80 | (c & 63));
    else out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 63)), out += char(0x80 | (c & 63));
  }
  return out;
}
} // namespace

uint32_t Crc(const std::string& bytes) {
  const uint32_t* t = PatchSiteCrcTable();
  uint32_t        c = 0xFFFFFFFF;
  for (unsigned char b : bytes) c = (c >> 8) ^ t[(c ^ b) & 0xFF];
  return ~c;
}

// Works backwards from the wanted checksum. A CRC step shifts the state right by 8, so its new
// high byte comes from the table entry alone; four such high bytes, last first, give the four
// entries to use. Going forward again, each of the last four bytes is chosen so that the step
// picks that entry. Needs at least four bytes, or the subtraction below wraps.
std::string WithCrc(std::string bytes, uint32_t crc) {
  const uint32_t* t = PatchSiteCrcTable();
  uint8_t         top[256]; // the table entry whose high byte is each value
  // The high bytes of the 256 entries all differ, so each value gets exactly one index.
  for (int i = 0; i < 256; i++) top[t[i] >> 24] = uint8_t(i);
  int      k[4];
  // The state before the final inversion.
  uint32_t s = ~crc;
  for (int j = 3; j >= 0; j--) {
    k[j] = top[s >> 24];
    s = (s ^ t[k[j]]) << 8;
  }
  uint32_t c = 0xFFFFFFFF;
  size_t   n = bytes.size() - 4;
  for (size_t i = 0; i < n; i++) c = (c >> 8) ^ t[(c ^ uint8_t(bytes[i])) & 0xFF];
  for (int j = 0; j < 4; j++) {
    bytes[n + size_t(j)] = char((c ^ uint32_t(k[j])) & 0xFF);
    c = (c >> 8) ^ t[k[j]];
  }
  return bytes;
}

void PatchSite::write(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path p(root + relative);
  std::filesystem::create_directories(p.parent_path());
  EXPECT_TRUE(WriteFile(p.string(), bytes));
}
std::string PatchSite::read(const std::string& relative) const { return ReadFile(root + relative); }

int PatchSite::entry(const std::string& path) const {
  Str            p(path.c_str());
  const PakFile* f = index.find(p, true);
  // The position is the distance of the found entry from the first one.
  return f ? int(f - index.file()) : -1;
}

std::string PatchSite::entryFile(const std::string& folder, const std::string& name, const std::string& path) const {
  Str8 e = PatchEntryPath(index, entry(path));
  return folder + "/" + PatchSiteLower(name) + "/" + std::string(e());
}

void PatchSite::publish(const std::string& folder, const std::string& name, const std::vector<PatchEntry>& entries,
                        Secure* cipher, bool hashes) {
  InitCRC32();
  // The pak, through its creation from a list of changes.
  Memb<PakFileData> changes;
  for (const PatchEntry& e : entries) {
    PakFileData& d = changes.New();
    d.name = e.path.c_str();
    d.folder = e.folder;
    d.modifyTime.zero();
    d.modifyTime.year = e.year;
    d.modifyTime.month = 3;
    d.modifyTime.day = 1;
    d.modifyTime.hour = 12;
    if (!e.data.empty()) {
      // The checksum covers the plain data, before any compression.
      d.crc32 = Crc(e.data);
      d.data.writeMem();
      if (e.compressed) {
        File raw(e.data.data(), UInt(e.data.size()));
        ASSERT_TRUE(Compress(raw, d.data, COMPRESS_ZLIB, 9, false));
        d.compressed = true;
      } else {
        d.data.put(e.data.data(), Int(e.data.size()));
      }
      // Rewound, because writing left the position at the end.
      d.data.pos(0);
    }
  }
  std::string pak = dir.file("built.pak");
  ASSERT_TRUE(PakCreate(changes, Str(pak.c_str())));
  ASSERT_TRUE(index.load(Str(pak.c_str())));

  // The index: the header in the container, enciphered as it is written.
  File header;
  header.writeMem();
  ASSERT_TRUE(index.saveHeader(header));
  headerBytes = WrittenString(header);
  header.pos(0);
  File packed;
  packed.writeMem();
  ASSERT_TRUE(Compress(header, packed, COMPRESS_ZLIB, 9, false));
  indexBytes = WrittenString(packed);
  // Enciphered in place from offset 0, as is each entry file below, so every file can be
  // deciphered alone.
  if (cipher) cipher->secure(indexBytes.data(), indexBytes.data(), UInt(indexBytes.size()), 0);
  write(folder + "/" + PatchSiteLower(name) + ".index.pak", indexBytes);

  // One file per entry with data: its stored bytes, enciphered.
  hashList.clear();
  for (Int i = 0; i < index.files(); i++) {
    const PakFile& f = index.file(i);
    if (!f.dataSize) continue;
    File stored;
    // The bytes as they lie in the pak: a compressed entry stays compressed.
    ASSERT_TRUE(stored._readStoredTry(index, f));
    std::string bytes = ReadAll(stored);
    if (cipher) cipher->secure(bytes.data(), bytes.data(), UInt(bytes.size()), 0);
    Str8 path = PatchEntryPath(index, i);
    write(folder + "/" + PatchSiteLower(name) + "/" + std::string(path()), bytes);
    Byte h[32];
    // Hashed after enciphering, so the list describes the bytes as served.
    Sha256(bytes.data(), Int(bytes.size()), h);
    static const char* hex = "0123456789abcdef";
    for (Byte b : h) hashList += hex[b >> 4], hashList += hex[b & 15];
    hashList += " " + Utf8(index.fullName(i)) + "\n";
  }
  std::string list = folder + "/" + PatchSiteLower(name) + ".index.sha256";
  // Without hashes, a list from an earlier publish is removed so that it cannot apply to the new
  // files.
  if (hashes) write(list, hashList);
  else std::filesystem::remove(root + list);
}
} // namespace MVTest
