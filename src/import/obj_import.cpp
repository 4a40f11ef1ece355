// The OBJ reader. Statements are matched exactly at the line start; faces
// go into groups as corner index lists; groups become parts with one vertex
// per corner, welded, then the whole mesh is mirrored in X.
//
// Sections: numbers and corners - MTL libraries - statements - mesh building.
#include <deque>
#include <vector>

#include "base/path.h"
#include "import/import_conventions.h"
#include "import/import_obj.h"
#include "import/import_text.h"
#include "import/obj_polygon.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"

namespace MV {
namespace {
// Faces beyond this many corners are dropped: the list of a megabyte line
// stays bounded and no hostile face costs more than its pass rule.
constexpr Int OBJ_MAX_CORNERS = 65536;
constexpr Flt OBJ_WELD_EPS = 0.000035f;

// --- numbers and corners --------------------------------------------------------------------------

// A number of a word-separated list; a word that is no number reads 0.
Flt NextFlt(const Char8*& p, const Char8* e) {
  Flt v = 0;
  p = ImportSkipBlanks(p, e);
  if (!ImportReadFlt(p, e, v)) v = 0;
  while (p < e && *p != ' ' && *p != '\t' && *p != '\r') p++; // the rest of the word
  return v;
}

Vec NextVec(const Char8*& p, const Char8* e) {
  Vec v;
  v.x = NextFlt(p, e);
  v.y = NextFlt(p, e);
  v.z = NextFlt(p, e);
  return v;
}

// A 1-based index stored minus one.
Bool NextIndex(const Char8*& p, const Char8* e, Int& v) {
  Int i;
  if (!ImportReadInt(p, e, i)) return false;
  v = i == Int(0x80000000u) ? i : i - 1;
  return true;
}

struct Corner {
  Int pos = -1, nrm = -1, tex = -1;
};

// The index in a slot after a '/': only a number right there, so that an
// empty slot ("1//2", "1/2/", "1//") stays empty instead of taking the
// next corner's position.
void NextSlot(const Char8*& p, const Char8* e, Int& v) {
  if (p < e && ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+')) NextIndex(p, e, v);
}

// p[/[t][/[n]]] corners until no number can be read.
void ReadCorners(const Char8* p, const Char8* e, std::vector<Corner>& corners) {
  corners.clear();
  for (Corner c; NextIndex(p, e, c.pos); c = Corner()) {
    if (p < e && *p == '/') {
      p++;
      NextSlot(p, e, c.tex);
      if (p < e && *p == '/') {
        p++;
        NextSlot(p, e, c.nrm);
      }
    }
    corners.push_back(c);
    if (Int(corners.size()) > OBJ_MAX_CORNERS) return;
  }
}

// --- MTL libraries --------------------------------------------------------------------------------

// The line starts with the given text, case ignored.
Bool StartsI(const Char8* p, const Char8* e, const char* start) {
  for (; *start; start++, p++) {
    if (p >= e) return false;
    Char8 a = *p, b = *start;
    if (a >= 'A' && a <= 'Z') a = Char8(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = Char8(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

const Char8* AfterBlank(const Char8* p, const Char8* e) {
  while (p < e && *p != ' ') p++;
  return p < e ? p + 1 : e;
}

void ReadLibrary(const Str& name, Memc<XMaterial>& materials) {
  ImportText t;
  if (!t.read(name)) return;
  const Char8* p = t.begin();
  const Char8* end = t.end();
  while (p < end) {
    const Char8* e = ImportLineEnd(p, end);
    // Leading blanks and tabs skipped, control characters dropped.
    std::string line;
    for (const Char8* q = ImportSkipBlanks(p, e); q < e; q++)
      if (Byte(*q) >= 32 || *q == '\t') line += *q;
    p = e < end ? e + 1 : end;
    const Char8* b = line.data();
    const Char8* le = b + line.size();
    const Char8* v = AfterBlank(b, le);
    XMaterial*   m = materials.elms() ? &materials.last() : null;
    if (StartsI(b, le, "newmtl ")) {
      XMaterial& n = materials.New();
      n.name = t.text(v, le);
    } else if (!m) {
    } else if (StartsI(b, le, "Ke ")) {
      m->ambient = NextVec(v, le);
    } else if (StartsI(b, le, "Kd ")) {
      Vec c = NextVec(v, le);
      m->color.x = c.x, m->color.y = c.y, m->color.z = c.z;
    } else if (StartsI(b, le, "Ks ")) {
      m->specular = NextVec(v, le);
    } else if (StartsI(b, le, "map_Ke ")) {
      m->light_map = t.text(v, le);
    } else if (StartsI(b, le, "map_Kd ")) {
      m->color_map = t.text(v, le);
    } else if (StartsI(b, le, "map_Ks ")) {
      m->specular_map = t.text(v, le);
    } else if (StartsI(b, le, "map_bump ")) {
      if (StartsI(v, le, "-bm")) v = AfterBlank(AfterBlank(v, le), le);
      m->bump_map = t.text(v, le);
    }
  }
  Str folder = GetPath(name);
  for (Int i = materials.elms() - 1; i >= 0; i--) materials[i].fixPath(folder);
}

// --- statements -----------------------------------------------------------------------------------

struct Group {
  std::vector<Int> tri[3];  // position, normal and texture indexes, 3 per triangle
  std::vector<Int> quad[3]; // the same, 4 per quad
  Int              material = -1;
  Bool hasFaces() const { return !tri[0].empty() || !quad[0].empty(); }
};

struct Reader {
  const ImportText&   text;
  Memc<XMaterial>*    materials;
  Str                 folder; // of the OBJ file, for its libraries
  std::vector<Vec>    pos, nrm;
  std::vector<Vec2>   tex;
  std::deque<Group>   groups; // addresses stay valid while groups are added
  Group*              cur = null;
  Int                 material = -1;
  std::vector<Corner> corners; // work lists of the current face
  std::vector<Vec>    cornerPos;
  std::vector<VecI>   ears;

  Reader(const ImportText& t, Memc<XMaterial>* m, const Str& f) : text(t), materials(m), folder(f) {}

  Group& newGroup() {
    groups.emplace_back();
    cur = &groups.back();
    cur->material = material;
    return *cur;
  }

  const Vec& posOf(Int i) const {
    static const Vec zero(0, 0, 0);
    return UInt(i) < pos.size() ? pos[size_t(i)] : zero;
  }

  void addCorners(std::vector<Int>* lists, const Corner* c, Int n) {
    for (Int i = 0; i < n; i++) {
      lists[0].push_back(c[i].pos);
      lists[1].push_back(c[i].nrm);
      lists[2].push_back(c[i].tex);
    }
  }

  void face(const Char8* p, const Char8* e) {
    Group& g = cur ? *cur : newGroup();
    ReadCorners(p, e, corners);
    const Int n = Int(corners.size());
    if (n > OBJ_MAX_CORNERS) return;
    if (n == 3) addCorners(g.tri, corners.data(), 3);
    else if (n == 4) addCorners(g.quad, corners.data(), 4);
    else if (n >= 5) {
      cornerPos.resize(size_t(n));
      for (Int i = 0; i < n; i++) cornerPos[size_t(i)] = posOf(corners[size_t(i)].pos);
      ears.clear();
      ObjEarPasses(cornerPos.data(), n, ears);
      for (const VecI& t : ears) {
        const Corner c[3] = {corners[size_t(t.x)], corners[size_t(t.y)], corners[size_t(t.z)]};
        addCorners(g.tri, c, 3);
      }
    }
  }

  void useMaterial(const Char8* p, const Char8* e) {
    if (materials) {
      Str name = text.text(ImportSkipBlanks(p, e), e);
      material = -1;
      for (Int i = materials->elms() - 1; i >= 0; i--)
        if ((*materials)[i].name == name) {
          material = i;
          break;
        }
    }
    if (!cur) return;
    if (cur->hasFaces()) newGroup();
    else cur->material = material;
  }

  void library(const Char8* p, const Char8* e) {
    if (!materials) return;
    Str file = text.text(ImportSkipBlanks(p, e), e);
    // A model named without a folder reads its libraries beside it, not
    // from the root folder.
    ReadLibrary(folder.is() ? folder + u'/' + file : file, *materials);
  }

  void line(const Char8* p, const Char8* e) {
    switch (e - p >= 2 ? *p : 0) {
      case 'v':
        if (p[1] == ' ') pos.push_back(NextVec(p += 2, e));
        else if (e - p >= 3 && p[2] == ' ' && p[1] == 'n') {
          Vec v = NextVec(p += 3, e);
          v.normalize();
          nrm.push_back(v);
        } else if (e - p >= 3 && p[2] == ' ' && p[1] == 't') {
          p += 3;
          Flt u = NextFlt(p, e), v = NextFlt(p, e);
          tex.push_back(Vec2(u, 1 - v));
        }
        break;
      case 'f':
        if (p[1] == ' ') face(p + 2, e);
        break;
      case 'g':
        if (p[1] == ' ' && cur && cur->hasFaces()) newGroup();
        break;
      case 'u':
        if (e - p >= 7 && !std::memcmp(p, "usemtl ", 7)) useMaterial(p + 7, e);
        break;
      case 'm':
        if (e - p >= 7 && !std::memcmp(p, "mtllib ", 7)) library(p + 7, e);
        break;
    }
  }
};

// --- mesh building --------------------------------------------------------------------------------

template <typename T> const T& At(const std::vector<T>& list, Int i, const T& zero) {
  return UInt(i) < list.size() ? list[size_t(i)] : zero;
}

void BuildPart(MeshBase& base, const Reader& r, const Group& g) {
  const Int  tris = Int(g.tri[0].size() / 3), quads = Int(g.quad[0].size() / 4);
  const Bool hasNrm = !r.nrm.empty(), hasTex = !r.tex.empty();
  base.create(tris * 3 + quads * 4, 0, tris, quads, (hasNrm ? UInt(VTX_NRM) : 0u) | (hasTex ? UInt(VTX_TEX0) : 0u));
  const Vec  zero(0, 0, 0);
  const Vec2 zero2(0, 0);
  Int        v = 0;
  auto corner = [&](const std::vector<Int>* lists, size_t i) {
    base.vtx.pos(v) = At(r.pos, lists[0][i], zero);
    if (hasNrm) base.vtx.nrm(v) = At(r.nrm, lists[1][i], zero);
    if (hasTex) base.vtx.tex0(v) = At(r.tex, lists[2][i], zero2);
    return v++;
  };
  for (Int i = 0; i < tris; i++) {
    VecI& t = base.tri.ind(i);
    t.x = corner(g.tri, size_t(i) * 3);
    t.y = corner(g.tri, size_t(i) * 3 + 1);
    t.z = corner(g.tri, size_t(i) * 3 + 2);
  }
  for (Int i = 0; i < quads; i++) {
    VecI4& q = base.quad.ind(i);
    q.x = corner(g.quad, size_t(i) * 4);
    q.y = corner(g.quad, size_t(i) * 4 + 1);
    q.z = corner(g.quad, size_t(i) * 4 + 2);
    q.w = corner(g.quad, size_t(i) * 4 + 3);
  }
  base.weldVtx(VTX_ALL, OBJ_WELD_EPS, true);
}
} // namespace

Bool ImportOBJ(const Str& name, Mesh* mesh, Memc<XMaterial>* materials, Memc<Int>* part_material_index) {
  ImportEmpty(mesh, null, null, materials, part_material_index);
  ImportText text;
  if (!text.read(name)) return false;
  Reader r(text, materials, GetPath(name));
  const Char8* p = text.begin();
  const Char8* end = text.end();
  while (p < end) {
    const Char8* e = ImportLineEnd(p, end);
    r.line(p, e);
    p = e < end ? e + 1 : end;
  }
  if (part_material_index)
    for (const Group& g : r.groups) part_material_index->New() = g.material;
  if (mesh) {
    mesh->create(Int(r.groups.size()));
    for (Int i = 0; i < Int(r.groups.size()); i++) BuildPart(mesh->parts[i].base, r, r.groups[size_t(i)]);
    mesh->mirrorX();
    mesh->setBox();
    for (Int i = 0; i < mesh->parts.elms(); i++)
      if (!mesh->parts[i].base.vtx.nrm()) mesh->parts[i].base.setNormals(true);
  }
  return true;
}
} // namespace MV
