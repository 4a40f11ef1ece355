/*
 * Turns what a download delivered into the patcher's structures, refusing data that fails a check.
 * The index comes first: PatchIndexRead fills a Pak, and the hash list and the entry files are
 * then read against that same Pak. Entry positions tie the three together, as PatchHashesRead
 * stores the hash of entry i from byte 32 * i and PatchEntryRead looks it up there, so hashes must
 * not be used with another index. Results go into the caller's objects; nothing is kept here
 * between calls.
 */
#include "net/patch_files.h"

#include <sodium.h>

#include <climits>
#include <cstring>

#include "base/crc32.h"
#include "file/xml_data.h"
#include "misc/compress.h"
#include "platform/utf.h"

namespace MV {
namespace {
Int PatchHexValue(Char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Exactly `bytes` bytes as 2 * bytes hexadecimal digits.
template <typename Text> Bool PatchHexBytes(const Text& t, Int length, Byte* out, Int bytes) {
  // Checked first, so that the loop's highest index, 2 * bytes - 1, stays inside the text.
  if (length != 2 * bytes) return false;
  for (Int i = 0; i < bytes; i++) {
    // The digits "4f" give hi 4 and lo 15, so the byte 0x4F. A failure further on leaves the bytes
    // before it already written.
    Int hi = PatchHexValue(Char(t[2 * i])), lo = PatchHexValue(Char(t[2 * i + 1]));
    if (hi < 0 || lo < 0) return false;
    out[i] = Byte(hi << 4 | lo);
  }
  return true;
}

Bool PatchNameSafe(CChar* name) {
  if (!name || !name[0]) return false;
  if (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]))) return false;
  for (CChar* c = name; *c; c++)
    if (*c < 0x20 || *c == 0x7F || *c == '/' || *c == '\\' || *c == ':') return false;
  return true;
}
} // namespace

PatchHashes& PatchHashes::del() {
  present = false;
  hash.del();
  known.del();
  return *this;
}

void Sha256(CPtr data, Int size, Byte out[32]) {
  // A negative size would turn into a huge unsigned length, so it is hashed as empty input, like
  // null data.
  crypto_hash_sha256(out, static_cast<const unsigned char*>(data), data && size > 0 ? (unsigned long long)size : 0);
}

Str PatchEntryPath(const Pak& index, Int i) {
  Str path;
  // Climbs from the entry to its root folder, putting each parent in front. As UInt a negative
  // parent is larger than any count, so one comparison ends the walk.
  for (Int e = i; UInt(e) < UInt(index.files()); e = index.file(e).parent) {
    Str part = Str(e == i ? u"f-" : u"d-") + CaseDown(Str(index.file(e).name));
    path = path.is() ? part + u"/" + path : part;
  }
  return path;
}

Bool PatchIndexRead(CPtr data, Int size, Secure* cipher, Pak& index) {
  index.del();
  if (!data || size <= 0) return false;
  File packed(data, UInt(size), cipher);
  Long raw = DecompressedSize(packed);
  if (raw < 0 || raw > PATCH_INDEX_MAX) return false;
  File header;
  header.writeMem();
  if (!Decompress(packed, header) || header.size() != raw) return false;
  header.pos(0);
  if (!index.loadHeader(header, true)) return false;
  for (Int i = 0; i < index.files(); i++)
    if (!PatchNameSafe(index.file(i).name)) {
      index.del();
      return false;
    }
  return true;
}

Bool PatchHashesRead(CPtr data, Int size, const Pak& index, PatchHashes& hashes) {
  hashes.del();
  // Bytes in `hash` mean something only where `known` is true.
  hashes.hash.setNum(index.files() * 32);
  hashes.known.setNum(index.files());
  for (Int i = 0; i < index.files(); i++) hashes.known[i] = false;
  const char* t = static_cast<const char*>(data);
  Int         n = data && size > 0 ? size : 0;
  for (Int start = 0; start < n;) {
    Int end = start;
    while (end < n && t[end] != '\n') end++;
    // For "ab\r\n" at start 0, end is 3, stop 2 and next 4. A last line without a line feed ends
    // at n, and next then ends the loop.
    Int next = end + 1, stop = end > start && t[end - 1] == '\r' ? end - 1 : end;
    const char* line = t + start;
    Int         length = stop - start;
    start = next;
    if (!length) continue;
    Byte h[32];
    // 66 is 64 digits, the blank and at least one character of path.
    if (length < 66 || line[64] != ' ' || !PatchHexBytes(line, 64, h, 32)) return hashes.del(), false;
    std::u16string path16 = Platform::ToUtf16(std::string_view(line + 65, size_t(length - 65)));
    Str            path(path16.c_str());
    const PakFile* e = index.find(path, true);
    if (!e) continue;
    Int i = Int(e - index.file());
    if (hashes.known[i] && std::memcmp(&hashes.hash[32 * i], h, 32)) return hashes.del(), false;
    std::memcpy(&hashes.hash[32 * i], h, 32);
    hashes.known[i] = true;
  }
  // Reached with empty data too: the list then counts as present with no entry known, and
  // PatchEntryRead refuses every entry.
  hashes.present = true;
  return true;
}

Bool InstallerInfoRead(CPtr data, Int size, Patcher::InstallerInfo& info) {
  info = Patcher::InstallerInfo();
  if (!data || size <= 0) return false;
  XmlData xml;
  xml.loadMem(data, UInt(size));
  XmlNode* version = xml.findNode(u"Version");
  if (!version) return false;
  if (XmlParam* p = version->findParam(u"Size")) {
    const Str& v = p->value;
    // Ten digits hold INT_MAX, and even 9999999999 fits an I64, so the sum cannot overflow before
    // it is compared.
    if (!v.is() || v.length() > 10) return false;
    I64 n = 0;
    for (Int i = 0; i < v.length(); i++) {
      if (v[i] < '0' || v[i] > '9') return false;
      n = n * 10 + (v[i] - '0');
    }
    if (n > INT_MAX) return false;
    info.size = Int(n);
  }
  if (XmlParam* p = version->findParam(u"CRC32")) {
    const Str& v = p->value;
    // Eight digits of four bits fill the UInt; a ninth would push the first one out.
    if (!v.is() || v.length() > 8) return false;
    UInt crc = 0;
    for (Int i = 0; i < v.length(); i++) {
      Int d = PatchHexValue(v[i]);
      if (d < 0) return false;
      crc = crc << 4 | UInt(d);
    }
    info.crc32 = crc;
  }
  if (XmlParam* p = version->findParam(u"ModifyTimeUTC")) {
    info.modifyTime.fromText(p->value);
    if (!info.modifyTime.valid()) return false;
  }
  if (XmlParam* p = version->findParam(u"SHA256")) {
    if (!PatchHexBytes(p->value, p->value.length(), info.sha256, 32)) return false;
    info.sha256Given = true;
  }
  return true;
}

Bool PatchEntryRead(const Pak& index, Int i, CPtr data, Int size, Secure* cipher, const PatchHashes& hashes, File& out) {
  out.del();
  if (UInt(i) >= UInt(index.files())) return false;
  const PakFile& e = index.file(i);
  if (!data || size <= 0 || UInt(size) != e.dataSizeStored || e.dataSize > UInt(INT_MAX)) return false;
  if (hashes.present) {
    // The bytes as they came, before any of them is deciphered or decompressed.
    Byte h[32];
    if (i >= hashes.known.elms() || !hashes.known[i]) return false;
    Sha256(data, size, h);
    if (std::memcmp(h, &hashes.hash[32 * i], 32)) return false;
  }
  File stored(data, UInt(size), cipher);
  out.writeMem();
  if (e.flags & PAK_FILE_COMPRESSED) {
    // The announced size is compared before decompressing, so a wrong announcement costs no work.
    if (DecompressedSize(stored) != Long(e.dataSize) || !Decompress(stored, out)) return out.del(), false;
  } else if (!stored.copy(out)) {
    return out.del(), false;
  }
  if (out.size() != I64(e.dataSize)) return out.del(), false;
  out.pos(0);
  if (e.dataCrc32 && out.crc32() != e.dataCrc32) return out.del(), false;
  out.pos(0);
  return true;
}
} // namespace MV
