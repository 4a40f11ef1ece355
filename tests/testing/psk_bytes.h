// PSK meshes and PSA animations written record by record for the readers'
// tests, fuzz seeds and benchmarks: every section is a 32-byte header (an
// identifier, the record size at 24 and the count at 28) and its records,
// little-endian, in the fixed order the readers expect.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace MVTest {
struct PskBytes {
  std::string b;

  PskBytes& u8(uint8_t v) { b += char(v); return *this; }
  PskBytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  PskBytes& i32(int32_t v) { return u16(uint16_t(uint32_t(v))).u16(uint16_t(uint32_t(v) >> 16)); }
  PskBytes& f32(float v) {
    int32_t u;
    std::memcpy(&u, &v, 4);
    return i32(u);
  }
  PskBytes& zeros(size_t n) { b.append(n, '\0'); return *this; }
  // Text in a fixed field, zero-padded; a text of the field's length has no terminator.
  PskBytes& fixed(const std::string& t, size_t field) {
    std::string s = t.substr(0, field);
    s.resize(field, '\0');
    b += s;
    return *this;
  }
  PskBytes& header(const std::string& id, int32_t record_size, int32_t count) {
    return fixed(id, 20).i32(0).i32(record_size).i32(count);
  }
};

struct PskWedgeRec {
  uint16_t point;
  float    u, v;
};
struct PskFaceRec {
  uint16_t a, b, c;
  uint8_t  material;
};
struct PskBoneRec {
  std::string name;
  int32_t     parent;
  float       quat[4]; // x, y, z, w
  float       pos[3];
};
struct PskWeightRec {
  float   weight;
  int32_t point, bone;
};
struct PsaSequenceRec {
  std::string name;
  int32_t     bones_per_frame;
  float       rate;
  int32_t     first, frames;
};
struct PsaKeyRec {
  float pos[3];
  float quat[4];
  float time;
};

inline void PutBones(PskBytes& w, const std::vector<PskBoneRec>& bones) {
  w.header("REFSKELT", 120, int32_t(bones.size()));
  for (const PskBoneRec& r : bones) {
    w.fixed(r.name, 64).i32(0).i32(0).i32(r.parent);
    for (float q : r.quat) w.f32(q);
    for (float p : r.pos) w.f32(p);
    w.f32(1).zeros(12); // length and size: not read
  }
}

struct PskModel {
  std::vector<std::vector<float>> points; // x, y, z
  std::vector<PskWedgeRec>        wedges;
  std::vector<PskFaceRec>         faces;
  std::vector<std::string>        materials;
  std::vector<PskBoneRec>         bones;
  std::vector<PskWeightRec>       weights;

  std::string bytes() const {
    PskBytes w;
    w.header("ACTRHEAD", 0, 0);
    w.header("PNTS0000", 12, int32_t(points.size()));
    for (const auto& p : points) w.f32(p[0]).f32(p[1]).f32(p[2]);
    w.header("VTXW0000", 16, int32_t(wedges.size()));
    for (const PskWedgeRec& r : wedges) w.u16(r.point).u16(0).f32(r.u).f32(r.v).u8(0).zeros(3);
    w.header("FACE0000", 12, int32_t(faces.size()));
    for (const PskFaceRec& r : faces) w.u16(r.a).u16(r.b).u16(r.c).u8(r.material).u8(0).i32(1);
    w.header("MATT0000", 88, int32_t(materials.size()));
    for (const std::string& m : materials) w.fixed(m, 64).zeros(24);
    PutBones(w, bones);
    w.header("RAWWEIGHTS", 12, int32_t(weights.size()));
    for (const PskWeightRec& r : weights) w.f32(r.weight).i32(r.point).i32(r.bone);
    return w.b;
  }
};

struct PsaModel {
  std::vector<PskBoneRec>     bones;
  std::vector<PsaSequenceRec> sequences;
  std::vector<PsaKeyRec>      keys;

  std::string bytes() const {
    PskBytes w;
    w.header("ANIMHEAD", 0, 0);
    PutBones(w, bones);
    w.header("ANIMINFO", 168, int32_t(sequences.size()));
    for (const PsaSequenceRec& s : sequences)
      w.fixed(s.name, 64).fixed("group", 64).i32(s.bones_per_frame).zeros(20).f32(s.rate).i32(0).i32(s.first).i32(s.frames);
    w.header("ANIMKEYS", 32, int32_t(keys.size()));
    for (const PsaKeyRec& k : keys) {
      for (float p : k.pos) w.f32(p);
      for (float q : k.quat) w.f32(q);
      w.f32(k.time);
    }
    return w.b;
  }
};
} // namespace MVTest
