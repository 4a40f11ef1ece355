// The decoder of a chunked body: chunk-size lines in hexadecimal, the chunks'
// bytes, the line end after each, and the zero chunk that ends the body
// (trailers after it are ignored).
#pragma once
#include "base/memb.h"

namespace MV {
struct HttpChunks {
  enum STATE : Byte {
    SIZE_LINE, // reading a chunk-size line
    DATA,      // reading a chunk's bytes
    DATA_END,  // skipping the line end after the bytes
    FINISHED,  // the zero chunk arrived
  };
  Byte state = SIZE_LINE;
  Int  remaining = 0; // the size of the current chunk, then its bytes still to come

  // Decodes n bytes: chunk data are appended to `out` and counted in
  // `done`. False, for good, for a size line without a leading hexadecimal
  // digit, a size or a body that would pass an Int. Hexadecimal digits count
  // only at the start of the line: a chunk extension (";name=value") is
  // skipped with the rest of the line.
  Bool feed(const Byte* data, Int n, Memb<Byte>& out, Int& done);

  Bool finished() const { return state == FINISHED; }

 private:
  Bool _digits = false;    // the size line had a digit
  Bool _extension = false; // the size line's number has ended
  Bool _failed = false;
};

// The blocks a chunked body collects in.
constexpr UInt HTTP_CHUNK_BLOCK = 65536;

// n bytes appended to a block array of bytes, block by block.
void AppendBytes(Memb<Byte>& out, const Byte* data, Int n);
} // namespace MV
