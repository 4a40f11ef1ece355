// The byte stream through which the runtime's cooking writes cooked meshes
// and mesh creation reads them. The caller supplies it; the reads are const
// because the runtime reads a stream it was handed as const.
#pragma once
#include "platform/physx/nx_types.h"

namespace Platform::PhysX {
class NxStream {
 public:
  virtual ~NxStream() = default;

  virtual NxU8   readByte() const = 0;
  virtual NxU16  readWord() const = 0;
  virtual NxU32  readDword() const = 0;
  virtual float  readFloat() const = 0;
  virtual double readDouble() const = 0;
  virtual void   readBuffer(void* buffer, NxU32 size) const = 0;

  virtual NxStream& storeByte(NxU8 b) = 0;
  virtual NxStream& storeWord(NxU16 w) = 0;
  virtual NxStream& storeDword(NxU32 d) = 0;
  virtual NxStream& storeFloat(NxReal f) = 0;
  virtual NxStream& storeDouble(double f) = 0;
  virtual NxStream& storeBuffer(const void* buffer, NxU32 size) = 0;
};
} // namespace Platform::PhysX
