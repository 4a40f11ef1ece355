// Editable mesh data drawn through the immediate batcher, for editors: a
// mesh without render buffers with a material (drawAuto), and its normal,
// tangent and binormal vectors as lines (drawNormals).
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/vtx_ind_buf.h"
#include "math/tri.h"
#include "mesh/default_shader.h"
#include "mesh/material.h"
#include "mesh/mesh_base.h"

namespace MV {
namespace {
// Corner `from` of the mesh into v; components the mesh lacks are left as they are.
void FillCorner(const MeshBase& m, Int from, const Vec* face_nrm, Vtx3DFull& v) {
  const MeshVtxs& x = m.vtx;
  v.pos = x.pos(from);
  if (x.hlp()) v.hlp = x.hlp(from);
  if (x.tex0()) v.tex0 = x.tex0(from);
  if (x.tex1()) v.tex1 = x.tex1(from);
  if (x.tex2()) v.tex2 = x.tex2(from);
  if (x.color()) v.color = x.color(from);
  if (x.material()) {
    const VecB4& w = x.material(from);
    v.color1 = Color(w.x, w.y, w.z, w.w);
  }
  if (x.size()) v.size = x.size(from);
  // Bones and weights are copied only as a pair; a mesh with just one of the two leaves both at
  // the caller's values.
  if (x.matrix() && x.blend()) {
    v.bone = x.matrix(from);
    v.weight = x.blend(from);
  }
  // A vertex normal wins over the face normal, and tangents are taken only alongside it because
  // the sign in w is computed from it.
  if (x.nrm()) {
    v.nrm = x.nrm(from);
    if (x.tan()) {
      const Vec& t = x.tan(from);
      Flt        w = 1;
      // w records which side the binormal lies on: normal (0,0,1) and tangent (1,0,0) cross to
      // (0,1,0), so binormal (0,-1,0) gives a dot of -1 and w = -1. Without binormals w stays 1.
      if (x.bin()) w = Dot(Cross(v.nrm, t), x.bin(from)) > 0 ? 1.0f : -1.0f;
      v.tan = Vec4(t.x, t.y, t.z, w);
    }
  } else if (face_nrm) {
    v.nrm = *face_nrm;
  }
}

// The lines of one colour: from each point along its direction times length.
template <typename F> void Lines(const Color& color, Int n, F line) {
  // Zero alpha switches a whole set of lines off.
  if (!color.a) return;
  VI.color(color);
  for (Int i = n - 1; i >= 0; i--) line(i);
}
} // namespace

void MeshBase::drawAuto(Material* material) {
  if (!vtx.pos()) return;
  // MaterialLock overrides the argument, and the default stands in when both are null, so m can be
  // dereferenced below.
  Material* m = MaterialLock ? MaterialLock : material ? material : &MaterialDefault;
  ShaderTech* tech = GetShader(Renderer(), m, flag() & ~UInt(VTX_MATERIAL), 0, false);
  // Leaving here is possible only because the alpha mode has not been changed yet; later exits
  // must restore it.
  if (!tech) return;
  const ALPHA_MODE alpha = DisplayState::alpha(ALPHA_OFF);
  m->setAuto();
  VI.shader(tech);
  // Zeroed once, since FillCorner leaves components the mesh lacks untouched.
  Vtx3DFull v[4] = {};
  for (Int t = 0; t < tris(); t++) {
    const VecI& c = tri.ind(t);
    const Vec*  n = tri.nrm() ? &tri.nrm(t) : null;
    for (Int k = 0; k < 3; k++) FillCorner(*this, c[k], n, v[k]);
    VI.face(v[0], v[1], v[2]);
  }
  VI.end();
  VI.shader(tech);
  // Clears what the triangles left behind: with triangle normals but neither vertex nor quad
  // normals, quads would otherwise inherit the last triangle's normal.
  for (Vtx3DFull& x : v) x = Vtx3DFull{};
  for (Int q = 0; q < quads(); q++) {
    const VecI4& c = quad.ind(q);
    const Vec*   n = quad.nrm() ? &quad.nrm(q) : null;
    for (Int k = 0; k < 4; k++) FillCorner(*this, c[k], n, v[k]);
    VI.face(v[0], v[1], v[2], v[3]);
  }
  VI.end();
  DisplayState::alpha(alpha);
}

void MeshBase::drawNormals(Flt length, const Color& face, const Color& vertex, const Color& tangent,
                           const Color& binormal) {
  const Vec* p = vtx.pos();
  if (!p) return;
  const Vec* dirs[3] = {vtx.nrm(), vtx.tan(), vtx.bin()};
  const Color* colors[3] = {&vertex, &tangent, &binormal};
  for (Int k = 0; k < 3; k++)
    if (const Vec* d = dirs[k]) Lines(*colors[k], vtxs(), [&](Int i) { VI.line(p[i], p[i] + d[i] * length); });
  // The face colour also governs the edge normals, which are drawn only when stored, while missing
  // face normals are computed from the positions.
  if (face.a) {
    VI.color(face);
    if (edge.nrm())
      for (Int e = 0; e < edges(); e++) {
        const VecI2& c = edge.ind(e);
        const Vec    mid = (p[c.x] + p[c.y]) * 0.5f;
        VI.line(mid, mid + edge.nrm(e) * length);
      }
    for (Int t = 0; t < tris(); t++) {
      const VecI& c = tri.ind(t);
      const Vec   mid = (p[c.x] + p[c.y] + p[c.z]) / 3.0f;
      const Vec   n = tri.nrm() ? tri.nrm(t) : GetNormal(p[c.x], p[c.y], p[c.z]);
      VI.line(mid, mid + n * length);
    }
    for (Int q = 0; q < quads(); q++) {
      const VecI4& c = quad.ind(q);
      const Vec    mid = (p[c.x] + p[c.y] + p[c.z] + p[c.w]) * 0.25f;
      // The fallback uses corners x, y and w, so on a bent quad z moves the line's start but not
      // its direction.
      const Vec    n = quad.nrm() ? quad.nrm(q) : GetNormal(p[c.x], p[c.y], p[c.w]);
      VI.line(mid, mid + n * length);
    }
  }
  VI.end();
}
} // namespace MV
