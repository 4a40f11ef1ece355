#include "file/pak.h"

#include <climits>
#include <cstring>

#include "base/bytes.h"
#include "base/exit.h"
#include "base/char.h"
#include "base/memc.h"
#include "base/reorder.h"
#include "base/text_copy.h"
#include "file/file.h"
#include "file/pak_path.h"

namespace MV {
namespace {
constexpr Byte PAK_TAG[3]     = {'P', 'A', 'K'};
constexpr Byte PAK_CURRENT    = 1; // the byte after "PAK": current form, a version follows
constexpr Byte PAK_LEGACY     = 0; // the oldest form, without a version
constexpr Int  REC_V2         = 52;
constexpr Int  REC_V1         = 48;
constexpr Int  REC_V0         = 36;
constexpr Int  REC_LEGACY     = 84;
constexpr Int  LEGACY_NAME    = 64; // 8-bit characters per legacy record, zero-padded
constexpr Int  RECORDS_STEP   = 65536; // bytes of records read or written at a time


// DateTime as stored: second, minute, hour, day, month, 3 padding bytes, year.
DateTime RdTime(const Byte* p) {
  DateTime t;
  t.second = p[0];
  t.minute = p[1];
  t.hour = p[2];
  t.day = p[3];
  t.month = p[4];
  t.year = LoadUnaligned<Int>(p + 8);
  return t;
}
void WrTime(Byte* p, const DateTime& t) {
  p[0] = t.second;
  p[1] = t.minute;
  p[2] = t.hour;
  p[3] = t.day;
  p[4] = t.month;
  p[5] = p[6] = p[7] = 0;
  StoreUnaligned<Int>(p + 8, t.year);
}

Bool GetUInt(File& f, UInt& v) { return f.get(&v, 4); }

I64 Room(const File& f) { return f.left() > 0 ? f.left() : 0; }

// Reads `count` records of `size` bytes, handing each to parse(index, bytes);
// stops with false at a short read or when parse refuses a record.
template <typename Parse> Bool ReadRecords(File& f, Int count, Int size, Parse parse) {
  if (count <= 0) return true;
  Int        per = RECORDS_STEP / size;
  Mems<Byte> buf;
  buf.setNum((count < per ? count : per) * size);
  for (Int i = 0; i < count;) {
    Int n = count - i < per ? count - i : per;
    if (!f.get(buf.data(), n * size)) return false;
    for (Int k = 0; k < n; k++, i++)
      if (!parse(i, buf.data() + k * size)) return false;
  }
  return true;
}

// The name table of the current form: UInt L, then L UTF-16 units. Refused
// before allocating when the File cannot hold it, and unless it ends with a
// terminator (so that every name offset inside it reaches one).
Bool ReadNames(File& f, Mems<Char>& table) {
  UInt l;
  if (!GetUInt(f, l) || l > UInt(INT_MAX / 2) || I64(l) * 2 > Room(f)) return false;
  table.setNum(Int(l));
  if (!f.get(table.data(), Int(l) * 2)) return false;
  return !l || !table[Int(l) - 1];
}

// An entry count the File can hold records of.
Bool ReadCount(File& f, UInt& n, Int record) {
  return GetUInt(f, n) && n <= UInt(INT_MAX) && I64(n) * record <= Room(f);
}
} // namespace

// --- loading ---------------------------------------------------------------------------------

Pak& Pak::del() {
  _fileTable.del();
  _nameTable.del();
  _ownData.del();
  _rootCount = 0;
  _dataStart = 0;
  _sourceType = FILE_NONE;
  _cipher = null;
  _pakName.del();
  _memory = null;
  return *this;
}

void Pak::_swap(Pak& other) {
  // Entries point into the name table's block, never into the record, so
  // the records can change places byte for byte.
  Swap(static_cast<void*>(this), static_cast<void*>(&other), sizeof(Pak));
}

Bool Pak::loadHeader(File& f, Bool header_only) {
  _fileTable.del();
  _nameTable.del();
  _rootCount = 0;
  _dataStart = 0;
  _sourceType = header_only ? Byte(FILE_NONE) : Byte(f.type());
  _cipher = header_only ? null : f.cipher();

  Byte tag[4];
  Bool ok = f.get(tag, 4) && !std::memcmp(tag, PAK_TAG, 3);
  UInt root = 0, n = 0, names = 0;
  if (ok && tag[3] == PAK_LEGACY) {
    UInt x;
    ok = GetUInt(f, root) && GetUInt(f, n) && GetUInt(f, x) && f.skip(4) && n <= UInt(INT_MAX / LEGACY_NAME) &&
         I64(n) * REC_LEGACY <= Room(f);
    if (ok) {
      _nameTable.setNum(Int(n) * LEGACY_NAME);
      if (n) std::memset(_nameTable.data(), 0, size_t(_nameTable.elms()) * sizeof(Char)); // slots are saved whole
      _fileTable.setNum(Int(n));
      ok = ReadRecords(f, Int(n), REC_LEGACY, [&](Int i, const Byte* r) {
        Char* name = _nameTable.data() + I64(i) * LEGACY_NAME;
        Int   k = 0;
        for (; k < LEGACY_NAME - 1 && r[k]; k++) name[k] = Char8To16(Char8(r[k]));
        name[k] = 0;
        PakFile& e = _fileTable[i];
        e = PakFile();
        e.name = name;
        e.parent = LoadUnaligned<Int>(r + 64);
        e.childrenOffset = LoadUnaligned<Int>(r + 68);
        e.childrenNum = LoadUnaligned<Int>(r + 72);
        e.dataOffset = I64(LoadUnaligned<UInt>(r + 76)) - I64(x);
        e.dataSize = e.dataSizeStored = LoadUnaligned<UInt>(r + 80);
        return true;
      });
    }
  } else if (ok && tag[3] == PAK_CURRENT) {
    UInt version = f.decUIntV();
    UInt x = 0;
    Int  record = version == 0 ? REC_V0 : version == 1 ? REC_V1 : REC_V2;
    if (version > 2) ok = false;
    else if (version == 2) ok = GetUInt(f, root) && ReadNames(f, _nameTable) && ReadCount(f, n, record);
    else if (version == 1) ok = GetUInt(f, root) && GetUInt(f, n) && ReadNames(f, _nameTable);
    else ok = GetUInt(f, root) && GetUInt(f, n) && GetUInt(f, x) && f.skip(4) && ReadNames(f, _nameTable);
    ok = ok && n <= UInt(INT_MAX) && I64(n) * record <= Room(f);
    if (ok) {
      names = UInt(_nameTable.elms());
      _fileTable.setNum(Int(n));
      ok = ReadRecords(f, Int(n), record, [&](Int i, const Byte* r) {
        PakFile& e = _fileTable[i];
        e = PakFile();
        UInt name;
        if (version == 0) {
          name = LoadUnaligned<UInt>(r);
          e.parent = LoadUnaligned<Int>(r + 4);
          e.childrenOffset = LoadUnaligned<Int>(r + 8);
          e.childrenNum = LoadUnaligned<Int>(r + 12);
          e.dataOffset = I64(LoadUnaligned<UInt>(r + 16)) - I64(x);
          e.dataSize = e.dataSizeStored = LoadUnaligned<UInt>(r + 20);
          e.modifyTime = RdTime(r + 24);
        } else {
          e.flags = r[0];
          name = LoadUnaligned<UInt>(r + 4);
          e.parent = LoadUnaligned<Int>(r + 8);
          e.childrenOffset = LoadUnaligned<Int>(r + 12);
          e.childrenNum = LoadUnaligned<Int>(r + 16);
          e.dataOffset = LoadUnaligned<I64>(r + 20);
          e.dataSize = LoadUnaligned<UInt>(r + 28);
          if (version == 1) {
            e.dataSizeStored = e.dataSize;
            e.modifyTime = RdTime(r + 36);
          } else {
            e.dataSizeStored = LoadUnaligned<UInt>(r + 32);
            e.dataCrc32 = LoadUnaligned<UInt>(r + 36);
            e.modifyTime = RdTime(r + 40);
          }
        }
        if (name >= names) return false;
        e.name = _nameTable.data() + name;
        return true;
      });
    }
  } else {
    ok = false;
  }
  if (ok && root <= n) {
    _rootCount = Int(root);
    _dataStart = f._offset + f.pos();
    ok = _validate(header_only ? I64(INT64_MAX) : Room(f));
  } else {
    ok = false;
  }
  if (!ok) del();
  return ok;
}

// The format carries no checks of its own; a pak is refused unless its
// tables form a forest (children after their parent, each child naming it,
// root entries without one) and every stored range lies inside the source.
// That keeps lookups, full names and merging finite and in bounds.
Bool Pak::_validate(I64 data_room) {
  Int n = files();
  if (_rootCount < 0 || _rootCount > n) return false;
  for (Int i = 0; i < n; i++) {
    const PakFile& e = _fileTable[i];
    if (i < _rootCount ? e.parent != -1 : (e.parent < -1 || e.parent >= i)) return false;
    if (e.childrenNum < 0) return false;
    if (e.childrenNum) {
      if (e.childrenOffset <= i || I64(e.childrenOffset) + e.childrenNum > n) return false;
      for (Int c = e.childrenOffset, end = c + e.childrenNum; c < end; c++)
        if (_fileTable[c].parent != i) return false;
    }
    if (e.dataSizeStored && (e.dataOffset < 0 || e.dataOffset > data_room - I64(e.dataSizeStored))) return false;
  }
  return true;
}

Bool Pak::loadMem(CPtr data, Int size, Secure* cipher) {
  del();
  if (!data || size <= 0) return false;
  File f(data, UInt(size), cipher);
  if (!loadHeader(f)) return false;
  _memory = data;
  return true;
}

Bool Pak::load(const Str& name, Secure* cipher) {
  del();
  File f;
  Bool compressed = false;
  if (!f._readTry(name, cipher, &compressed)) return false;
  if (compressed || f.type() != FILE_STD) {
    // A compressed entry, or an entry of a memory pak: the pak is read whole
    // (already deciphered) into memory it owns.
    if (f.size() <= 0 || f.size() > INT_MAX) return false;
    _ownData.setNum(Int(f.size()));
    if (!f.get(_ownData.data(), _ownData.elms())) return del(), false;
    File m(_ownData.data(), UInt(_ownData.elms()));
    if (!loadHeader(m)) return false;
    _memory = _ownData.data();
    return true;
  }
  if (!loadHeader(f)) return false;
  // Inside a disk pak, entries are read later from the outer pak's file (the
  // data start then includes the entry's place in it).
  _pakName = f.pak() ? f.pak()->pakName() : name;
  return true;
}

Pak& Pak::operator=(const Str& name) {
  if (!load(name, null)) Exit(S + "Can't load pak \"" + name + "\"");
  return *this;
}

// --- lookups ---------------------------------------------------------------------------------

namespace {
struct PakTableView {
  const PakFile* t;
  CChar* name(Int i) const { return t[i].name; }
  Int    childrenOffset(Int i) const { return t[i].childrenOffset; }
  Int    childrenNum(Int i) const { return t[i].childrenNum; }
};
} // namespace

const PakFile* Pak::find(CChar* path, Bool include_removed) const {
  Str folded;
  if (HasDotParts(path)) path = (folded = NormalizePath(Str(path)))();
  Int i = PakFindIndex(path, _rootCount, PakTableView{_fileTable.data()});
  if (i < 0) return null;
  const PakFile& e = _fileTable[i];
  return (e.flags & PAK_FILE_REMOVED) && !include_removed ? null : &e;
}

Str Pak::fullName(const PakFile& file) const {
  Memc<CChar*> chain;
  chain.New() = file.name;
  for (Int p = file.parent; UInt(p) < UInt(files()); p = _fileTable[p].parent) chain.New() = _fileTable[p].name;
  I64 length = chain.elms() - 1;
  for (Int i = 0; i < chain.elms(); i++) length += Length(chain[i]);
  Str out(Str(), Int(length < INT_MAX ? length : INT_MAX)); // room for all of it: one allocation
  for (Int i = chain.elms() - 1; i >= 0; i--) {
    out += chain[i];
    if (i) out += u'\\';
  }
  return out;
}

Str Pak::fullName(Int i) const { return UInt(i) < UInt(files()) ? fullName(_fileTable[i]) : Str(); }

// --- writing the header ----------------------------------------------------------------------

Bool Pak::saveHeader(File& f) const {
  Byte head[5] = {PAK_TAG[0], PAK_TAG[1], PAK_TAG[2], PAK_CURRENT, 2}; // version 2 as a one-byte cmpUIntV
  Int  l = _nameTable.elms(), n = files();
  Bool ok = f.put(head, 5) && f.put(&_rootCount, 4) && f.put(&l, 4) && f.put(_nameTable.data(), l * 2) &&
            f.put(&n, 4);
  Int        per = RECORDS_STEP / REC_V2;
  Mems<Byte> buf;
  buf.setNum((n < per ? n : per) * REC_V2);
  for (Int i = 0; ok && i < n;) {
    Int c = n - i < per ? n - i : per;
    for (Int k = 0; k < c; k++, i++) {
      const PakFile& e = _fileTable[i];
      Byte*          r = buf.data() + k * REC_V2;
      r[0] = e.flags;
      r[1] = r[2] = r[3] = 0;
      StoreUnaligned<UInt>(r + 4, UInt(e.name - _nameTable.data()));
      StoreUnaligned<Int>(r + 8, e.parent);
      StoreUnaligned<Int>(r + 12, e.childrenOffset);
      StoreUnaligned<Int>(r + 16, e.childrenNum);
      StoreUnaligned<I64>(r + 20, e.dataOffset);
      StoreUnaligned<UInt>(r + 28, e.dataSize);
      StoreUnaligned<UInt>(r + 32, e.dataSizeStored);
      StoreUnaligned<UInt>(r + 36, e.dataCrc32);
      WrTime(r + 40, e.modifyTime);
    }
    ok = f.put(buf.data(), c * REC_V2);
  }
  return ok;
}
} // namespace MV
