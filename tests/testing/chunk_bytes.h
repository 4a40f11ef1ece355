// Little-endian byte builder for chunked binary fixtures (3DS and the like):
// plain fields appended in order, and chunks whose 6-byte header (16-bit id,
// 32-bit length counting the header) is computed from their body.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace MVTest {
struct ChunkBytes {
  std::string bytes;

  ChunkBytes& u8(uint8_t v) { bytes += char(v); return *this; }
  ChunkBytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  ChunkBytes& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
  ChunkBytes& f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return u32(u);
  }
  ChunkBytes& f32s(std::initializer_list<float> vs) {
    for (float v : vs) f32(v);
    return *this;
  }
  ChunkBytes& u16s(std::initializer_list<uint16_t> vs) {
    for (uint16_t v : vs) u16(v);
    return *this;
  }
  ChunkBytes& text(const std::string& t) { bytes += t; bytes += '\0'; return *this; } // zero-terminated
  ChunkBytes& raw(const std::string& b) { bytes += b; return *this; }
  // A chunk around the body.
  ChunkBytes& chunk(uint16_t id, const ChunkBytes& body) {
    u16(id).u32(uint32_t(6 + body.bytes.size()));
    bytes += body.bytes;
    return *this;
  }
  // A header with a length of one's own choosing, for damaged files.
  ChunkBytes& header(uint16_t id, uint32_t length) { return u16(id).u32(length); }
  size_t size() const { return bytes.size(); }
};

// A chunk built inline: Chunk(0x4D4D, body).
inline ChunkBytes Chunk(uint16_t id, const ChunkBytes& body = {}) { return ChunkBytes().chunk(id, body); }
inline ChunkBytes operator+(ChunkBytes a, const ChunkBytes& b) { a.bytes += b.bytes; return a; }
} // namespace MVTest
