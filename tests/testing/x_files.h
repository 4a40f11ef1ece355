// Small DirectX X files written by hand for the D3DX stand-in's tests, and
// the same files in the binary and compressed forms: each text token becomes its binary
// token (runs of integers and of floats become lists), so both forms must
// read alike.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include <algorithm>
#include <vector>

#include <zlib.h>

#include "platform/d3d9/d3dx_xfile_tokens.h"

namespace MVTest {
// A cube under a translated root frame: 8 corners, 6 quads with one normal
// per side, UVs, two materials (one inline, one by reference to a named
// top-level material with a texture). Faces 0-2 use material 0, 3-5 material 1.
inline const char* const X_CUBE = R"(xof 0303txt 0032
template Vector {
 <3D82AB5E-62DA-11cf-AB39-0020AF71E433>
 FLOAT x; FLOAT y; FLOAT z;
}
// a comment
# and another
Material Red {
 1.0;0.0;0.0;1.0;;
 8.0;
 0.5;0.5;0.5;;
 0.0;0.0;0.0;;
 TextureFilename { "red.png"; }
}
Header { 1; 0; 1; }
Frame Root {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 10.0,0.0,0.0,1.0;;
 }
 Frame Box {
  Mesh BoxMesh {
   8;
   0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;,
   0.0;0.0;1.0;, 1.0;0.0;1.0;, 1.0;1.0;1.0;, 0.0;1.0;1.0;;
   6;
   4;0,3,2,1;, 4;4,5,6,7;, 4;0,1,5,4;, 4;2,3,7,6;, 4;1,2,6,5;, 4;3,0,4,7;;
   MeshNormals {
    6;
    0.0;0.0;-1.0;, 0.0;0.0;1.0;, 0.0;-1.0;0.0;, 0.0;1.0;0.0;, 1.0;0.0;0.0;, -1.0;0.0;0.0;;
    6;
    4;0,0,0,0;, 4;1,1,1,1;, 4;2,2,2,2;, 4;3,3,3,3;, 4;4,4,4,4;, 4;5,5,5,5;;
   }
   MeshTextureCoords {
    8;
    0.0;0.0;, 1.0;0.0;, 1.0;1.0;, 0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;, 0.0;1.0;;
   }
   MeshMaterialList {
    2;
    6;
    0,0,0,1,1,1;;
    Material {
     0.0;0.0;1.0;0.5;;
     2.0;
     0.1;0.2;0.3;;
     0.4;0.5;0.6;;
    }
    { Red }
   }
   VertexDuplicationIndices { 8; 8; 0,1,2,3,4,5,6,7; }
  }
 }
}
)";

// Two bones along x with a strip of 4 vertices weighted to them, and one
// looping animation set with rotation and position keys.
inline const char* const X_SKINNED_STRIP = R"(xof 0303txt 0032
AnimTicksPerSecond { 100; }
Frame Bone0 {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
 Frame Bone1 {
  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 1.0,0.0,0.0,1.0;; }
 }
}
Mesh Strip {
 4;
 0.0;0.0;0.0;, 0.0;1.0;0.0;, 2.0;0.0;0.0;, 2.0;1.0;0.0;;
 2;
 3;0,1,2;, 3;2,1,3;;
 XSkinMeshHeader { 2; 2; 2; }
 SkinWeights {
  "Bone0";
  3;
  0,1,2;
  1.0,1.0,0.25;
  1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;;
 }
 SkinWeights {
  "Bone1";
  2;
  2,3;
  0.75,1.0;
  1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, -1.0,0.0,0.0,1.0;;
 }
}
AnimationSet Wave {
 Animation {
  { Bone1 }
  AnimationKey { 0; 2; 0;4;1.0,0.0,0.0,0.0;;, 100;4;0.7071068,0.0,0.0,0.7071068;;; }
  AnimationKey { 2; 2; 0;3;1.0,0.0,0.0;;, 100;3;2.0,0.0,0.0;;; }
  AnimationOptions { 1; 0; }
 }
}
)";

// The text fixture in the binary form ("bin ", floats of 32 or 64 bits).
inline std::string XToBinary(const std::string& text, bool doubles = false) {
  using namespace Platform::D3D9::Internal;
  std::string out = "xof 0303bin " + std::string(doubles ? "0064" : "0032");
  auto u16 = [&](uint16_t v) { out += char(v & 0xFF), out += char(v >> 8); };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; i++) out += char(v >> (8 * i));
  };
  XTokenizer tokens(reinterpret_cast<const uint8_t*>(text.data()) + 16, text.size() - 16, false, false);
  XToken     t = tokens.next();
  while (t.kind != XTok::End && t.kind != XTok::Error) {
    if (t.kind == XTok::Integer || t.kind == XTok::Float) { // one list per run of one kind
      const XTok  kind = t.kind;
      std::string values;
      uint32_t    n = 0;
      for (; t.kind == kind; t = tokens.next(), n++) {
        if (kind == XTok::Integer)
          for (int i = 0; i < 4; i++) values += char(t.integer >> (8 * i));
        else if (doubles) {
          uint64_t bits;
          std::memcpy(&bits, &t.number, 8);
          for (int i = 0; i < 8; i++) values += char(bits >> (8 * i));
        } else {
          const float f = float(t.number);
          uint32_t    bits;
          std::memcpy(&bits, &f, 4);
          for (int i = 0; i < 4; i++) values += char(bits >> (8 * i));
        }
      }
      u16(kind == XTok::Integer ? 6 : 7), u32(n), out += values;
      continue;
    }
    switch (t.kind) {
      case XTok::Name:
        if (t.text == "template") u16(31);
        else u16(1), u32(uint32_t(t.text.size())), out += t.text;
        break;
      case XTok::String: u16(2), u32(uint32_t(t.text.size())), out += t.text, u16(20); break;
      case XTok::Guid: u16(5), out += std::string(16, '\x11'); break;
      case XTok::Open: u16(10); break;
      case XTok::Close: u16(11); break;
      default: u16(20); break; // brackets of template members
    }
    t = tokens.next();
  }
  return out;
}

// A text or binary file in its compressed form ("tzip" or "bzip"): blocks
// of at most `block` bytes, each deflated with the previous block's bytes
// as its dictionary.
inline std::string XCompress(const std::string& file, size_t block = 512) {
  std::string out = file.substr(0, 16);
  out.replace(8, 4, file.compare(8, 4, "txt ") == 0 ? "tzip" : "bzip");
  const uint32_t total = uint32_t(file.size());
  for (int i = 0; i < 4; i++) out += char(total >> (8 * i));
  for (size_t at = 16; at < file.size(); at += block) {
    const size_t         n = std::min(block, file.size() - at);
    z_stream             z{};
    std::vector<uint8_t> packed(n + 64);
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (at > 16) // the previous block, as a reader of the format keeps no more
      deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(file.data() + at - block), uInt(block));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data() + at));
    z.avail_in = uInt(n);
    z.next_out = packed.data();
    z.avail_out = uInt(packed.size());
    deflate(&z, Z_FINISH);
    const size_t size = packed.size() - z.avail_out;
    deflateEnd(&z);
    out += char(n & 0xFF), out += char(n >> 8);
    out += char((size + 2) & 0xFF), out += char((size + 2) >> 8);
    out += "CK";
    out.append(reinterpret_cast<const char*>(packed.data()), size);
  }
  return out;
}
} // namespace MVTest
