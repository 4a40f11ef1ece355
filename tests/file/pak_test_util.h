// Builds pak bytes straight from the format's tables, in any version, so that
// reading is tested against the format rather than against our own writer.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "base/types.h"

namespace PakTest {
using MV::Byte;
using MV::Int;
using MV::UInt;

constexpr Int LEGACY = -1; // the "PAK"+0 form

struct Entry {
  std::u16string name;
  Byte           flags = 0;
  Int            parent = -1, childrenOffset = 0, childrenNum = 0;
  std::string    data;    // the stored bytes
  UInt           size = 0; // data size; 0: the stored size
  UInt           crc = 0;
  Byte           time[12] = {}; // second, minute, hour, day, month, 3 padding, year
};

inline Entry E(std::u16string name, Int parent, Int child_offset = 0, Int child_num = 0, std::string data = {},
               Byte flags = 0) {
  Entry e;
  e.name = std::move(name);
  e.parent = parent;
  e.childrenOffset = child_offset;
  e.childrenNum = child_num;
  e.data = std::move(data);
  e.flags = flags;
  return e;
}

struct Out {
  std::string b;
  void u8(Byte v) { b += char(v); }
  void u32(UInt v) { b.append(reinterpret_cast<const char*>(&v), 4); }
  void i64(long long v) { b.append(reinterpret_cast<const char*>(&v), 8); }
  void raw(const void* p, size_t n) { b.append(static_cast<const char*>(p), n); }
};

// The bytes of a pak holding `entries` (data in entry order after the header).
inline std::string Build(Int version, Int root, const std::vector<Entry>& entries) {
  // The name table and each entry's offset in it.
  std::u16string   names;
  std::vector<UInt> name_at;
  for (const Entry& e : entries) {
    name_at.push_back(UInt(names.size()));
    names += e.name;
    names += char16_t(0);
  }
  UInt n = UInt(entries.size()), l = UInt(names.size());
  size_t header = version == LEGACY ? 20 + 84 * n
                : version == 0      ? 25 + 2 * l + 36 * n
                : version == 1      ? 17 + 2 * l + 48 * n
                                    : 17 + 2 * l + 52 * n;
  Out o;
  o.raw("PAK", 3);
  if (version == LEGACY) {
    o.u8(0);
    o.u32(UInt(root));
    o.u32(n);
    o.u32(UInt(header));
    o.u32(0);
  } else {
    o.u8(1);
    o.u8(Byte(version));
    o.u32(UInt(root));
    if (version == 2) o.u32(l), o.raw(names.data(), 2 * l), o.u32(n);
    else if (version == 1) o.u32(n), o.u32(l), o.raw(names.data(), 2 * l);
    else o.u32(n), o.u32(UInt(header)), o.u32(0), o.u32(l), o.raw(names.data(), 2 * l);
  }
  long long offset = 0;
  for (size_t i = 0; i < entries.size(); i++) {
    const Entry& e = entries[i];
    UInt size = e.size ? e.size : UInt(e.data.size());
    if (version == LEGACY) {
      char name[64] = {};
      for (size_t k = 0; k < e.name.size() && k < 64; k++) name[k] = char(e.name[k]);
      o.raw(name, 64);
    } else if (version == 0) {
      o.u32(name_at[i]);
    } else {
      o.u8(e.flags), o.u8(0), o.u8(0), o.u8(0), o.u32(name_at[i]);
    }
    o.u32(UInt(e.parent));
    o.u32(UInt(e.childrenOffset));
    o.u32(UInt(e.childrenNum));
    if (version == LEGACY || version == 0) {
      o.u32(UInt(header + offset));
      o.u32(size);
      if (version == 0) o.raw(e.time, 12);
    } else {
      o.i64(offset);
      o.u32(size);
      o.u32(version == 1 ? 0xDEADBEEF : UInt(e.data.size())); // ignored in version 1
      if (version == 2) o.u32(e.crc);
      o.raw(e.time, 12);
    }
    offset += (long long)e.data.size();
  }
  for (const Entry& e : entries) o.b += e.data;
  return o.b;
}

// The tree used by the format tests (entry indexes in brackets):
//   Folder [0]
//     Alpha.txt [2]
//     Sub [3]
//       Empty [4]
//       File.TXT [5]
//   zeta.bin [1]
inline std::vector<Entry> Tree() {
  return {
      E(u"Folder", -1, 2, 2, {}, 4),
      E(u"zeta.bin", -1, 0, 0, std::string("\x00\x01\x02\x03zeta", 8)),
      E(u"Alpha.txt", 0, 0, 0, "alpha text"),
      E(u"Sub", 0, 4, 2, {}, 4),
      E(u"Empty", 3),
      E(u"File.TXT", 3, 0, 0, "deep file contents"),
  };
}
} // namespace PakTest
