// 3DS files: a flat walk over the chunk headers. Containers are entered by
// simply reading the next header; chunks whose data is read continue after
// that data; everything else is skipped by its length.
//
// The walk trusts nothing: a length below the header's own 6 bytes ends the
// reading (it would never move on), lengths and counts are cut to the bytes
// the file holds, and faces naming a vertex the object lacks are dropped
// when the parts are built.
#include "import/import_3ds.h"

#include <string>

#include "base/mems.h"
#include "file/file.h"
#include "import/import_conventions.h"
#include "import/import_face_split.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"

namespace MV {
namespace {
enum CHUNK_3DS : UShort {
  C_MAIN          = 0x4D4D,
  C_EDITOR        = 0x3D3D,
  C_OBJECT        = 0x4000,
  C_TRI_MESH      = 0x4100,
  C_VERTEX_LIST   = 0x4110,
  C_FACE_LIST     = 0x4120,
  C_FACE_MATERIAL = 0x4130,
  C_MAPPING       = 0x4140,
  C_LOCAL_AXES    = 0x4160,
  C_MATERIAL      = 0xAFFF,
  C_MAT_NAME      = 0xA000,
  C_MAT_DIFFUSE   = 0xA020,
  C_COLOR_24      = 0x0011,
  C_MAP_TEXTURE   = 0xA200,
  C_MAP_SPECULAR  = 0xA204,
  C_MAP_OPACITY   = 0xA210,
  C_MAP_REFLECT   = 0xA220,
  C_MAP_BUMP      = 0xA230,
  C_MAP_FILE      = 0xA300,
};
constexpr Int CHUNK_HEADER = 6;

struct Object3DS {
  Memc<Vec>   pos;
  Memc<VecI>  tris;
  Memc<Vec2>  tex;
  Memc<VecI2> ids;
  Bool        has_tex = false, has_ids = false;
  Bool        vtx_armed = true, face_armed = true, map_armed = true;
};

// A zero-terminated 8-bit text; the file's end ends it too.
Str GetName(File& f) {
  std::string s;
  for (Byte c; f.left() > 0 && (c = f.getByte()) != 0;) s += Char8(c);
  return Str(s.c_str());
}

// How many elements of `elm_size` bytes the rest of the file can hold, at most n.
Int Fit(const File& f, Int n, Int elm_size) {
  I64 room = f.left() / elm_size;
  return room < n ? Int(room) : n;
}

// Last to first, case ignored.
Int FindMaterial(const Memc<XMaterial>& materials, const Str& name) {
  for (Int i = materials.elms() - 1; i >= 0; i--)
    if (materials[i].name == name) return i;
  return -1;
}

// Skipping never moves past the file's end.
void Skip(File& f, I64 n) {
  I64 p = f.pos() + n;
  f.pos(p < f.size() ? p : f.size());
}

struct Reader3DS {
  File                f;
  Memb<Object3DS>     objects;
  Memc<XMaterial>*    materials = null;
  Int                 map_kind = 0; // the last map chunk's id, 0 before any

  void vertexList() {
    Int n = f.getUShort();
    Object3DS* o = objects.elms() ? &objects.last() : null;
    if (!o || !o->vtx_armed) {
      Skip(f, I64(n) * 12);
      return;
    }
    o->vtx_armed = false;
    n = Fit(f, n, 12);
    o->pos.setNum(n);
    f.get(o->pos.data(), n * 12);
  }

  void faceList() {
    Int n = f.getUShort();
    Object3DS* o = objects.elms() ? &objects.last() : null;
    if (!o || !o->face_armed) {
      Skip(f, I64(n) * 8);
      return;
    }
    o->face_armed = false;
    n = Fit(f, n, 8);
    Mems<UShort> raw;
    raw.setNum(n * 4);
    f.get(raw.data(), n * 8);
    o->tris.setNum(n);
    for (Int i = 0; i < n; i++) o->tris[i].set(raw[i * 4], raw[i * 4 + 1], raw[i * 4 + 2]); // the flags word is not used
  }

  void faceMaterial() {
    Str name = GetName(f);
    Int n = f.getUShort();
    Int index = -1;
    if (materials) {
      index = FindMaterial(*materials, name);
      if (index < 0) {
        index = materials->elms();
        materials->New().name = name;
      }
    }
    if (!objects.elms() || index < 0) {
      Skip(f, I64(n) * 2);
      return;
    }
    Object3DS& o = objects.last();
    if (!o.has_ids) {
      o.has_ids = true;
      o.ids.setNum(o.tris.elms());
      for (Int i = 0; i < o.ids.elms(); i++) o.ids[i].set(-1, -1);
    }
    n = Fit(f, n, 2);
    Mems<UShort> faces;
    faces.setNum(n);
    f.get(faces.data(), n * 2);
    for (Int i = 0; i < n; i++)
      if (faces[i] < o.ids.elms()) o.ids[faces[i]].set(index, index);
  }

  void mapping() {
    Int n = f.getUShort(); // the pairs follow the object's vertices, not this count
    Object3DS* o = objects.elms() ? &objects.last() : null;
    if (!o || !o->map_armed) {
      Skip(f, I64(n) * 8);
      return;
    }
    o->map_armed = false;
    o->has_tex = true;
    o->tex.setNum(o->pos.elms());
    n = Fit(f, o->pos.elms(), 8);
    if (o->tex.elms()) std::memset(o->tex.data(), 0, size_t(o->tex.elms()) * sizeof(Vec2));
    f.get(o->tex.data(), n * 8);
  }

  void materialName() {
    Str name = GetName(f);
    if (materials && FindMaterial(*materials, name) < 0) materials->New().name = name;
  }

  void color24() {
    Byte rgb[3];
    f.get(rgb, 3);
    if (materials && materials->elms())
      materials->last().color.set(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1);
  }

  void mapFile() {
    Str name = GetName(f);
    if (!materials || !materials->elms()) return;
    XMaterial& m = materials->last();
    switch (map_kind) {
      case C_MAP_TEXTURE: m.color_map = name; break;
      case C_MAP_SPECULAR: m.specular_map = name; break;
      case C_MAP_OPACITY: m.alpha_map = name; break;
      case C_MAP_REFLECT: m.reflection_map = name; break;
      case C_MAP_BUMP: m.normal_map = name; break;
      default: break; // before any map kind the name is dropped
    }
  }

  void walk() {
    while (f.left() >= CHUNK_HEADER) {
      const I64    start = f.pos();
      const UShort id = f.getUShort();
      const UInt   length = f.getUInt();
      if (length < UInt(CHUNK_HEADER)) break;
      const I64 end = start + length < f.size() ? start + length : f.size();
      switch (id) {
        case C_MAIN:
        case C_EDITOR:
        case C_MATERIAL:
        case C_MAT_DIFFUSE: break;
        case C_OBJECT: GetName(f); break;
        case C_TRI_MESH: objects.New(); break;
        case C_VERTEX_LIST: vertexList(); break;
        case C_FACE_LIST: faceList(); break;
        case C_FACE_MATERIAL: faceMaterial(); break;
        case C_MAPPING: mapping(); break;
        case C_LOCAL_AXES: Skip(f, 48); break;
        case C_MAT_NAME: materialName(); break;
        case C_COLOR_24: color24(); break;
        case C_MAP_TEXTURE:
        case C_MAP_SPECULAR:
        case C_MAP_OPACITY:
        case C_MAP_REFLECT:
        case C_MAP_BUMP: map_kind = id; break;
        case C_MAP_FILE: mapFile(); break;
        default: f.pos(end); break;
      }
    }
  }
};

// The object's geometry with its faces that name existing vertices.
void BuildObject(const Object3DS& o, MeshBase& b) {
  const Int  nv = o.pos.elms();
  Mems<Bool> keep;
  keep.setNum(o.tris.elms());
  Int kept = 0;
  for (Int i = 0; i < o.tris.elms(); i++) {
    const VecI& t = o.tris[i];
    kept += keep[i] = t.x < nv && t.y < nv && t.z < nv; // read from 16-bit values: never negative
  }
  b.create(nv, 0, kept, 0, (o.has_tex ? UInt(VTX_TEX0) : 0u) | (o.has_ids ? UInt(TRI_ID) : 0u));
  if (nv) std::memcpy(b.vtx.pos(), o.pos.data(), size_t(nv) * sizeof(Vec));
  if (o.has_tex)
    for (Int i = 0; i < nv; i++) b.vtx.tex0(i) = i < o.tex.elms() ? o.tex[i] : Vec2(0, 0);
  for (Int i = 0, k = 0; i < o.tris.elms(); i++) {
    if (!keep[i]) continue;
    b.tri.ind(k) = o.tris[i];
    if (o.has_ids) b.tri.id(k) = i < o.ids.elms() ? o.ids[i] : VecI2(-1, -1);
    k++;
  }
}
} // namespace

Bool Import3DS(const Str& name, Mesh* mesh, Memc<XMaterial>* materials, Memc<Int>* part_material_index) {
  ImportEmpty(mesh, null, null, materials, part_material_index);

  Reader3DS r;
  r.materials = materials;
  if (!r.f.readTry(name)) return false;
  r.walk();

  if (mesh) {
    Memb<MeshBase> parts;
    Memc<Int>      indexes;
    for (Int i = 0; i < r.objects.elms(); i++) {
      const Object3DS& o = r.objects[i];
      MeshBase         b;
      BuildObject(o, b);
      if (o.has_ids) {
        SplitTrisById(b, -1, ~0u, parts, indexes);
      } else {
        parts.New().swap(b);
        indexes.New() = -1;
      }
    }
    mesh->create(parts.elms());
    for (Int i = 0; i < parts.elms(); i++) mesh->parts[i].base.swap(parts[i]);
    mesh->exclude(TRI_ID | QUAD_ID);
    mesh->fromZUpRightHanded();
    mesh->texScale(Vec2(1, -1), 0);
    mesh->setNormals(true);
    mesh->setBox();
    if (part_material_index) *part_material_index = indexes;
  }
  if (materials) ImportFixPaths(*materials, name);
  return true;
}
} // namespace MV
