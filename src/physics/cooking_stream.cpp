/*
 * Packs values into a growing memory block and unpacks them again, low byte first whatever the
 * machine's own order. Typed stores all end in storeBuffer, which alone grows the block; typed
 * reads all end in readBuffer, which alone advances and guards the end. No types are stored, so
 * reads must repeat the order and sizes of the writes.
 */
#include "physics/cooking_stream.h"

#include <cstring>

#include "base/exit.h"
#include "base/memory.h"

namespace MV {
namespace NX = Platform::PhysX;

MemoryWriteBuffer::~MemoryWriteBuffer() { Free(data); }

NX::NxStream& MemoryWriteBuffer::storeByte(NX::NxU8 b) { return storeBuffer(&b, 1); }
NX::NxStream& MemoryWriteBuffer::storeWord(NX::NxU16 w) {
  Byte b[2] = {Byte(w), Byte(w >> 8)};
  return storeBuffer(b, 2);
}
NX::NxStream& MemoryWriteBuffer::storeDword(NX::NxU32 d) {
  Byte b[4] = {Byte(d), Byte(d >> 8), Byte(d >> 16), Byte(d >> 24)};
  return storeBuffer(b, 4);
}
NX::NxStream& MemoryWriteBuffer::storeFloat(NX::NxReal f) {
  NX::NxU32 d;
  std::memcpy(&d, &f, 4);
  return storeDword(d);
}
NX::NxStream& MemoryWriteBuffer::storeDouble(double f) {
  U64 q;
  std::memcpy(&q, &f, 8);
  storeDword(NX::NxU32(q));
  return storeDword(NX::NxU32(q >> 32));
}

NX::NxStream& MemoryWriteBuffer::storeBuffer(const void* buffer, NX::NxU32 size) {
  if (!size) return *this;
  // Summed in 64 bits so that it cannot wrap. A first store of 4 bytes allocates 0 + 4 + 8192 =
  // 8196, which then serves until it is full.
  if (U64(currentSize) + size > maxSize) {
    U64 grown = U64(currentSize) + size + 8192;
    if (grown > 0x7FFFFFFF) Exit("MemoryWriteBuffer: out of memory");
    maxSize = UInt(grown);
    Ptr p = data;
    _Realloc(p, maxSize, currentSize);
    data = static_cast<Byte*>(p);
  }
  std::memcpy(data + currentSize, buffer, size);
  currentSize += size;
  return *this;
}

// Past the end: zeros, and the stream is overrun.
void MemoryReadBuffer::readBuffer(void* buffer, NX::NxU32 size) const {
  if (!size) return;
  NX::NxU32 n = size <= _left ? size : _left;
  // With 3 bytes left, a 4-byte read copies 3 and zeroes 1. A null block has none left, so memcpy
  // never gets its pointer.
  if (n) std::memcpy(buffer, _buffer, n);
  if (n < size) {
    std::memset(static_cast<Byte*>(buffer) + n, 0, size - n);
    _overrun = true;
  }
  _buffer += n;
  _left -= n;
}

NX::NxU8 MemoryReadBuffer::readByte() const {
  Byte b = 0;
  readBuffer(&b, 1);
  return b;
}
NX::NxU16 MemoryReadBuffer::readWord() const {
  Byte b[2];
  readBuffer(b, 2);
  return NX::NxU16(b[0] | b[1] << 8);
}
NX::NxU32 MemoryReadBuffer::readDword() const {
  Byte b[4];
  readBuffer(b, 4);
  return NX::NxU32(b[0]) | NX::NxU32(b[1]) << 8 | NX::NxU32(b[2]) << 16 | NX::NxU32(b[3]) << 24;
}
float MemoryReadBuffer::readFloat() const {
  NX::NxU32 d = readDword();
  float     f;
  std::memcpy(&f, &d, 4);
  return f;
}
double MemoryReadBuffer::readDouble() const {
  // Separate statements fix the order: low half first, as storeDouble wrote it.
  U64 q = readDword();
  q |= U64(readDword()) << 32;
  double f;
  std::memcpy(&f, &q, 8);
  return f;
}
} // namespace MV
