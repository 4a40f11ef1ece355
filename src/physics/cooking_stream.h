// The in-memory streams between the engine and the runtime's cooking:
// MemoryWriteBuffer collects what cooking writes, MemoryReadBuffer hands a
// cooked block back when a runtime mesh is made from it.
#pragma once
#include "base/types.h"
#include "platform/physx/nx_stream.h"

namespace MV {
struct MemoryWriteBuffer : Platform::PhysX::NxStream {
  UInt  currentSize = 0; // bytes written
  UInt  maxSize = 0;     // bytes allocated
  Byte* data = null;     // owned

  MemoryWriteBuffer() = default;
  MemoryWriteBuffer(const MemoryWriteBuffer&) = delete;
  MemoryWriteBuffer& operator=(const MemoryWriteBuffer&) = delete;
  ~MemoryWriteBuffer() override;

  // A writer reads nothing.
  Platform::PhysX::NxU8  readByte() const override { return 0; }
  Platform::PhysX::NxU16 readWord() const override { return 0; }
  Platform::PhysX::NxU32 readDword() const override { return 0; }
  float                  readFloat() const override { return 0; }
  double                 readDouble() const override { return 0; }
  void                   readBuffer(void*, Platform::PhysX::NxU32) const override {}

  // Little-endian, through storeBuffer.
  NxStream& storeByte(Platform::PhysX::NxU8 b) override;
  NxStream& storeWord(Platform::PhysX::NxU16 w) override;
  NxStream& storeDword(Platform::PhysX::NxU32 d) override;
  NxStream& storeFloat(Platform::PhysX::NxReal f) override;
  NxStream& storeDouble(double f) override;
  // Grows to the needed size plus 8192 bytes when full.
  NxStream& storeBuffer(const void* buffer, Platform::PhysX::NxU32 size) override;
};

// Reads the block it is given and nothing past it: a read beyond the end
// yields zero bytes and marks the stream as overrun.
struct MemoryReadBuffer : Platform::PhysX::NxStream {
  MemoryReadBuffer(const void* data, UInt size) : _buffer(static_cast<const Byte*>(data)), _left(data ? size : 0) {}

  Platform::PhysX::NxU8  readByte() const override;
  Platform::PhysX::NxU16 readWord() const override;
  Platform::PhysX::NxU32 readDword() const override;
  float                  readFloat() const override;
  double                 readDouble() const override;
  void                   readBuffer(void* buffer, Platform::PhysX::NxU32 size) const override;

  // A reader stores nothing.
  NxStream& storeByte(Platform::PhysX::NxU8) override { return *this; }
  NxStream& storeWord(Platform::PhysX::NxU16) override { return *this; }
  NxStream& storeDword(Platform::PhysX::NxU32) override { return *this; }
  NxStream& storeFloat(Platform::PhysX::NxReal) override { return *this; }
  NxStream& storeDouble(double) override { return *this; }
  NxStream& storeBuffer(const void*, Platform::PhysX::NxU32) override { return *this; }

  UInt left() const { return _left; }
  Bool overrun() const { return _overrun; }

 private:
  mutable const Byte* _buffer;
  mutable UInt        _left;
  mutable Bool        _overrun = false;
};
} // namespace MV
