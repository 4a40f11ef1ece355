#include "base/os_file_version.h"

#include "file/file.h"

namespace MV {
namespace {
constexpr UInt RT_VERSION = 16, VS_VERSION_INFO = 1;
constexpr Int  FIXED_FILE_INFO_SIZE = 52;

// Every read is checked against the file: a damaged or hostile file gives -1.
struct PeReader {
  File& f;

  Bool at(I64 pos, Int n) { return pos >= 0 && n >= 0 && pos <= f.size() - n && f.pos(pos); }
  Bool u16(I64 pos, UInt& v) {
    UShort x;
    if (!at(pos, 2) || !f.get(&x, 2)) return false;
    v = x;
    return true;
  }
  Bool u32(I64 pos, UInt& v) { return at(pos, 4) && f.get(&v, 4); }
};

struct Section {
  UInt va, rawSize, rawPos;
};

// File position of a relative virtual address, through the section table.
Bool RvaToPos(PeReader& r, I64 sections, UInt count, UInt rva, I64& pos) {
  for (UInt i = 0; i < count; i++) {
    I64  s = sections + I64(i) * 40;
    Section sec;
    if (!r.u32(s + 12, sec.va) || !r.u32(s + 16, sec.rawSize) || !r.u32(s + 20, sec.rawPos)) return false;
    if (rva >= sec.va && U64(rva) - sec.va < sec.rawSize) {
      pos = I64(sec.rawPos) + (rva - sec.va);
      return true;
    }
  }
  return false;
}

// The entry of a resource directory with this id (any entry when id is
// negative): its raw offset word.
Bool FindEntry(PeReader& r, I64 dir, Int id, UInt& offset) {
  UInt named, ids;
  if (!r.u16(dir + 12, named) || !r.u16(dir + 14, ids)) return false;
  for (UInt i = 0; i < named + ids; i++) {
    I64  e = dir + 16 + I64(i) * 8;
    UInt name;
    if (!r.u32(e, name) || !r.u32(e + 4, offset)) return false;
    if (id < 0 || (i >= named && name == UInt(id))) return true;
  }
  return false;
}
} // namespace

Int FileVersion(const Str& file) {
  File f;
  if (!f.readStdTry(file)) return -1;
  PeReader r{f};
  UInt mz, pe_pos, pe, sections, opt_size, magic;
  if (!r.u16(0, mz) || mz != 0x5A4D || !r.u32(0x3C, pe_pos) || !r.u32(pe_pos, pe) || pe != 0x00004550) return -1;
  I64 coff = I64(pe_pos) + 4, opt = coff + 20;
  if (!r.u16(coff + 2, sections) || !r.u16(coff + 16, opt_size) || !r.u16(opt, magic)) return -1;
  I64 dirs_at = magic == 0x10B ? 96 : magic == 0x20B ? 112 : -1;
  UInt dirs, res_rva;
  if (dirs_at < 0 || !r.u32(opt + dirs_at - 4, dirs) || dirs <= 2 || dirs_at + 3 * 8 > I64(opt_size) ||
      !r.u32(opt + dirs_at + 2 * 8, res_rva) || !res_rva)
    return -1;
  I64 section_table = opt + opt_size, root;
  if (!RvaToPos(r, section_table, sections, res_rva, root)) return -1;

  // type RT_VERSION → name VS_VERSION_INFO → the first language → data entry
  UInt off;
  if (!FindEntry(r, root, RT_VERSION, off) || !(off & 0x80000000u)) return -1;
  if (!FindEntry(r, root + (off & 0x7FFFFFFFu), VS_VERSION_INFO, off) || !(off & 0x80000000u)) return -1;
  if (!FindEntry(r, root + (off & 0x7FFFFFFFu), -1, off) || (off & 0x80000000u)) return -1;
  UInt data_rva, data_size;
  I64  block;
  if (!r.u32(root + off, data_rva) || !r.u32(root + off + 4, data_size) ||
      !RvaToPos(r, section_table, sections, data_rva, block))
    return -1;

  // The root block: wLength, wValueLength, wType, its key and terminator,
  // padding to 4 bytes, then the value.
  UInt length, value_length, c = 1;
  if (!r.u16(block, length) || !r.u16(block + 2, value_length)) return -1;
  I64 limit = I64(length < data_size ? length : data_size), p = 6;
  while (c) {
    if (p + 2 > limit || !r.u16(block + p, c)) return -1;
    p += 2;
  }
  p = (p + 3) & ~I64(3);
  UInt file_version_ms;
  if (Int(value_length) != FIXED_FILE_INFO_SIZE || p + FIXED_FILE_INFO_SIZE > limit ||
      !r.u32(block + p + 8, file_version_ms))
    return -1;
  return Int(file_version_ms >> 16);
}
} // namespace MV
