// VRML files through the text reader's block mode. Only "Transform" nodes
// at the top are read; inside them "Transform" and "Group" nest, and every
// "translation", "rotation" or "scale" rebuilds the node's transform where it
// stands in the file, so it places only the shapes that follow it. Past 256
// nested nodes the deeper block is passed over, so a hostile file cannot
// exhaust the stack.
#include "import/import_vrml.h"

#include "base/calc_value.h"
#include "base/memb.h"
#include "base/memc.h"
#include "base/text_compare.h"
#include "base/text_scan.h"
#include "file/file_text.h"
#include "math/matrix.h"
#include "mesh/mesh.h"

namespace MV {
namespace {
constexpr Int MAX_DEPTH = 256;
constexpr Flt WELD_EPS = 0.000035f;

struct WrlShape {
  Memc<Vec>   coords, normals;
  Memc<Vec2>  tex;
  Memc<VecI>  tris[3]; // by index kind: coordinate, normal, texture
  Memc<VecI4> quads[3];
};

enum WRL_INDEX : Int { WRL_COORD, WRL_NORMAL, WRL_TEX };

// The current item's name, case ignored, compared in place.
Bool Is(const FileText& f, CChar8* name) { return Equal(f.text(), name); }

// A word that starts with a number (a sign, digits, a point).
Bool IsNumber(const Str& word) {
  if (!word.is()) return false;
  CalcValue v;
  _TextNumber(word(), v);
  return v.type != CVAL_NONE;
}

// The next element of the level; an element starting with "#" is a comment
// running to the line's end (which its own word may already have reached).
Bool Next(FileText& f) {
  for (;;) {
    if (!f.level()) return false;
    if (f.text.first() != '#') return true;
    const Int unit = f.encoding == UTF_16 ? 2 : 1;
    const I64 after = f.file.pos();
    Bool      line_ended = false;
    if (after >= unit) {
      f.file.pos(after - unit);
      Byte c[2] = {};
      f.file.get(c, unit);
      line_ended = c[0] == '\n' && (unit == 1 || c[1] == 0);
    }
    if (!line_ended) f.skipLine();
  }
}

// Index lists: "-1" ends a face, three corners make a triangle, four a quad.
void ReadIndexes(FileText& f, Memc<VecI>& tris, Memc<VecI4>& quads) {
  auto ended = [&](const Str& w) { return w.is() ? TextPosI(w(), u"]") >= 0 : f.end(); };
  for (;;) {
    const Str& w = f.getWord();
    if (!w.is() && f.end()) return;
    const Bool last = ended(w);
    if (IsNumber(w)) {
      Int first = TextInt(w());
      if (first != -1 && !last) {
        Int c[3];
        Int got = 0;
        Bool stop = false;
        while (got < 3 && !stop) {
          const Str& n = f.getWord();
          stop = ended(n);
          if (!n.is() && stop) break; // the data ended
          c[got++] = TextInt(n());
        }
        if (got == 3) {
          if (c[2] == -1) tris.New().set(first, c[0], c[1]);
          else quads.New().set(first, c[0], c[1], c[2]);
        } else if (got == 2 && stop) {
          tris.New().set(first, c[0], c[1]); // the list's last face without its -1
        }
        if (stop) return;
        continue;
      }
    }
    if (last) return;
  }
}

// Items of a "coord", "normal" or "texCoord" block: every number word
// starts a value of n numbers.
template <typename V> void ReadValues(FileText& f, Memc<V>& out, Int n, const Matrix* m, Bool direction) {
  if (!f.getIn()) return;
  while (Next(f)) {
    if (!IsNumber(f.text)) continue;
    Flt v[3] = {Flt(TextDbl(f.text())), 0, 0};
    for (Int i = 1; i < n; i++) v[i] = Flt(f.getReal());
    V& o = out.New();
    std::memcpy(&o, v, sizeof(V));
    if constexpr (sizeof(V) == sizeof(Vec)) {
      if (direction) o *= Matrix3(*m);
      else o *= *m;
    }
  }
}

void ReadGeometry(FileText& f, WrlShape& s, const Matrix& m, const Matrix& rot) {
  if (!f.getIn()) return;
  while (Next(f)) {
    if (Is(f, "coord")) ReadValues(f, s.coords, 3, &m, false);
    else if (Is(f, "normal")) ReadValues(f, s.normals, 3, &rot, true);
    else if (Is(f, "texCoord")) ReadValues(f, s.tex, 2, static_cast<const Matrix*>(null), false);
    else if (Is(f, "coordIndex")) ReadIndexes(f, s.tris[WRL_COORD], s.quads[WRL_COORD]);
    else if (Is(f, "normalIndex")) ReadIndexes(f, s.tris[WRL_NORMAL], s.quads[WRL_NORMAL]);
    else if (Is(f, "texCoordIndex")) ReadIndexes(f, s.tris[WRL_TEX], s.quads[WRL_TEX]);
  }
}

struct WrlNode {
  Vec    translation = Vec(0, 0, 0), axis = Vec(1, 0, 0), scale = Vec(1, 1, 1);
  Flt    angle = 0;
  Matrix parent, m; // m: the current transform, parent's included

  explicit WrlNode(const Matrix& parent) : parent(parent), m(parent) {}
  // Scale, then rotation, then translation, then the parent.
  void rebuild() {
    Vec unit = axis;
    unit.normalize();
    Matrix local;
    local.setRotate(unit, angle);
    local.x *= scale.x;
    local.y *= scale.y;
    local.z *= scale.z;
    local.pos = translation;
    local.mul(parent, m);
  }
};

void ReadNode(FileText& f, const Matrix& parent, Memb<WrlShape>& shapes, Int depth) {
  WrlNode node(parent);
  while (Next(f)) {
    if (Is(f, "Transform") || Is(f, "Group")) {
      if (depth < MAX_DEPTH && f.getIn()) ReadNode(f, node.m, shapes, depth + 1);
    } else if (Is(f, "translation")) {
      node.translation = f.getVec();
      node.rebuild();
    } else if (Is(f, "rotation")) {
      node.axis = f.getVec();
      node.angle = Flt(f.getReal());
      node.rebuild();
    } else if (Is(f, "scale")) {
      node.scale = f.getVec();
      node.rebuild();
    } else if (Is(f, "shape")) {
      WrlShape& s = shapes.New();
      if (!f.getIn()) continue;
      Matrix rot = node.m;
      rot.normalize(); // normals turn with the rotation only
      while (Next(f))
        if (Is(f, "geometry")) ReadGeometry(f, s, node.m, rot);
    }
  }
}

template <typename T> T At(const Memc<T>& list, Int i, const T& none) { return UInt(i) < UInt(list.elms()) ? list[i] : none; }

// The corners' values through the shape's index lists of one kind, for the
// faces the coordinates have (triangles' corners first, then quads'); other
// corners, and indexes outside the values, get `none`.
template <typename T>
void CornerValues(const WrlShape& s, WRL_INDEX kind, const Memc<T>& values, const T& none, Int vtxs, T* out) {
  const Int          nt = s.tris[WRL_COORD].elms(), nq = s.quads[WRL_COORD].elms(), quad0 = nt * 3;
  const Memc<VecI>&  t = s.tris[kind];
  const Memc<VecI4>& q = s.quads[kind];
  for (Int i = 0; i < vtxs; i++) out[i] = none;
  for (Int i = 0; i < t.elms() && i < nt; i++)
    for (Int k = 0; k < 3; k++) out[i * 3 + k] = At(values, t[i][k], none);
  for (Int i = 0; i < q.elms() && i < nq; i++)
    for (Int k = 0; k < 4; k++) out[quad0 + i * 4 + k] = At(values, q[i][k], none);
}

// A part from the shape: one vertex per face corner, triangles first.
void BuildShape(const WrlShape& s, MeshBase& b) {
  const Memc<VecI>&  ct = s.tris[WRL_COORD];
  const Memc<VecI4>& cq = s.quads[WRL_COORD];
  const Int          nt = ct.elms(), nq = cq.elms(), quad0 = nt * 3;
  const Bool nrm = s.tris[WRL_NORMAL].elms() || s.quads[WRL_NORMAL].elms();
  const Bool tex = s.tris[WRL_TEX].elms() || s.quads[WRL_TEX].elms();
  b.create(quad0 + nq * 4, 0, nt, nq, (nrm ? UInt(VTX_NRM) : 0u) | (tex ? UInt(VTX_TEX0) : 0u));
  const Vec zero(0, 0, 0);
  for (Int i = 0; i < nt; i++) {
    b.tri.ind(i).set(i * 3, i * 3 + 1, i * 3 + 2);
    for (Int k = 0; k < 3; k++) b.vtx.pos(i * 3 + k) = At(s.coords, ct[i][k], zero);
  }
  for (Int i = 0; i < nq; i++) {
    const Int v = quad0 + i * 4;
    b.quad.ind(i).set(v, v + 1, v + 2, v + 3);
    for (Int k = 0; k < 4; k++) b.vtx.pos(v + k) = At(s.coords, cq[i][k], zero);
  }
  if (nrm) CornerValues(s, WRL_NORMAL, s.normals, zero, b.vtxs(), b.vtx.nrm());
  if (tex) CornerValues(s, WRL_TEX, s.tex, Vec2(0, 0), b.vtxs(), b.vtx.tex0());
}
} // namespace

Bool ImportWRL(const Str& name, Mesh* mesh) {
  if (mesh) mesh->del();
  FileText f;
  if (!f.read(name)) return false;
  Memb<WrlShape> shapes;
  Matrix         identity;
  identity.identity();
  while (Next(f))
    if (Is(f, "Transform") && f.getIn()) ReadNode(f, identity, shapes, 1);
  f.del();

  if (mesh) {
    mesh->create(shapes.elms());
    for (Int i = 0; i < shapes.elms(); i++) {
      MeshBase& b = mesh->parts[i].base;
      BuildShape(shapes[i], b);
      b.weldVtx(VTX_ALL, WELD_EPS, true);
    }
    mesh->setBox();
    for (Int i = 0; i < mesh->parts.elms(); i++)
      if (!mesh->parts[i].base.vtx.nrm()) mesh->parts[i].base.setNormals(true);
  }
  return true;
}
} // namespace MV
