// A growable byte stream for the physics runtime's cooking: it keeps what
// is stored and reads it back from the start; reads past the end give zeros.
#pragma once
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/physx/nx_stream.h"

namespace MVTest {
// Storing appends at the end and leaves the read position alone, so what was cooked can be read
// straight after from the start. To read it a second time, set `at` back to 0.
class NxMemoryStream final : public Platform::PhysX::NxStream {
 public:
  using NxU8 = Platform::PhysX::NxU8;
  using NxU16 = Platform::PhysX::NxU16;
  using NxU32 = Platform::PhysX::NxU32;
  using NxReal = Platform::PhysX::NxReal;

  std::vector<NxU8> data;
  // Mutable because the read methods are const overrides and still have to move it.
  mutable size_t    at = 0;

  NxU8   readByte() const override { NxU8 v; readBuffer(&v, 1); return v; }
  NxU16  readWord() const override { NxU16 v; readBuffer(&v, 2); return v; }
  NxU32  readDword() const override { NxU32 v; readBuffer(&v, 4); return v; }
  float  readFloat() const override { float v; readBuffer(&v, 4); return v; }
  double readDouble() const override { double v; readBuffer(&v, 8); return v; }
  void   readBuffer(void* b, NxU32 n) const override {
    // With 6 bytes stored and `at` at 4, a read of 4 copies 2, zeroes 2 and leaves `at` at 6. The
    // comparison comes first because the unsigned subtraction would wrap if `at` were beyond the
    // end.
    size_t k = at < data.size() ? std::min<size_t>(n, data.size() - at) : 0;
    if (k) std::memcpy(b, data.data() + at, k);
    std::memset(static_cast<char*>(b) + k, 0, n - k);
    at += k;
  }
  NxStream& storeByte(NxU8 v) override { return storeBuffer(&v, 1); }
  NxStream& storeWord(NxU16 v) override { return storeBuffer(&v, 2); }
  NxStream& storeDword(NxU32 v) override { return storeBuffer(&v, 4); }
  NxStream& storeFloat(NxReal v) override { return storeBuffer(&v, 4); }
  NxStream& storeDouble(double v) override { return storeBuffer(&v, 8); }
  NxStream& storeBuffer(const void* b, NxU32 n) override {
    data.insert(data.end(), static_cast<const NxU8*>(b), static_cast<const NxU8*>(b) + n);
    return *this;
  }
};
} // namespace MVTest
