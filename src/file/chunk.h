// Chunk lists: named, versioned blocks in one File, so that readers skip what
// they do not know. Form: "CHNK", then per chunk the marker 01, the name
// (a File string), the version (UInt), the size (UInt) and the data, and a
// final 00.
#pragma once
#include "base/str.h"

namespace MV {
struct File;

struct ChunkWriter {
  ChunkWriter() = default;
  explicit ChunkWriter(File& f) { beginChunkList(f); }
  // Completes the open chunk; writes no end byte.
  ~ChunkWriter();
  ChunkWriter(const ChunkWriter&) = delete;
  ChunkWriter& operator=(const ChunkWriter&) = delete;

  // Ends a list that is open, then writes the tag at f's position.
  void  beginChunkList(File& f);
  // Completes the open chunk and attaches to f, writing the tag only when f
  // is at position 0 (so several writers can add chunks to one list).
  void  resume(File& f);
  // Completes the open chunk and starts another; the File to write its data
  // into, or null when no list is open.
  File* beginChunk(const Str& name, UInt ver);
  // Fills in the open chunk's size. True when the File has taken every write
  // so far (see File::writeOK).
  Bool  endChunk();
  // endChunk, the end byte, and detaching. The same result; a disk File still
  // holds its last buffer until File::close, which tells the final word.
  Bool  endChunkList();

 private:
  I64   _sizePos = 0; // the open chunk's size field; 0 when none
  File* _file = null;
};

struct ChunkReader {
  ChunkReader() = default;
  explicit ChunkReader(File& f) { read(f); }
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;

  // Checks the tag at f's position (4 bytes are read either way).
  Bool  read(File& f);
  // The next chunk as a window of the File (position 0 at its first data
  // byte, size() its size, cut where the File ends); null at the end of the
  // list. Whatever was read of the previous chunk, the walk goes on after it.
  File* operator()();
  const Str& name() const { return _chunkName; }
  UInt       ver() const { return _version; }
  // The chunk's size as its header declares it: more than the window holds
  // when the chunk runs past the end of the File.
  UInt       size() const { return _size; }

 private:
  UInt  _version = 0;
  UInt  _size = 0;
  I64   _next = 0;      // the next chunk header, in the File's full view
  I64   _savedSize = 0; // the full view to restore when the window is left
  I64   _savedPos = 0;
  Str   _chunkName;
  File* _file = null;
  Bool  _inChunk = false; // the File is narrowed to the current chunk
};
} // namespace MV
