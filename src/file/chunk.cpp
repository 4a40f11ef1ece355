/*
 * Stores data as a tagged list of named, versioned chunks that a reader can step through without
 * knowing their contents. The writer puts a zero size before each payload and fills it in when the
 * chunk ends, so the file must allow seeking back. The reader limits the file to one payload per
 * call.
 */
#include "file/chunk.h"

#include "base/bytes.h"
#include "file/file.h"

namespace MV {
static const Byte CHUNK_TAG[4] = {'C', 'H', 'N', 'K'};

// --- writing ---

ChunkWriter::~ChunkWriter() {
  endChunk();
  _file = null;
}

void ChunkWriter::beginChunkList(File& f) {
  endChunkList();
  _file = &f;
  f.put(CHUNK_TAG, 4);
}

void ChunkWriter::resume(File& f) {
  endChunk();
  _file = &f;
  // Only a file at position 0 gets the tag; elsewhere chunks continue the list.
  if (!f.pos()) f.put(CHUNK_TAG, 4);
}

File* ChunkWriter::beginChunk(const Str& name, UInt ver) {
  if (!_file) return null;
  endChunk();
  _file->putByte(1).putStr(name()).putUInt(ver);
  _sizePos = _file->pos();
  _file->putUInt(0);
  return _file;
}

Bool ChunkWriter::endChunk() {
  if (!_file) return true;
  if (_sizePos) {
    // With the size field at 10 and the end at 19, the payload is 19 - 10 - 4 = 5 bytes.
    I64  end = _file->pos(), size = end - _sizePos - 4;
    Bool ok = size >= 0 && size <= I64(0xFFFFFFFFu) && _file->pos(_sizePos);
    UInt field = UInt(size);
    ok = ok && _file->put(&field, 4);
    ok = _file->pos(end) && ok;
    _sizePos = 0;
    if (!ok) return false;
  }
  return _file->writeOK();
}

Bool ChunkWriter::endChunkList() {
  if (!_file) return true;
  Bool ok = endChunk();
  Byte end = 0;
  ok = _file->put(&end, 1) && ok;
  _file = null;
  return ok;
}

// --- reading ---

Bool ChunkReader::read(File& f) {
  if (_file && _inChunk) _file->unlimit(_savedSize, _savedPos);
  _file = null;
  _inChunk = false;
  _version = 0;
  _chunkName.del();
  Byte tag[4];
  if (!f.get(tag, 4) || !EqualMem(tag, CHUNK_TAG, 4)) return false;
  _file = &f;
  _next = f.pos();
  return true;
}

File* ChunkReader::operator()() {
  if (!_file) return null;
  File& f = *_file;
  if (_inChunk) {
    f.unlimit(_savedSize, _savedPos);
    _inChunk = false;
  }
  // 00, a missing byte or anything else ends the list.
  if (!f.pos(_next) || f.getByte() != 1) {
    _file = null;
    return null;
  }
  f.getStr(_chunkName);
  _version = f.getUInt();
  UInt size = f.getUInt();
  _size = size;
  // Lets the next call skip payload bytes the caller left unread.
  _next = f.pos() + size;
  f.limit(_savedSize, _savedPos, size);
  _inChunk = true;
  return &f;
}
} // namespace MV
