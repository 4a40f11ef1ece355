#include "base/crc32.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define MV_CRC32_CLMUL 1
#endif

namespace MV {
UInt CRC32Table[256];
// Slicing by 8, where the processor has no carry-less multiply: Slice[k][b]
// is the register after byte b followed by k zero bytes, so eight bytes take
// eight independent look-ups.
static UInt Slice[8][256];

#if MV_CRC32_CLMUL
static Bool UseClmul = false;

// Folding with carry-less multiplication (Gopal et al., "Fast CRC Computation
// for Generic Polynomials Using PCLMULQDQ", constants of the reflected
// 0xEDB88320): four 128-bit lanes fold 64 bytes per step, then fold into one
// lane, then into 64 and by Barrett reduction into 32 bits. `n` is at least 64
// and a multiple of 16; `crc` is the running register.
#define MV_CLMUL __attribute__((target("pclmul,sse4.1")))
MV_CLMUL static inline __m128i Load(const Byte* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); }
// a * k folded onto the next 128 bits b.
MV_CLMUL static inline __m128i Fold(__m128i a, __m128i k, __m128i b) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), _mm_clmulepi64_si128(a, k, 0x11)), b);
}

MV_CLMUL static UInt FeedClmul(UInt crc, const Byte* p, UIntPtr n) {
  const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i k5k0 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(Int(crc))), x2 = Load(p + 16), x3 = Load(p + 32),
          x4 = Load(p + 48);
  p += 64, n -= 64;
  for (; n >= 64; p += 64, n -= 64) {
    x1 = Fold(x1, k1k2, Load(p));
    x2 = Fold(x2, k1k2, Load(p + 16));
    x3 = Fold(x3, k1k2, Load(p + 32));
    x4 = Fold(x4, k1k2, Load(p + 48));
  }
  x1 = Fold(x1, k3k4, x2);
  x1 = Fold(x1, k3k4, x3);
  x1 = Fold(x1, k3k4, x4);
  for (; n >= 16; p += 16, n -= 16) x1 = Fold(x1, k3k4, Load(p));

  // 128 to 64 bits.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  x2 = _mm_clmulepi64_si128(x1, k3k4, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5k0, 0x00), x2);
  // Barrett reduction to 32 bits.
  x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
  x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), poly, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  return UInt(_mm_extract_epi32(x1, 1));
}
#endif

void InitCRC32() {
  for (UInt i = 0; i < 256; i++) {
    UInt reg = i;
    for (Int step = 0; step < 8; step++) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    CRC32Table[i] = reg;
  }
  for (UInt i = 0; i < 256; i++) Slice[0][i] = CRC32Table[i];
  for (Int k = 1; k < 8; k++)
    for (UInt i = 0; i < 256; i++) Slice[k][i] = (Slice[k - 1][i] >> 8) ^ CRC32Table[Slice[k - 1][i] & 0xFF];
#if MV_CRC32_CLMUL
  UseClmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
#endif
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the 8-byte step reads words little-endian");

static UInt Feed(UInt crc, const Byte* p, UIntPtr n) {
#if MV_CRC32_CLMUL
  if (UseClmul && n >= 64) {
    UIntPtr whole = n & ~UIntPtr(15);
    crc = FeedClmul(crc, p, whole);
    p += whole, n -= whole;
  }
#endif
  for (; n >= 8; n -= 8, p += 8) {
    UInt lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    lo ^= crc;
    crc = Slice[7][lo & 0xFF] ^ Slice[6][(lo >> 8) & 0xFF] ^ Slice[5][(lo >> 16) & 0xFF] ^ Slice[4][lo >> 24] ^
          Slice[3][hi & 0xFF] ^ Slice[2][(hi >> 8) & 0xFF] ^ Slice[1][(hi >> 16) & 0xFF] ^ Slice[0][hi >> 24];
  }
  for (; n; n--, p++) crc = (crc >> 8) ^ CRC32Table[(crc ^ *p) & 0xFF];
  return crc;
}

CRC32& CRC32::update(CPtr data, Int size) {
  if (size <= 0) return *this;
  if (data) {
    _value = Feed(_value, static_cast<const Byte*>(data), UIntPtr(size));
  } else {
    static const Byte zeros[4096] = {};
    for (Int left = size; left > 0; left -= Int(sizeof(zeros)))
      _value = Feed(_value, zeros, left < Int(sizeof(zeros)) ? UIntPtr(left) : sizeof(zeros));
  }
  return *this;
}

UInt CRC32Mem(CPtr data, Int size) { return CRC32().update(data, size)(); }
} // namespace MV
