// File: the engine's one byte stream. The bytes live in a disk file (read or
// written through one 512 KiB buffer), in memory owned by the caller, or in
// growable block memory owned by the File; every byte can pass through a
// Secure cipher, which is always told the byte's absolute place (offset plus
// position). Positions and sizes are 64-bit.
//
// The value codings (variable-length integers, quantised floats, directions
// and strings) are members too; their bodies live in file_codings.cpp and
// file_str.cpp.
#pragma once
#include <cstring>
#include <type_traits>

#include "base/memb.h"
#include "base/str.h"
#include "base/types.h"

namespace MV {
struct Secure;
struct Pak;
struct PakFile;
struct PakSet;
struct Vec;

enum FILE_TYPE : Byte {
  FILE_NONE, // every read yields nothing, every write fails
  FILE_STD,  // a disk file
  FILE_MEM,  // read-only memory of the caller
  FILE_MEMB, // growable block memory owned by the File
};

constexpr Int FILE_BUF_SIZE    = 524288; // the disk buffer
constexpr Int FILE_DIRECT_READ = 262144; // reads from this size on bypass the drained buffer

struct File {
  File() = default;
  File(CPtr data, UInt size, Secure* cipher = null) { readMem(data, size, cipher); }
  // As read(name, cipher): ends the program when the name cannot be opened.
  explicit File(const Str& name, Secure* cipher = null) { read(name, cipher); }
  // As read(name, pak) and read(pak, file) (file_pak.cpp).
  File(const Str& name, const Pak& pak);
  File(const Pak& pak, const PakFile& file);
  ~File() { del(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Exchanges the whole records (the engine's way of moving a File).
  File& swap(File& other);

  // --- opening and closing; each opening releases what the File held first ---
  File& readMem(CPtr data, UInt size, Secure* cipher = null); // not copied: the caller keeps it alive
  // Empty block memory of block_elms bytes per block (rounded up to a power of two).
  File& writeMem(UInt block_elms = 65536, Secure* cipher = null);
  // Block memory only: empties the data, keeping the cipher and the block size.
  File& reset();

  // Disk files. readStd retries a relative name under DataPath(). The Try forms
  // return false and leave a FILE_NONE File; the plain forms end the program.
  Bool  readStdTry(const Str& name, Secure* cipher = null);
  File& readStd(const Str& name, Secure* cipher = null);
  Bool  writeTry(const Str& name, Secure* cipher = null);  // created or truncated
  File& write(const Str& name, Secure* cipher = null);
  Bool  appendTry(const Str& name, Secure* cipher = null); // opened or created, written at its end
  File& append(const Str& name, Secure* cipher = null);
  // Opening a name for reading: the mounted paks (Paks) first, and only a
  // name that no mounted pak holds from the disk. The cipher applies to a
  // disk file; a pak entry is read with its pak's cipher.
  Bool  readTry(const Str& name, Secure* cipher = null);
  File& read(const Str& name, Secure* cipher = null);

  // --- pak entries (file_pak.cpp) ---
  // A removed marker fails. Successive entries of one disk pak reuse the
  // open handle; a compressed entry is inflated whole into block memory.
  Bool  readTry(const Pak& pak, const PakFile& file);
  File& read(const Pak& pak, const PakFile& file); // "Can't open 'entry name'"
  Bool  readTry(const Str& name, const Pak& pak);    // Pak::find without removed markers
  File& read(const Str& name, const Pak& pak);
  // Looked up under the set's lock, opened after it is released.
  Bool  readTry(const Str& name, PakSet& paks);
  File& read(const Str& name, PakSet& paks);
  // The stored bytes of an entry, still compressed when compressed (for
  // rewriting paks).
  Bool  _readStoredTry(const Pak& pak, const PakFile& file);
  // The pak whose stored entry this File reads, else null (also for an inflated entry).
  const Pak* pak() const { return _pak; }

  // Writes out the bytes waiting in the disk buffer; true when the system took them all.
  Bool  flush();
  // Releases everything (a failed final write is not reported: use close).
  File& del();
  // The checked form of del: true when every write and flush since the File
  // was opened succeeded and the handle closed cleanly. Savers end with it.
  Bool  close();

  FILE_TYPE type() const { return FILE_TYPE(_type); }
  Secure*   cipher() const { return _cipher; }
  // False once a write or flush of this File has fallen short since it was opened.
  Bool      writeOK() const { return !_writeFailed; }

  // --- position and size ---
  I64  pos() const { return _position; }
  I64  size() const { return _fileSize; }
  I64  left() const { return _fileSize - _position; }
  Bool end() const { return _position >= _fileSize; }
  // A negative p fails and changes nothing. Memory Files accept places past
  // the end; a FILE_NONE File fails but still moves.
  Bool pos(I64 p);
  Bool skip(I64 n) { return pos(_position + n); }
  // A window over the next n bytes (cut to what is left): the File then
  // starts at the current place, at position 0, with size n. unlimit with the
  // same two values restores the full view, positioned after what was
  // consumed inside the window.
  void limit(I64& saved_size, I64& saved_pos, I64 n);
  void unlimit(I64& saved_size, I64& saved_pos);

  // --- bytes ---
  // Up to n bytes at the position; the rest of the n destination bytes are
  // zeroed. 0 and nothing touched for a null dest or n <= 0.
  Int  getReturnSize(Ptr dest, Int n) {
    if (_bufGet(dest, n)) return n;
    return _getReturnSize(dest, n);
  }
  // True when exactly n bytes were read (true for n 0).
  Bool get(Ptr dest, Int n) {
    if (_bufGet(dest, n)) return true;
    return n == 0 || (dest && _getReturnSize(dest, n) == n);
  }
  // A null src writes n zero bytes; true when all n were written.
  Bool put(CPtr src, Int n) {
    if (_bufPut(src, n)) return true;
    return _put(src, n);
  }

  // Past the end the missing bytes read as 0, never as stray stack bytes.
  Byte   getByte() { Byte v = 0; get(&v, 1); return v; }
  Bool   getBool() { return getByte() != 0; }
  UShort getUShort() { UShort v = 0; get(&v, 2); return v; }
  Int    getInt() { Int v = 0; get(&v, 4); return v; }
  UInt   getUInt() { UInt v = 0; get(&v, 4); return v; }
  Flt    getFlt() { Flt v = 0; get(&v, 4); return v; }
  File&  putByte(Byte v) { put(&v, 1); return *this; }
  File&  putBool(Bool v) { return putByte(v ? 1 : 0); }
  File&  putUShort(UShort v) { put(&v, 2); return *this; }
  File&  putInt(Int v) { put(&v, 4); return *this; }
  File&  putUInt(UInt v) { put(&v, 4); return *this; }
  File&  putFlt(Flt v) { put(&v, 4); return *this; }

  // Raw bytes of any plain record (the host is little-endian, as the formats).
  template <typename T> static constexpr Bool IsRaw = std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>;
  template <typename T> requires IsRaw<T> File& operator<<(const T& v) { put(&v, Int(sizeof(T))); return *this; }
  template <typename T> requires IsRaw<T> File& operator>>(T& v) { get(&v, Int(sizeof(T))); return *this; }
  template <typename T> requires IsRaw<T> T get() { T v{}; get(&v, Int(sizeof(T))); return v; }

  // --- in place, for decoders ---
  // The next n bytes where they lie in one piece, already deciphered (caller
  // memory, one block, the read buffer), consumed; null with nothing
  // consumed otherwise.
  const Byte* takeInPlace(Int n) {
    const Byte* p = n > 0 ? _peek(n) : null;
    if (p) _consume(n);
    return p;
  }

  // Room for the next n bytes to write where they lie, in at most `max`
  // pieces (block memory without a cipher; blocks are added as a write would
  // add them): the number of pieces, 0 when the bytes cannot be had so. They
  // count as written after putInPlace(n); after dropInPlace(n) the File is
  // as before, except that bytes of the room inside it may have changed.
  Int  roomInPlace(Int n, Byte** pieces, Int* sizes, Int max);
  Int  piecesInPlace(Int n) const; // the pieces roomInPlace gives, 0 when it gives none
  void putInPlace(Int n);
  void dropInPlace(Int n);

  // --- whole-stream operations ---
  // Copies max_size bytes (all that is left when negative) from the position
  // into dest through the caller's buffer (buf with buf_size > 0) or one of
  // buf_size bytes, or of up to 2 MiB when buf_size <= 0.
  Bool copy(File& dest, Int buf_size = 0, Ptr buf = null, I64 max_size = -1, Bool flush = false);
  // Same size and bytes; both are rewound to 0 first.
  Bool equal(File& other, Int buf_size = 0, Ptr buf = null);
  // CRC-32 of the bytes from the position to the end; leaves the File at its end.
  UInt crc32();

  // --- value codings (file_codings.cpp) ---
  File& cmpUIntV(UInt v);
  File& cmpIntV(Int v);
  File& decUIntV(UInt& v);
  File& decIntV(Int& v);
  UInt  decUIntV() { UInt v; decUIntV(v); return v; }
  Int   decIntV() { Int v; decIntV(v); return v; }
  // decUIntV that tells whether every byte of the value was there (no
  // zeros read past the end), for readers that refuse a cut-short file.
  Bool  getUIntV(UInt& v);

  File& cmpFlt3cm(const Flt& x);
  File& cmpSatFlt1(const Flt& x);
  File& cmpSatFlt2(const Flt& x);
  File& cmpAngle1(const Flt& a);
  File& cmpAngle2(const Flt& a);
  File& decFlt3cm(Flt& x);
  File& decSatFlt1(Flt& x);
  File& decSatFlt2(Flt& x);
  File& decAngle1(Flt& a);
  File& decAngle2(Flt& a);
  Flt   decFlt3cm() { Flt x; decFlt3cm(x); return x; }
  Flt   decSatFlt1() { Flt x; decSatFlt1(x); return x; }
  Flt   decSatFlt2() { Flt x; decSatFlt2(x); return x; }
  Flt   decAngle1() { Flt a; decAngle1(a); return a; }
  Flt   decAngle2() { Flt a; decAngle2(a); return a; }

  File& cmpDir2(const Vec& v);
  File& cmpDir3(const Vec& v);
  File& decDir2(Vec& v);
  File& decDir3(Vec& v);
  Vec   decDir2();
  Vec   decDir3();

  // --- strings (file_str.cpp): an Int count with bit 31 for the UTF-16 form,
  // then the characters without a terminator ---
  File& putStr(CChar8* t);
  File& putStr(CChar* t);
  File& getStr(Str8& s);
  File& getStr(Str& s);
  Str   getStr();
  // The old form (count, then count + 1 characters with the terminator); read only.
  File& _getStr8(Str8& s);
  File& _getStr(Str& s);

 private:
  Byte       _type = FILE_NONE;
  Bool       _writing = false;   // FILE_STD opened by write or append
  I64        _offset = 0;        // where the File's data starts in the disk file or memory
  I64        _position = 0;      // relative to _offset
  I64        _fileSize = 0;
  const Pak* _pak = null;        // the pak whose entry this File reads
  Secure*    _cipher = null;
  Memb<Byte> _blocks{32};        // FILE_MEMB data
  Ptr        _buffer = null;     // FILE_STD: the disk buffer; FILE_MEM: the caller's data
  Int        _bufferFill = 0;    // reading: bytes not yet consumed; writing: bytes waiting
  Int        _bufferPos = 0;     // reading: index of the next unconsumed byte
  Int        _bufferSize = 0;    // FILE_STD: the disk buffer's size (FILE_BUF_SIZE for writing)
  Int        _handle = -1;
  Bool       _writeFailed = false;

  friend struct Pak;
  friend struct FileText;
  [[noreturn]] static void _cantOpen(const Str& name); // "Can't open 'name'"

  Int  _cipherOffset() const { return Int(UInt(U64(_offset + _position))); }
  Bool _openPak(const Pak& pak, const PakFile& file, Bool decompress);
  // readTry(name, paks), telling whether the set held the name and whether
  // the entry was stored compressed.
  Bool _readTryPaks(const Str& name, PakSet& paks, Bool& found, Bool* compressed);
  // readTry(name, cipher), also telling whether the opened entry was stored compressed.
  Bool _readTry(const Str& name, Secure* cipher, Bool* compressed);
  Bool _openStd(const Str& name, Int access, Secure* cipher);
  Bool _openRead(const Str& name, Secure* cipher); // readStdTry: the first bytes read at once
  Int  _getReturnSize(Ptr dest, Int n);
  Int  _getStd(Byte* dest, Int n);
  Bool _put(CPtr src, Int n);
  Bool _putStd(CPtr src, Int n);
  Bool _putMemb(CPtr src, Int n);
  Bool _growMemb(I64 start, I64 stop);
  void _zeroMemb(I64 from, I64 to);
  Bool _writeHandle(CPtr data, Int n);
  // n readable bytes at the position in one piece, already deciphered; null
  // when they are not at hand (the codings then read byte by byte).
  const Byte* _peek(Int n) const;
  void _consume(Int n); // after reading n bytes through _peek
  // The readable bytes at the position that lie in one piece, already
  // deciphered, and their count n; null (n 0) when none are at hand.
  const Byte* _peekRun(Int& n) const;

  // The common cases inline: bytes waiting in the read buffer, plain caller
  // memory, and room left in the write buffer.
  Bool _bufGet(Ptr dest, Int n) {
    if (n <= 0 || _position + n > _fileSize || !dest) return false;
    switch (_type) {
      case FILE_STD:
        if (_writing || n > _bufferFill) return false;
        std::memcpy(dest, static_cast<Byte*>(_buffer) + _bufferPos, size_t(n));
        _bufferPos += n;
        _bufferFill -= n;
        break;
      case FILE_MEM:
        if (_cipher) return false;
        std::memcpy(dest, static_cast<Byte*>(_buffer) + _offset + _position, size_t(n));
        break;
      case FILE_MEMB: {
        I64 at = _offset + _position;
        if (_cipher || (UInt(at) & (_blocks.blockElms() - 1)) + UInt(n) > _blocks.blockElms()) return false;
        std::memcpy(dest, &_blocks[Int(at)], size_t(n));
      } break;
      default: return false;
    }
    _position += n;
    return true;
  }
  Bool _bufPut(CPtr src, Int n) {
    if (_cipher || !src || n <= 0) return false;
    if (_type == FILE_STD) {
      if (!_writing || n >= FILE_BUF_SIZE - _bufferFill) return false;
      std::memcpy(static_cast<Byte*>(_buffer) + _bufferFill, src, size_t(n));
      _bufferFill += n;
    } else if (_type == FILE_MEMB) {
      I64 at = _offset + _position;
      if (at + n > _blocks.elms() || (UInt(at) & (_blocks.blockElms() - 1)) + UInt(n) > _blocks.blockElms())
        return false;
      std::memcpy(&_blocks[Int(at)], src, size_t(n));
    } else {
      return false;
    }
    _position += n;
    if (_position > _fileSize) _fileSize = _position;
    return true;
  }
};

// Any number of bytes, in pieces of at most 1 GiB (a File call moves at most
// an Int); writing stops at the first piece that fails.
Bool PutAll(File& f, CPtr data, UIntPtr size);
Bool GetAll(File& f, Ptr data, UIntPtr size);
} // namespace MV
