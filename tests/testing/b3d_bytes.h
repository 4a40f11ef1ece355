// B3D files built chunk by chunk for the reader's tests, fuzz seeds and
// benchmarks: "BB3D", a length and a version, then chunks of a 4-character
// tag, a 32-bit body length and the body, little-endian.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace MVTest {
struct B3dBytes {
  std::string b;

  B3dBytes& i32(int32_t v) {
    for (int k = 0; k < 4; k++) b += char(uint32_t(v) >> (8 * k));
    return *this;
  }
  B3dBytes& f32(float v) {
    int32_t u;
    std::memcpy(&u, &v, 4);
    return i32(u);
  }
  B3dBytes& f32s(std::initializer_list<float> v) {
    for (float f : v) f32(f);
    return *this;
  }
  B3dBytes& name(const std::string& t) {
    b += t;
    b += '\0';
    return *this;
  }
  B3dBytes& raw(const std::string& t) {
    b += t;
    return *this;
  }
};

// A chunk whose length is the body's, or `length` when given.
inline std::string B3dChunk(const char* tag, const std::string& body, int64_t length = -1) {
  return B3dBytes().raw(tag).i32(int32_t(length < 0 ? int64_t(body.size()) : length)).raw(body).b;
}
inline std::string B3dFile(const std::string& chunks) {
  return B3dBytes().raw("BB3D").i32(int32_t(4 + chunks.size())).i32(1).raw(chunks).b;
}

struct B3dTexRec {
  std::string name;
  int32_t     flags;
};
inline std::string B3dTexsChunk(const std::vector<B3dTexRec>& textures) {
  B3dBytes w;
  for (const B3dTexRec& t : textures) w.name(t.name).i32(t.flags).i32(2).f32s({0, 0, 1, 1, 0});
  return B3dChunk("TEXS", w.b);
}

struct B3dBrushRec {
  std::string          name;
  float                rgba[4];
  float                shininess;
  int32_t              fx;
  std::vector<int32_t> textures; // as many as the chunk's count
};
inline std::string B3dBrusChunk(int32_t count, const std::vector<B3dBrushRec>& brushes) {
  B3dBytes w;
  w.i32(count);
  for (const B3dBrushRec& r : brushes) {
    w.name(r.name).f32s({r.rgba[0], r.rgba[1], r.rgba[2], r.rgba[3], r.shininess}).i32(1).i32(r.fx);
    for (int32_t id : r.textures) w.i32(id);
  }
  return B3dChunk("BRUS", w.b);
}

// Rotation as stored: w, x, y, z.
inline std::string B3dNodeChunk(const std::string& name, std::initializer_list<float> pos, std::initializer_list<float> scale,
                           std::initializer_list<float> rot_wxyz, const std::string& sub = "") {
  B3dBytes w;
  w.name(name).f32s(pos).f32s(scale).f32s(rot_wxyz).raw(sub);
  return B3dChunk("NODE", w.b);
}
inline std::string B3dPlainNodeChunk(const std::string& name, const std::string& sub = "") {
  return B3dNodeChunk(name, {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 0}, sub);
}

inline std::string B3dMeshChunk(const std::string& sub) { return B3dChunk("MESH", B3dBytes().i32(-1).raw(sub).b); }
// Every vertex's floats in file order (position, normal, colour, coordinates).
inline std::string B3dVrtsChunk(int32_t flags, int32_t sets, int32_t size, const std::vector<float>& floats) {
  B3dBytes w;
  w.i32(flags).i32(sets).i32(size);
  for (float f : floats) w.f32(f);
  return B3dChunk("VRTS", w.b);
}
inline std::string B3dTrisChunk(int32_t brush, const std::vector<int32_t>& corners) {
  B3dBytes w;
  w.i32(brush);
  for (int32_t c : corners) w.i32(c);
  return B3dChunk("TRIS", w.b);
}
struct B3dWeightRec {
  int32_t vertex;
  float   weight;
};
inline std::string B3dBoneChunk(const std::vector<B3dWeightRec>& weights) {
  B3dBytes w;
  for (const B3dWeightRec& r : weights) w.i32(r.vertex).f32(r.weight);
  return B3dChunk("BONE", w.b);
}
// Keys as stored: frame, then the floats the flags ask for.
struct B3dKeyRec {
  int32_t            frame;
  std::vector<float> values;
};
inline std::string B3dKeysChunk(int32_t flags, const std::vector<B3dKeyRec>& keys) {
  B3dBytes w;
  w.i32(flags);
  for (const B3dKeyRec& k : keys) {
    w.i32(k.frame);
    for (float f : k.values) w.f32(f);
  }
  return B3dChunk("KEYS", w.b);
}
inline std::string B3dAnimChunk(int32_t frames, float fps) {
  return B3dChunk("ANIM", B3dBytes().i32(0).i32(frames).f32(fps).b);
}
} // namespace MVTest
