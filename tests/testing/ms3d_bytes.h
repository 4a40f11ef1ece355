// MS3D models written field by field for the reader's tests, fuzz seeds and
// benchmarks: the header, vertices, triangles, groups, materials, the
// animation values and joints, then whichever optional sections are set,
// little-endian, in the file's order.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/chunk_bytes.h"

namespace MVTest {
struct Ms3dVertexRec {
  float  pos[3];
  // Written as its unsigned byte, so -1 becomes 255 in the file.
  int8_t bone = -1;
};
struct Ms3dTriangleRec {
  uint16_t v[3];
  float    normal[3][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  // Corner k has the pair s[k], t[k]; the defaults are (0, 0), (1, 0) and (0, 1).
  float    s[3] = {0, 1, 0}, t[3] = {0, 0, 1};
};
struct Ms3dGroupRec {
  std::string           name;
  std::vector<uint16_t> triangles;
  // -1 goes into the file as the byte 255.
  int8_t                material = -1;
};
struct Ms3dMaterialRec {
  std::string name;
  float       ambient[4] = {0.1f, 0.1f, 0.1f, 1}, diffuse[4] = {0.8f, 0.6f, 0.4f, 1}, specular[4] = {0.3f, 0.2f, 0.1f, 1},
        emissive[4] = {0.05f, 0.04f, 0.03f, 1};
  float       transparency = 1;
  std::string texture, alpha_map;
};
struct Ms3dKeyRec {
  float time; // seconds
  float v[3];
};
struct Ms3dJointRec {
  std::string             name, parent;
  float                   rotation[3] = {0, 0, 0}, position[3] = {0, 0, 0};
  std::vector<Ms3dKeyRec> rotations, positions;
};
struct Ms3dExtraWeights {
  int8_t  bones[3];
  uint8_t weights[3];
};
struct Ms3dComment {
  int32_t     index;
  std::string text;
};

// The lists are the only source of the counts in the file, so a test adds records and never sets a
// number beside them. The counts of vertices, triangles, groups, materials, joints and keys are 16
// bits wide: keep those lists to 65535 entries, since a longer one would have its count wrap while
// all its records were still written.
struct Ms3dModel {
  std::string                  tag = "MS3D000000";
  int32_t                      version = 4;
  std::vector<Ms3dVertexRec>   vertices;
  std::vector<Ms3dTriangleRec> triangles;
  std::vector<Ms3dGroupRec>    groups;
  std::vector<Ms3dMaterialRec> materials;
  float                        fps = 24, current_time = 0;
  int32_t                      total_frames = 48;
  std::vector<Ms3dJointRec>    joints;
  // Optional sections, written while set (a later one needs the earlier ones).
  std::optional<std::vector<Ms3dComment>>      group_comments; // the comments section, group list
  // Reach the file only while group_comments is set; an empty list then still writes its count of
  // 0.
  std::vector<Ms3dComment>                     material_comments, joint_comments;
  std::optional<std::string>                   model_comment;
  std::optional<std::vector<Ms3dExtraWeights>> vertex_extra; // sub-version 2, one per vertex
  // joint_extra counts only with vertex_extra set, and model_extra only with joint_extra set.
  bool                                         joint_extra = false, model_extra = false;

  // Cuts or zero-pads the text to exactly `field` bytes, which keeps the records at a constant
  // size. A text that fills the field has no terminator: 32 characters in a field of 32 leave no
  // room for a zero.
  static void Fixed(ChunkBytes& b, const std::string& t, size_t field) {
    std::string s = t.substr(0, field);
    s.resize(field, '\0');
    b.raw(s);
  }
  // Each text is preceded by its index and its byte length and has no terminator, so its length
  // alone tells where the next entry starts.
  static void Comments(ChunkBytes& b, const std::vector<Ms3dComment>& list) {
    b.u32(uint32_t(list.size()));
    for (const Ms3dComment& c : list) b.u32(uint32_t(c.index)).u32(uint32_t(c.text.size())).raw(c.text);
  }

  std::string bytes() const {
    ChunkBytes b;
    b.raw(tag).u32(uint32_t(version));
    b.u16(uint16_t(vertices.size()));
    // 15 bytes a vertex: a byte, three floats, the bone and a last byte.
    for (const Ms3dVertexRec& v : vertices) b.u8(0).f32s({v.pos[0], v.pos[1], v.pos[2]}).u8(uint8_t(v.bone)).u8(1);
    b.u16(uint16_t(triangles.size()));
    for (const Ms3dTriangleRec& t : triangles) {
      b.u16(0).u16s({t.v[0], t.v[1], t.v[2]});
      for (const auto& n : t.normal) b.f32s({n[0], n[1], n[2]});
      // All three s come before all three t, not as pairs by corner. A triangle takes 70 bytes: 8
      // for the first word and indices, 36 for normals, 24 for s and t, 2 at the end.
      b.f32s({t.s[0], t.s[1], t.s[2]}).f32s({t.t[0], t.t[1], t.t[2]}).u8(1).u8(0);
    }
    b.u16(uint16_t(groups.size()));
    for (const Ms3dGroupRec& g : groups) {
      b.u8(0);
      Fixed(b, g.name, 32);
      // The group's length varies with this count: 36 bytes and 2 more for each triangle, so 3
      // triangles make 42.
      b.u16(uint16_t(g.triangles.size()));
      for (uint16_t t : g.triangles) b.u16(t);
      b.u8(uint8_t(g.material));
    }
    b.u16(uint16_t(materials.size()));
    for (const Ms3dMaterialRec& m : materials) {
      Fixed(b, m.name, 32);
      for (const float* c : {m.ambient, m.diffuse, m.specular, m.emissive}) b.f32s({c[0], c[1], c[2], c[3]});
      b.f32(8).f32(m.transparency).u8(0);
      Fixed(b, m.texture, 128);
      Fixed(b, m.alpha_map, 128);
    }
    b.f32(fps).f32(current_time).u32(uint32_t(total_frames));
    b.u16(uint16_t(joints.size()));
    for (const Ms3dJointRec& j : joints) {
      // Both key counts stand before the first key, rotations first. A joint takes 93 bytes and 16
      // for each key.
      b.u8(0);
      Fixed(b, j.name, 32);
      Fixed(b, j.parent, 32);
      b.f32s({j.rotation[0], j.rotation[1], j.rotation[2]}).f32s({j.position[0], j.position[1], j.position[2]});
      b.u16(uint16_t(j.rotations.size())).u16(uint16_t(j.positions.size()));
      for (const Ms3dKeyRec& k : j.rotations) b.f32(k.time).f32s({k.v[0], k.v[1], k.v[2]});
      for (const Ms3dKeyRec& k : j.positions) b.f32(k.time).f32s({k.v[0], k.v[1], k.v[2]});
    }
    // The optional sections have no directory, only their order, so the first one left unset ends
    // the file and whatever is set after it is not written.
    if (!group_comments) return b.bytes;
    b.u32(1);
    Comments(b, *group_comments);
    Comments(b, material_comments);
    Comments(b, joint_comments);
    b.u32(model_comment ? 1 : 0);
    // Unlike the entries of the lists above, the model's comment has no index before its length.
    if (model_comment) b.u32(uint32_t(model_comment->size())).raw(*model_comment);
    if (!vertex_extra) return b.bytes;
    b.u32(2);
    // No count is written for this section, so the list must have as many entries as vertices for
    // the sections after it to be found.
    for (const Ms3dExtraWeights& e : *vertex_extra)
      b.u8(uint8_t(e.bones[0])).u8(uint8_t(e.bones[1])).u8(uint8_t(e.bones[2])).u8(e.weights[0]).u8(e.weights[1]).u8(e.weights[2]).u32(0);
    if (!joint_extra) return b.bytes;
    b.u32(1);
    // The third value is the joint's number, which makes each record different and shows a reader
    // that mixes up their order.
    for (size_t i = 0; i < joints.size(); i++) b.f32s({0.5f, 0.5f, float(i)});
    if (!model_extra) return b.bytes;
    b.u32(1).f32(2).u32(1).f32(0.25f);
    return b.bytes;
  }
};
} // namespace MVTest
