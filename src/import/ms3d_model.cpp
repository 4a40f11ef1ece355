// Reading MS3D files: the whole file is taken from disk at once, then the
// sections are read in order from memory.
//
// A read past the end gives zeros, as a file cut short should; but a count
// only makes the records that start before the end, so no count or length
// in the file can make the reader take more memory than the file's size in
// step with it.
#include "import/ms3d_model.h"

#include <cmath>
#include <cstring>

#include "platform/file_handle.h"

namespace MV {
namespace MS3D {
namespace {
constexpr Int MS3D_VERSION = 4;
constexpr Int MS3D_VERTEX = 15, MS3D_TRIANGLE = 70, MS3D_GROUP_MIN = 36, MS3D_MATERIAL = 361, MS3D_JOINT_MIN = 93,
              MS3D_KEY = 16, MS3D_COMMENT_MIN = 8;

struct Ms3dReader {
  Mems<Byte> data;
  Int        at = 0;

  Int  left() const { return data.elms() - at; }
  Bool more() const { return at < data.elms(); }

  // n bytes; what lies past the end reads as zeros.
  void get(Ptr dest, Int n) {
    const Int have = Max(0, Min(n, left()));
    if (have) std::memcpy(dest, data.data() + at, size_t(have));
    if (have < n) std::memset(static_cast<Byte*>(dest) + have, 0, size_t(n - have));
    at += have;
  }
  Byte   byte() { Byte v; get(&v, 1); return v; }
  I8     sbyte() { I8 v; get(&v, 1); return v; }
  UShort u16() { UShort v; get(&v, 2); return v; }
  Int    i32() { Int v; get(&v, 4); return v; }
  Flt    f32() { Flt v; get(&v, 4); return v; }
  Vec    vec() { Vec v; v.x = f32(); v.y = f32(); v.z = f32(); return v; }
  Vec4   vec4() { Vec4 v; v.x = f32(); v.y = f32(); v.z = f32(); v.w = f32(); return v; }
  // A fixed field into a buffer one byte longer, always terminated.
  void text(Char8* dest, Int field) {
    get(dest, field);
    dest[field] = 0;
  }
  // Up to n characters (what the file still holds).
  Str8 chars(Int n) {
    n = Max(0, Min(n, left()));
    Mems<Char8> t;
    t.setNum(n + 1);
    get(t.data(), n);
    t[n] = 0;
    return Str8(static_cast<CChar8*>(t.data()));
  }
  // How many of `count` records of at least min_size bytes can start before the end.
  Int records(Int count, Int min_size) const {
    if (count <= 0) return 0;
    const I64 most = (I64(left()) + min_size - 1) / min_size;
    return count < most ? count : Int(most);
  }

  Bool readFile(const Str& name) {
    int64_t   length = 0;
    const int fd = Platform::FileOpen(std::u16string_view(name(), size_t(name.length())), Platform::FILE_ACCESS_READ, length);
    if (fd < 0) return false;
    data.setNum(length < 0x7FFFFFFF ? Int(length) : 0x7FFFFFFF);
    Int got = 0;
    while (got < data.elms()) {
      const int64_t n = Platform::FileRead(fd, data.data() + got, data.elms() - got);
      if (n <= 0) break;
      got += Int(n);
    }
    Platform::FileClose(fd);
    data.setNum(got);
    return true;
  }
};

void ReadMs3dVertices(Ms3dReader& r, msModel& m) {
  m.vertices.setNum(r.records(r.u16(), MS3D_VERTEX));
  for (Int i = 0; i < m.vertices.elms(); i++) {
    msVertex& v = m.vertices[i];
    v.flags = r.byte();
    v.pos = r.vec();
    v.bone = r.sbyte();
    v.references = r.byte();
  }
}

void ReadMs3dTriangles(Ms3dReader& r, msModel& m) {
  m.triangles.setNum(r.records(r.u16(), MS3D_TRIANGLE));
  for (Int i = 0; i < m.triangles.elms(); i++) {
    msTriangle& t = m.triangles[i];
    t.flags = r.u16();
    for (Int k = 0; k < 3; k++) t.vertex[k] = r.u16();
    for (Int k = 0; k < 3; k++) t.normal[k] = r.vec();
    for (Int k = 0; k < 3; k++) t.s[k] = r.f32();
    for (Int k = 0; k < 3; k++) t.t[k] = r.f32();
    t.smoothing = r.byte();
    t.group = r.byte();
  }
}

void ReadMs3dGroups(Ms3dReader& r, msModel& m) {
  const Int count = r.records(r.u16(), MS3D_GROUP_MIN);
  m.groups.setNum(count);
  Int made = 0;
  for (; made < count && r.more(); made++) {
    msGroup& g = m.groups[made];
    g.flags = r.byte();
    r.text(g.name, 32);
    g.triangles.setNum(r.records(r.u16(), 2));
    for (Int k = 0; k < g.triangles.elms(); k++) g.triangles[k] = r.u16();
    g.material = r.sbyte();
  }
  m.groups.setNum(made);
}

void ReadMs3dMaterials(Ms3dReader& r, msModel& m) {
  m.materials.setNum(r.records(r.u16(), MS3D_MATERIAL));
  for (Int i = 0; i < m.materials.elms(); i++) {
    msMaterial& t = m.materials[i];
    r.text(t.name, 32);
    t.ambient = r.vec4();
    t.diffuse = r.vec4();
    t.specular = r.vec4();
    t.emissive = r.vec4();
    t.shininess = r.f32();
    t.transparency = r.f32();
    t.mode = r.byte();
    r.text(t.texture, 128);
    r.text(t.alpha_map, 128);
  }
}

void ReadMs3dKeys(Ms3dReader& r, Mems<msKey>& keys, Int count, Flt fps) {
  keys.setNum(r.records(count, MS3D_KEY));
  for (Int k = 0; k < keys.elms(); k++) {
    keys[k].time = r.f32() * fps;
    keys[k].value = r.vec();
  }
}

void ReadMs3dJoints(Ms3dReader& r, msModel& m) {
  const Int count = r.records(r.u16(), MS3D_JOINT_MIN);
  m.joints.setNum(count);
  Int made = 0;
  for (; made < count && r.more(); made++) {
    msJoint& j = m.joints[made];
    j.flags = r.byte();
    r.text(j.name, 32);
    r.text(j.parent_name, 32);
    j.rotation = r.vec();
    j.position = r.vec();
    const Int rotations = r.u16(), positions = r.u16();
    ReadMs3dKeys(r, j.rotation_keys, rotations, m.fps);
    ReadMs3dKeys(r, j.position_keys, positions, m.fps);
  }
  m.joints.setNum(made);
}

// One comment list: a count, then {index, length, characters} each; the
// comment of an index outside the list is read and dropped.
template <typename T> void ReadMs3dCommentList(Ms3dReader& r, Mems<T>& list) {
  const Int count = r.records(r.i32(), MS3D_COMMENT_MIN);
  for (Int i = 0; i < count && r.more(); i++) {
    const Int  index = r.i32();
    const Str8 text = r.chars(r.i32());
    if (index >= 0 && index < list.elms()) list[index].comment = text;
  }
}

void ReadMs3dComments(Ms3dReader& r, msModel& m) {
  if (r.i32() != 1) return;
  ReadMs3dCommentList(r, m.groups);
  ReadMs3dCommentList(r, m.materials);
  ReadMs3dCommentList(r, m.joints);
  if (r.i32() == 1) m.comment = r.chars(r.i32());
}

void ReadMs3dVertexExtra(Ms3dReader& r, msModel& m) {
  const Int sub = r.i32();
  if (sub != 1 && sub != 2) return;
  for (Int i = 0; i < m.vertices.elms(); i++) {
    msVertex& v = m.vertices[i];
    for (Int k = 0; k < 3; k++) v.extra_bones[k] = r.sbyte();
    for (Int k = 0; k < 3; k++) v.weights[k] = r.byte();
    if (sub == 2) v.extra = r.i32();
  }
}

void ReadMs3dJointExtra(Ms3dReader& r, msModel& m) {
  if (r.i32() != 1) return;
  for (Int i = 0; i < m.joints.elms(); i++) m.joints[i].color = r.vec();
}

void ReadMs3dModelExtra(Ms3dReader& r, msModel& m) {
  if (r.i32() != 1) return;
  m.joint_size = r.f32();
  m.transparency_mode = r.i32();
  m.alpha_ref = r.f32();
}

// Parents are looked for among the earlier joints only: a joint that names
// itself, a later joint or none is a root, so every absolute matrix is
// built from a parent's that is already set.
void SetupMs3dJoints(msModel& m) {
  for (Int i = 0; i < m.joints.elms(); i++) {
    msJoint& j = m.joints[i];
    j.parent = -1;
    for (Int p = 0; p < i; p++)
      if (!std::strcmp(m.joints[p].name, j.parent_name)) {
        j.parent = p;
        break;
      }
    j.local = Matrix(AngleMatrix(j.rotation), j.position);
    j.absolute = j.local;
    if (j.parent >= 0) j.absolute.mul(m.joints[j.parent].absolute);
  }
}
} // namespace

Matrix3 AngleMatrix(const Vec& angles) {
  const Flt sr = std::sin(angles.x), cr = std::cos(angles.x), sp = std::sin(angles.y), cp = std::cos(angles.y),
            sy = std::sin(angles.z), cy = std::cos(angles.z);
  Matrix3 m;
  m.x.set(cp * cy, cp * sy, -sp);
  m.y.set(sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, sr * cp);
  m.z.set(cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp);
  return m;
}

void msModel::reset() {
  vertices.del();
  triangles.del();
  groups.del();
  materials.del();
  joints.del();
  fps = 24, current_time = 1, total_frames = 30;
  comment.del();
  joint_size = 1, transparency_mode = 0, alpha_ref = 0.5f;
}

Bool msModel::load(const Str& name) {
  reset();
  Ms3dReader r;
  if (!r.readFile(name)) return false;
  Char8 tag[10];
  r.get(tag, 10);
  if (std::memcmp(tag, "MS3D000000", 10) || r.i32() != MS3D_VERSION) return false;
  ReadMs3dVertices(r, *this);
  ReadMs3dTriangles(r, *this);
  ReadMs3dGroups(r, *this);
  ReadMs3dMaterials(r, *this);
  fps = r.f32();
  if (!(fps >= 1)) fps = 1; // also for a fps that is not a number
  current_time = r.f32();
  total_frames = r.i32();
  ReadMs3dJoints(r, *this);
  if (r.more()) ReadMs3dComments(r, *this);
  if (r.more()) ReadMs3dVertexExtra(r, *this);
  if (r.more()) ReadMs3dJointExtra(r, *this);
  if (r.more()) ReadMs3dModelExtra(r, *this);
  SetupMs3dJoints(*this);
  return true;
}
} // namespace MS3D
} // namespace MV
