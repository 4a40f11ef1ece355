// The OGRE mesh file, read as a stream: shared and own vertex geometry,
// bone assignments and face lists are gathered first (the file may give
// them in any order), then each sub-mesh with faces becomes a part.
//
// Sections: records - reading - building.
#include <cstring>

#include "base/path.h"
#include "base/text_scan.h"
#include "file/xml.h"
#include "import/import_named_file.h"
#include "import/ogre_read.h"
#include "math/matrix.h"
#include "mesh/skin.h"
#include "mesh/x_material.h"

namespace MV {
namespace {
// --- records ------------------------------------------------------------------------------

// The smallest elements that can describe a vertex ("<vertex/>") and a face
// ("<face/>"): counts beyond what the file's bytes could hold are refused
// before anything is allocated for them.
constexpr Long MIN_VERTEX_BYTES = 9, MIN_FACE_BYTES = 7;

struct Assign {
  Int vtx, bone;
  Flt weight;
};

struct Geometry {
  MeshBase     base;          // positions, and normals, UVs, bones as declared
  Bool         bones = false; // a "boneassignments" element was met
  Memc<Assign> assigns;
};

struct Submesh {
  Bool       shared = false;
  Bool       has_material = false;
  Str        material;
  Geometry   own;
  Bool       has_faces = false; // a "faces" element with a "count"
  Int        count = 0;
  Memc<VecI> faces;             // at most count
};

// Element and attribute names, made once (compared ignoring case).
struct Names {
  Str mesh{u"mesh"}, skeletonlink{u"skeletonlink"}, name{u"name"}, sharedgeometry{u"sharedgeometry"},
      boneassignments{u"boneassignments"}, submeshes{u"submeshes"}, submesh{u"submesh"},
      usesharedvertices{u"usesharedvertices"}, material{u"material"}, geometry{u"geometry"}, faces{u"faces"},
      count{u"count"}, face{u"face"}, v1{u"v1"}, v2{u"v2"}, v3{u"v3"}, vertexcount{u"vertexcount"},
      vertexbuffer{u"vertexbuffer"}, normals{u"normals"}, texture_coords{u"texture_coords"}, vertex{u"vertex"},
      position{u"position"}, normal{u"normal"}, texcoord{u"texcoord"}, x{u"x"}, y{u"y"}, z{u"z"}, u{u"u"},
      v{u"v"}, vertexboneassignment{u"vertexboneassignment"}, vertexindex{u"vertexindex"},
      boneindex{u"boneindex"}, weight{u"weight"};
};
const Names& OgreMeshNames() {
  static const Names names;
  return names;
}

// --- reading ------------------------------------------------------------------------------

struct OgreMeshReader {
  FileXml       x;
  Long          file_size = 0;
  Bool          has_link = false;
  Str           link;
  Bool          want_geometry = false;
  Bool          has_shared = false, has_submeshes = false;
  Geometry      shared;
  Memb<Submesh> subs{16};

  // Enters the element delivered last and hands each attribute (name in
  // x(), value in x.param()) and each child element (name in x()) to the
  // callbacks; a child the callback does not enter is skipped whole.
  template <typename Attr, typename Child> void element(Attr attr, Child child) {
    x.begin();
    while (x.level()) {
      if (x.type() == XML_PARAM) attr();
      else if (x.type() == XML_NODE) child();
    }
  }
  Flt flt() const { return TextFlt(x.param()()); }
  Int integer() const { return TextInt(x.param()()); }

  // x, y, z (or u, v) of the element into the components present.
  void vec(Vec& v) {
    element([&] {
      if (x.cur(OgreMeshNames().x)) v.x = flt();
      else if (x.cur(OgreMeshNames().y)) v.y = flt();
      else if (x.cur(OgreMeshNames().z)) v.z = flt();
    }, [] {});
  }
  void vec2(Vec2& v) {
    element([&] {
      if (x.cur(OgreMeshNames().u)) v.x = flt();
      else if (x.cur(OgreMeshNames().v)) v.y = flt();
    }, [] {});
  }

  void vertexBuffer(MeshBase& b) {
    Bool nrm = false, tex = false, started = false;
    Int  at = 0;
    auto start = [&] { // the buffer's attributes are all known
      if (started) return;
      started = true;
      UInt add = (nrm && !b.vtx.nrm() ? UInt(VTX_NRM) : 0u) | (tex && !b.vtx.tex0() ? UInt(VTX_TEX0) : 0u);
      b.include(add);
      if (add & VTX_NRM) std::memset(static_cast<void*>(b.vtx.nrm()), 0, sizeof(Vec) * size_t(b.vtxs()));
      if (add & VTX_TEX0) std::memset(static_cast<void*>(b.vtx.tex0()), 0, sizeof(Vec2) * size_t(b.vtxs()));
    };
    element([&] {
      if (x.cur(OgreMeshNames().normals)) nrm = OgreBool(x.param());
      else if (x.cur(OgreMeshNames().texture_coords)) tex = OgreBool(x.param());
    }, [&] {
      start();
      if (!x.cur(OgreMeshNames().vertex)) return;
      const Int i = at++;
      if (i >= b.vtxs()) return; // past "vertexcount"
      Bool pos = false, normal = false, uv = false; // the first of each counts
      element([] {}, [&] {
        if (!pos && x.cur(OgreMeshNames().position)) pos = true, vec(b.vtx.pos(i));
        else if (nrm && !normal && x.cur(OgreMeshNames().normal)) normal = true, vec(b.vtx.nrm(i));
        else if (tex && !uv && x.cur(OgreMeshNames().texcoord)) uv = true, vec2(b.vtx.tex0(i));
      });
    });
    start(); // a buffer without vertexes still declares its arrays
  }

  void geometry(Geometry& g) {
    MeshBase& b = g.base;
    Bool      sized = false;
    element([&] {
      if (!x.cur(OgreMeshNames().vertexcount) || sized) return;
      sized = true;
      const Int n = integer();
      if (n <= 0 || Long(n) > file_size / MIN_VERTEX_BYTES) return;
      b.create(n, 0, 0, 0, 0);
      std::memset(static_cast<void*>(b.vtx.pos()), 0, sizeof(Vec) * size_t(n));
    }, [&] {
      if (b.vtxs() && x.cur(OgreMeshNames().vertexbuffer)) vertexBuffer(b);
    });
  }

  void assignments(Geometry& g) {
    g.bones = true;
    element([] {}, [&] {
      if (!x.cur(OgreMeshNames().vertexboneassignment)) return;
      Assign a{0, 0, 0};
      Int    have = 0;
      element([&] {
        if (x.cur(OgreMeshNames().vertexindex)) a.vtx = integer(), have |= 1;
        else if (x.cur(OgreMeshNames().boneindex)) a.bone = integer(), have |= 2;
        else if (x.cur(OgreMeshNames().weight)) a.weight = flt(), have |= 4;
      }, [] {});
      if (have == 7) g.assigns.New() = a;
    });
  }

  void faces(Submesh& s) {
    element([&] {
      if (!x.cur(OgreMeshNames().count) || s.has_faces) return;
      s.has_faces = true;
      s.count = integer();
    }, [&] {
      if (!x.cur(OgreMeshNames().face) || s.count <= 0 || s.faces.elms() >= s.count) return;
      VecI& f = s.faces.New();
      f.set(0, 0, 0);
      element([&] {
        if (x.cur(OgreMeshNames().v1)) f.x = integer();
        else if (x.cur(OgreMeshNames().v2)) f.y = integer();
        else if (x.cur(OgreMeshNames().v3)) f.z = integer();
      }, [] {});
    });
  }

  void submesh() {
    Submesh& s = subs.New();
    Bool     has_shared_attr = false, has_geometry = false, has_bones = false, has_faces = false;
    element([&] {
      if (x.cur(OgreMeshNames().usesharedvertices)) has_shared_attr = true, s.shared = OgreBool(x.param());
      else if (x.cur(OgreMeshNames().material)) s.has_material = true, s.material = x.param();
    }, [&] {
      if (!has_shared_attr) return; // such a sub-mesh is skipped
      if (x.cur(OgreMeshNames().faces)) {
        if (!has_faces) has_faces = true, faces(s);
      } else if (s.shared) {
        return;
      } else if (x.cur(OgreMeshNames().geometry)) {
        if (!has_geometry) has_geometry = true, geometry(s.own);
      } else if (x.cur(OgreMeshNames().boneassignments)) {
        if (!has_bones) has_bones = true, assignments(s.own);
      }
    });
    if (!has_shared_attr) subs.removeLast();
  }

  void mesh() {
    Bool has_link_element = false, has_bones = false;
    element([] {}, [&] {
      if (x.cur(OgreMeshNames().skeletonlink)) {
        if (has_link_element) return;
        has_link_element = true;
        element([&] {
          if (x.cur(OgreMeshNames().name) && !has_link) has_link = true, link = x.param();
        }, [] {});
      } else if (!want_geometry) {
        return;
      } else if (x.cur(OgreMeshNames().sharedgeometry)) {
        if (!has_shared) has_shared = true, geometry(shared);
      } else if (x.cur(OgreMeshNames().boneassignments)) {
        if (!has_bones) has_bones = true, assignments(shared);
      } else if (x.cur(OgreMeshNames().submeshes)) {
        if (has_submeshes) return;
        has_submeshes = true;
        element([] {}, [&] {
          if (x.cur(OgreMeshNames().submesh)) submesh();
        });
      }
    });
  }

  // False when the document's only root element is not "mesh".
  Bool document() {
    Int  roots = 0;
    Bool is_mesh = false;
    x.begin();
    while (x.level()) {
      if (x.type() != XML_NODE) continue;
      if (++roots == 1 && x.cur(OgreMeshNames().mesh)) is_mesh = true, mesh();
    }
    return roots == 1 && is_mesh;
  }
};

// --- building -----------------------------------------------------------------------------

// The assignments of vertexes the geometry has, with a bone index the
// vertex's byte can name and a weight, as each vertex's two bones and blend.
void ApplyAssignments(Geometry& g) {
  MeshBase& b = g.base;
  const Int n = b.vtxs();
  if (!g.bones || !n) return;
  b.include(VTX_MATRIX | VTX_BLEND);
  Memc<Int> start;
  start.setNum(n + 1);
  for (Int i = 0; i <= n; i++) start[i] = 0;
  auto valid = [&](const Assign& a) { return UInt(a.vtx) < UInt(n) && a.bone >= 0 && a.bone < 255 && a.weight > 0; };
  for (Int i = 0; i < g.assigns.elms(); i++)
    if (valid(g.assigns[i])) start[g.assigns[i].vtx + 1]++;
  for (Int i = 0; i < n; i++) start[i + 1] += start[i];
  Memc<IndexWeight> sorted;
  sorted.setNum(start[n]);
  {
    Memc<Int> fill;
    fill.setNum(n);
    for (Int i = 0; i < n; i++) fill[i] = start[i];
    for (Int i = 0; i < g.assigns.elms(); i++) {
      const Assign& a = g.assigns[i];
      if (valid(a)) sorted[fill[a.vtx]++] = IndexWeight{a.bone + 1, a.weight};
    }
  }
  Memc<IndexWeight> list;
  for (Int v = 0; v < n; v++) {
    list.clear();
    for (Int k = start[v]; k < start[v + 1]; k++) list.New() = sorted[k];
    SetSkin(list, b.vtx.matrix(v), b.vtx.blend(v), null);
  }
}

// The vertexes of `src` and the sub-mesh's triangles; faces naming a vertex
// the geometry lacks are dropped.
void BuildOgrePart(const MeshBase& src, const Submesh& s, MeshBase& b) {
  const Int nv = src.vtxs();
  const UInt arrays = VTX_NRM | VTX_TEX0 | VTX_MATRIX | VTX_BLEND;
  b.create(nv, 0, s.count, 0, src.flag() & arrays);
  auto copy = [&](void* to, const void* from, size_t elm) {
    if (to && from && nv) std::memcpy(to, from, elm * size_t(nv));
  };
  copy(b.vtx.pos(), src.vtx.pos(), sizeof(Vec));
  copy(b.vtx.nrm(), src.vtx.nrm(), sizeof(Vec));
  copy(b.vtx.tex0(), src.vtx.tex0(), sizeof(Vec2));
  copy(b.vtx.matrix(), src.vtx.matrix(), sizeof(VecB4));
  copy(b.vtx.blend(), src.vtx.blend(), sizeof(Flt));
  Int kept = 0;
  for (Int i = 0; i < s.count; i++) {
    VecI f = i < s.faces.elms() ? s.faces[i] : VecI(0, 0, 0);
    if (UInt(f.x) < UInt(nv) && UInt(f.y) < UInt(nv) && UInt(f.z) < UInt(nv)) b.tri.ind(kept++) = f;
  }
  b.tri.setElms(kept);
}

Int MaterialIndex(const Submesh& s, const Memc<XMaterial>* materials) {
  if (!materials || !s.has_material) return -1;
  for (Int i = materials->elms() - 1; i >= 0; i--)
    if ((*materials)[i].name == s.material) return i;
  return -1;
}
} // namespace

Bool ReadOgreMesh(const Str& path, const Matrix& matrix, const Str& part_name, OgreImport& out) {
  OgreMeshReader r;
  if (!ImportNamedFileOk(path, r.file_size) || !r.x.read(path)) return false;
  r.want_geometry = out.want_mesh;
  if (!r.document()) return false;
  r.x.del();

  if (!out.skeleton_file.is() && r.has_link) {
    Str folder = GetPath(path);
    out.skeleton_file = (folder.is() ? folder + u"/" : Str()) + r.link + u".xml";
  }
  if (!out.want_mesh) return true;

  ApplyAssignments(r.shared);
  for (Int i = 0; i < r.subs.elms(); i++) {
    Submesh& s = r.subs[i];
    if (!s.shared) ApplyAssignments(s.own);
    if (!s.has_faces || s.count <= 0 || Long(s.count) > r.file_size / MIN_FACE_BYTES) continue;
    const Int index = MaterialIndex(s, out.materials);
    if (out.part_material_index) out.part_material_index->New() = index;
    OgrePart& p = out.parts.New();
    p.name = part_name;
    BuildOgrePart(s.shared ? r.shared.base : s.own.base, s, p.base);
    p.base.removeUnusedVtxs(false);
    p.base.transform(matrix);
  }
  return true;
}
} // namespace MV
