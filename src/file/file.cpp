#include "file/file.h"

#include <climits>
#include <new>

#include "base/exit.h"
#include "base/mlt.h"
#include "base/bytes.h"
#include "base/crc32.h"
#include "base/memory.h"
#include "base/reorder.h"
#include "base/secure.h"
#include "file/data_path.h"
#include "file/fs_sys.h"
#include "platform/file_handle.h"

namespace MV {
static Int MinInt(I64 a, I64 b) { return Int(a < b ? a : b); }

File& File::swap(File& other) {
  // The record holds no pointer into itself, so its bytes can change places.
  Swap(static_cast<void*>(this), static_cast<void*>(&other), sizeof(File));
  return *this;
}

// --- opening and closing ---------------------------------------------------------------

File& File::del() {
  if (_type == FILE_STD) {
    flush();
    if (_handle >= 0) Platform::FileClose(_handle);
    Free(_buffer);
  }
  _blocks.del();
  _type = FILE_NONE;
  _writing = false;
  _offset = _position = _fileSize = 0;
  _pak = null;
  _cipher = null;
  _buffer = null;
  _bufferFill = _bufferPos = _bufferSize = 0;
  _handle = -1;
  _writeFailed = false;
  return *this;
}

Bool File::close() {
  Bool ok = flush() && !_writeFailed;
  if (_type == FILE_STD && _handle >= 0) {
    if (!Platform::FileClose(_handle) && _writing) ok = false;
    _handle = -1;
  }
  del();
  return ok;
}

File& File::readMem(CPtr data, UInt size, Secure* cipher) {
  del();
  _type = FILE_MEM;
  _buffer = const_cast<Ptr>(data);
  _fileSize = data ? size : 0;
  _cipher = cipher;
  return *this;
}

File& File::writeMem(UInt block_elms, Secure* cipher) {
  del();
  // The block size is fixed at construction of the block array.
  _blocks.~Memb<Byte>();
  new (&_blocks) Memb<Byte>(block_elms);
  _type = FILE_MEMB;
  _cipher = cipher;
  return *this;
}

File& File::reset() {
  if (_type == FILE_MEMB) {
    _blocks.del();
    _offset = _position = _fileSize = 0;
  }
  return *this;
}

Bool File::_openStd(const Str& name, Int access, Secure* cipher) {
  del();
  if (!name.is()) return false;
  Platform::FileAccess mode = Platform::FileAccess(access);
  // The length comes with the opening (one look at the file, not two).
  I64 length = 0;
  Int fd = Platform::FileOpen(SysView(name), mode, length);
  if (fd < 0 && mode == Platform::FILE_ACCESS_READ && *DataPath() && !FullSysPath(name))
    fd = Platform::FileOpen(SysView(Str(DataPath()) + name), mode, length);
  if (fd < 0) return false;
  if (mode == Platform::FILE_ACCESS_APPEND && Platform::FileSeek(fd, length) != length) {
    Platform::FileClose(fd);
    return false;
  }
  _type = FILE_STD;
  _writing = mode != Platform::FILE_ACCESS_READ;
  _handle = fd;
  // Reading never holds more than the file: a small file takes a small block
  // from the heap instead of mapping the whole disk buffer at every open.
  _bufferSize = _writing || length >= FILE_BUF_SIZE ? FILE_BUF_SIZE : length < 4096 ? 4096 : Int(length);
  _buffer = Alloc(UIntPtr(_bufferSize));
  _cipher = cipher;
  _fileSize = length;
  _position = mode == Platform::FILE_ACCESS_APPEND ? length : 0;
  return true;
}

// A file opened for reading brings its first bytes with it: one read at
// the opening fills the buffer, and a file shorter than that buffer is known
// whole without a separate look at its length. A longer one gets the buffer
// its length calls for at the next refill.
constexpr Int FILE_FIRST_READ = 65536;

Bool File::_openRead(const Str& name, Secure* cipher) {
  del();
  if (!name.is()) return false;
  // The name, then (a relative one) under the data path; a folder is not a file.
  Ptr buffer = null;
  I64 got = 0, length = 0;
  Int fd = -1;
  for (Int at = 0; at < 2 && fd < 0; at++) {
    if (at && (!*DataPath() || FullSysPath(name))) break;
    fd = Platform::FileOpenReading(at ? SysView(Str(DataPath()) + name) : SysView(name));
    if (fd < 0) continue;
    if (!buffer) buffer = Alloc(FILE_FIRST_READ); // only once there is a file to read
    if (!Platform::FileReadFirst(fd, buffer, FILE_FIRST_READ, got, length)) {
      Platform::FileClose(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    Free(buffer);
    return false;
  }
  _type = FILE_STD;
  _handle = fd;
  _buffer = buffer;
  _bufferSize = FILE_FIRST_READ;
  _cipher = cipher;
  _fileSize = length;
  // The bytes read count only up to the length (a file cut short between
  // the read and the look at its length).
  _bufferFill = Int(got < length ? got : length);
  if (_cipher && _bufferFill) _cipher->unsecure(_buffer, _buffer, UInt(_bufferFill), _cipherOffset());
  return true;
}

Bool File::readStdTry(const Str& name, Secure* cipher) { return _openRead(name, cipher); }
Bool File::writeTry(const Str& name, Secure* cipher) { return _openStd(name, Platform::FILE_ACCESS_WRITE, cipher); }
Bool File::appendTry(const Str& name, Secure* cipher) { return _openStd(name, Platform::FILE_ACCESS_APPEND, cipher); }

void File::_cantOpen(const Str& name) {
  Exit(MLT(S + "Can't open '" + name + "'", LANG_POLISH, S + u"Nie można otworzyć '" + name + "'"));
}

File& File::readStd(const Str& name, Secure* cipher) {
  if (!readStdTry(name, cipher)) _cantOpen(name);
  return *this;
}
File& File::read(const Str& name, Secure* cipher) {
  if (!readTry(name, cipher)) _cantOpen(name);
  return *this;
}
File& File::write(const Str& name, Secure* cipher) {
  if (!writeTry(name, cipher))
    Exit(MLT(S + "Can't create '" + name + "'", LANG_POLISH, S + u"Nie można utworzyć '" + name + "'"));
  return *this;
}
File& File::append(const Str& name, Secure* cipher) {
  if (!appendTry(name, cipher))
    Exit(MLT(S + "Can't append '" + name + "'", LANG_POLISH, S + u"Nie można nadpisać '" + name + "'"));
  return *this;
}

// --- position ----------------------------------------------------------------------------

Bool File::pos(I64 p) {
  if (p < 0) return false;
  if (p == _position) return true;
  I64 delta = p - _position;
  _position = p;
  switch (_type) {
    case FILE_STD:
      if (!_writing) {
        if ((delta > 0 && delta <= _bufferFill) || (delta < 0 && -delta <= _bufferPos)) {
          _bufferPos += Int(delta);
          _bufferFill -= Int(delta);
          return true;
        }
        _bufferPos = _bufferFill = 0;
      } else {
        flush();
      }
      return Platform::FileSeek(_handle, _offset + p) == _offset + p;
    case FILE_MEM:
    case FILE_MEMB: return true;
    default: return false;
  }
}

void File::limit(I64& saved_size, I64& saved_pos, I64 n) {
  I64 rest = _fileSize - _position;
  if (n > rest) n = rest;
  if (n < 0) n = 0;
  saved_size = _fileSize;
  saved_pos = _position;
  _offset += _position;
  _position = 0;
  _fileSize = n;
}

void File::unlimit(I64& saved_size, I64& saved_pos) {
  _offset -= saved_pos;
  _position += saved_pos;
  _fileSize = saved_size;
}

// --- reading -----------------------------------------------------------------------------

Int File::_getStd(Byte* dest, Int n) {
  Int done = 0;
  while (done < n) {
    if (_bufferFill > 0) {
      Int c = _bufferFill < n - done ? _bufferFill : n - done;
      std::memcpy(dest + done, static_cast<Byte*>(_buffer) + _bufferPos, size_t(c));
      _bufferPos += c;
      _bufferFill -= c;
      _position += c;
      done += c;
      continue;
    }
    Int want = n - done;
    if (want >= FILE_DIRECT_READ) {
      I64 r = Platform::FileRead(_handle, dest + done, want);
      if (r <= 0) break;
      if (_cipher) _cipher->unsecure(dest + done, dest + done, UInt(r), _cipherOffset());
      _position += r;
      done += Int(r);
      _bufferPos = 0; // the buffer no longer holds the bytes just behind the position
      continue;
    }
    // The buffer of the first read grows to what the file's length calls for.
    Int size = _fileSize >= FILE_BUF_SIZE ? FILE_BUF_SIZE : Int(_fileSize);
    if (_bufferSize < size) {
      Free(_buffer);
      _buffer = Alloc(UIntPtr(size));
      _bufferSize = size;
    }
    I64 r = Platform::FileRead(_handle, _buffer, MinInt(_bufferSize, _fileSize - _position));
    if (r <= 0) break;
    if (_cipher) _cipher->unsecure(_buffer, _buffer, UInt(r), _cipherOffset());
    _bufferPos = 0;
    _bufferFill = Int(r);
  }
  return done;
}

Int File::_getReturnSize(Ptr dest, Int n) {
  if (!dest || n <= 0) return 0;
  Byte* d = static_cast<Byte*>(dest);
  I64   rest = _fileSize - _position;
  Int   want = rest <= 0 ? 0 : MinInt(n, rest), done = 0;
  if (want > 0) switch (_type) {
      case FILE_STD:
        if (!_writing) done = _getStd(d, want);
        break;
      case FILE_MEM: {
        const Byte* src = static_cast<const Byte*>(_buffer) + _offset + _position;
        if (_cipher) _cipher->unsecure(d, src, UInt(want), _cipherOffset());
        else std::memcpy(d, src, size_t(want));
        _position += want;
        done = want;
      } break;
      case FILE_MEMB: {
        UInt block = _blocks.blockElms();
        while (done < want) {
          I64 at = _offset + _position;
          Int run = Int(block - (UInt(at) & (block - 1)));
          Int c = run < want - done ? run : want - done;
          CPtr src = &_blocks[Int(at)];
          if (_cipher) _cipher->unsecure(d + done, src, UInt(c), _cipherOffset());
          else std::memcpy(d + done, src, size_t(c));
          _position += c;
          done += c;
        }
      } break;
    }
  if (done < n) std::memset(d + done, 0, size_t(n - done));
  return done;
}

const Byte* File::_peek(Int n) const {
  if (_position + n > _fileSize) return null;
  if (_type == FILE_STD) return !_writing && _bufferFill >= n ? static_cast<const Byte*>(_buffer) + _bufferPos : null;
  if (_type == FILE_MEM && !_cipher) return static_cast<const Byte*>(_buffer) + _offset + _position;
  if (_type == FILE_MEMB && !_cipher) {
    I64 at = _offset + _position;
    if ((UInt(at) & (_blocks.blockElms() - 1)) + UInt(n) <= _blocks.blockElms()) return &_blocks[Int(at)];
  }
  return null;
}

const Byte* File::_peekRun(Int& n) const {
  n = 0;
  I64         left = _fileSize - _position, avail;
  const Byte* p;
  if (left <= 0) return null;
  switch (_type) {
    case FILE_STD:
      if (_writing || _bufferFill <= 0) return null;
      p = static_cast<const Byte*>(_buffer) + _bufferPos;
      avail = _bufferFill;
      break;
    case FILE_MEM:
      if (_cipher) return null;
      p = static_cast<const Byte*>(_buffer) + _offset + _position;
      avail = left;
      break;
    case FILE_MEMB: {
      if (_cipher) return null;
      I64 at = _offset + _position;
      p = &_blocks[Int(at)];
      avail = _blocks.blockElms() - (UInt(at) & (_blocks.blockElms() - 1));
    } break;
    default: return null;
  }
  if (avail > left) avail = left;
  n = avail > INT_MAX ? INT_MAX : Int(avail);
  return p;
}

void File::_consume(Int n) {
  if (_type == FILE_STD) {
    _bufferPos += n;
    _bufferFill -= n;
  }
  _position += n;
}

// --- writing -----------------------------------------------------------------------------

// Called with the position already past the n bytes. A short write puts the
// handle back where the File's accounting says it is, so later writes land
// in their places.
Bool File::_writeHandle(CPtr data, Int n) {
  if (Platform::FileWrite(_handle, data, n)) return true;
  _writeFailed = true;
  Platform::FileSeek(_handle, _offset + _position);
  return false;
}

Bool File::flush() {
  if (_type != FILE_STD || !_writing || !_bufferFill) return true;
  Int n = _bufferFill;
  _bufferFill = 0;
  return _writeHandle(_buffer, n);
}

Bool File::_putStd(CPtr src, Int n) {
  const Byte* s = static_cast<const Byte*>(src);
  Bool direct = src && !_cipher;
  while (n > 0) {
    if (direct && !_bufferFill && n >= FILE_BUF_SIZE) {
      _position += n;
      return _writeHandle(s, n);
    }
    Int  c = FILE_BUF_SIZE - _bufferFill < n ? FILE_BUF_SIZE - _bufferFill : n;
    Byte* d = static_cast<Byte*>(_buffer) + _bufferFill;
    if (_cipher) _cipher->secure(d, s, UInt(c), _cipherOffset()); // a null source gives enciphered zeros
    else if (s) std::memcpy(d, s, size_t(c));
    else std::memset(d, 0, size_t(c));
    _bufferFill += c;
    _position += c;
    if (s) s += c;
    n -= c;
    if (_bufferFill == FILE_BUF_SIZE && !flush()) return false;
  }
  return true;
}

// Block memory bytes [from, to) zeroed.
void File::_zeroMemb(I64 from, I64 to) {
  UInt block = _blocks.blockElms();
  while (from < to) {
    Int c = Int(block - (UInt(from) & (block - 1)));
    if (c > to - from) c = Int(to - from);
    std::memset(&_blocks[Int(from)], 0, size_t(c));
    from += c;
  }
}

// Blocks for bytes [start, stop) of block memory; false when that is beyond
// what it can hold.
Bool File::_growMemb(I64 start, I64 stop) {
  if (stop > INT_MAX) return false;
  UInt block = _blocks.blockElms();
  Int  had = _blocks.elms();
  if (stop > had) {
    // Whole blocks at a time, so that small appends find room inline. The
    // new bytes that the write does not cover are zeroed: a gap before it
    // must not carry stale heap bytes into files built in memory.
    I64 grow = (stop + block - 1) & ~I64(block - 1);
    _blocks.setNum(Int(grow < INT_MAX ? grow : INT_MAX));
    _zeroMemb(had, start);
    _zeroMemb(stop, _blocks.elms());
  }
  return true;
}

Bool File::_putMemb(CPtr src, Int n) {
  I64 start = _offset + _position, stop = start + n;
  if (!_growMemb(start, stop)) {
    _writeFailed = true;
    return false;
  }
  UInt        block = _blocks.blockElms();
  const Byte* s = static_cast<const Byte*>(src);
  while (n > 0) {
    I64  at = _offset + _position;
    Int  run = Int(block - (UInt(at) & (block - 1)));
    Int  c = run < n ? run : n;
    Ptr  d = &_blocks[Int(at)];
    if (_cipher) _cipher->secure(d, s, UInt(c), _cipherOffset());
    else if (s) std::memcpy(d, s, size_t(c));
    else std::memset(d, 0, size_t(c));
    _position += c;
    if (s) s += c;
    n -= c;
  }
  return true;
}

Int File::piecesInPlace(Int n) const {
  if (_type != FILE_MEMB || _cipher || n <= 0) return 0;
  I64 block = _blocks.blockElms();
  return Int((((_offset + _position) & (block - 1)) + n + block - 1) / block);
}

Int File::roomInPlace(Int n, Byte** pieces, Int* sizes, Int max) {
  Int need = piecesInPlace(n);
  if (!need || need > max) return 0;
  I64  start = _offset + _position;
  UInt block = _blocks.blockElms();
  if (!_growMemb(start, start + n)) return 0;
  Int count = 0;
  for (I64 at = start, left = n; left > 0; count++) {
    Int c = Int(block - (UInt(at) & (block - 1)));
    if (c > left) c = Int(left);
    pieces[count] = &_blocks[Int(at)];
    sizes[count] = c;
    at += c;
    left -= c;
  }
  return count;
}

void File::putInPlace(Int n) {
  _position += n;
  if (_position > _fileSize) _fileSize = _position;
}

void File::dropInPlace(Int n) {
  // Block memory past the end holds zeros, as a later write into a gap expects.
  I64 start = _offset + (_position > _fileSize ? _position : _fileSize);
  _zeroMemb(start, _offset + _position + n);
}

Bool File::_put(CPtr src, Int n) {
  if (n == 0) return true;
  if (n < 0) return false;
  Bool ok = false;
  // Only kinds that took the bytes grow: a failed put into caller memory
  // must not extend the readable size past that memory.
  if ((_type == FILE_STD && _writing) || _type == FILE_MEMB) {
    ok = _type == FILE_STD ? _putStd(src, n) : _putMemb(src, n);
    if (_position > _fileSize) _fileSize = _position;
  }
  if (!ok) _writeFailed = true;
  return ok;
}

constexpr UIntPtr FILE_PIECE = UIntPtr(1) << 30;

Bool PutAll(File& f, CPtr data, UIntPtr size) {
  for (const Byte* d = static_cast<const Byte*>(data); size;) {
    Int c = Int(size < FILE_PIECE ? size : FILE_PIECE);
    if (!f.put(d, c)) return false;
    d += c;
    size -= UIntPtr(c);
  }
  return true;
}

Bool GetAll(File& f, Ptr data, UIntPtr size) {
  for (Byte* d = static_cast<Byte*>(data); size;) {
    Int c = Int(size < FILE_PIECE ? size : FILE_PIECE);
    if (!f.get(d, c)) return false;
    d += c;
    size -= UIntPtr(c);
  }
  return true;
}

// --- whole-stream operations ---------------------------------------------------------------

constexpr Int FILE_COPY_BUF = 2097152;

Bool File::copy(File& dest, Int buf_size, Ptr buf, I64 max_size, Bool flush) {
  I64 amount = max_size < 0 ? left() : max_size;
  if (amount > 0) {
    Ptr own = null;
    if (!buf || buf_size <= 0) {
      if (buf_size <= 0) buf_size = MinInt(amount, FILE_COPY_BUF);
      buf = own = Alloc(UIntPtr(buf_size));
    }
    Bool ok = true;
    while (amount > 0) {
      Int c = MinInt(amount, buf_size);
      if (!get(buf, c) || !dest.put(buf, c)) {
        ok = false;
        break;
      }
      amount -= c;
    }
    Free(own);
    if (!ok) return false;
  }
  return !flush || dest.flush();
}

Bool File::equal(File& other, Int buf_size, Ptr buf) {
  if (size() != other.size()) return false;
  Ptr own = null;
  if (!buf || buf_size <= 1) {
    if (buf_size <= 1) buf_size = MinInt(size() * 2, FILE_COPY_BUF);
    buf = own = Alloc(UIntPtr(buf_size > 0 ? buf_size : 0));
  }
  pos(0);
  other.pos(0);
  Int   half = buf_size / 2;
  Byte* a = static_cast<Byte*>(buf);
  Bool  same = true;
  while (!end()) {
    Int c = MinInt(left(), half);
    if (c <= 0 || !get(a, c) || !other.get(a + half, c) || !EqualMem(a, a + half, UIntPtr(c))) {
      same = false;
      break;
    }
  }
  Free(own);
  return same;
}

UInt File::crc32() {
  constexpr Int STEP = 65536;
  Ptr   buf = Alloc(STEP);
  CRC32 crc;
  while (left() > 0) {
    Int c = MinInt(left(), STEP), r = getReturnSize(buf, c);
    crc.update(buf, r);
    if (r < c) break; // the source ran dry before its announced end
  }
  Free(buf);
  return crc();
}
} // namespace MV
