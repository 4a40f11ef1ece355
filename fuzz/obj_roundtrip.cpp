// OBJ export then import: an OBJ read from the input (which gives faces,
// positions, normals and texture coordinates of any kind) is written by the
// exporter and read again, which must give the same parts with the same
// faces, corners and winding, and the same attributes at every corner (the
// writer and the reader are exact inverses; the reader welds corners that
// differ by less than its tolerance). Parts without faces are not compared:
// an OBJ group exists only through its faces.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "import/import_obj.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"

using namespace MV;

namespace {
// Every attribute is finite: nothing the reader gives is infinite or NaN.
bool Finite(const Vec& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Near(Flt a, Flt b) { return std::fabs(a - b) <= 1e-4f * (1 + std::fmax(std::fabs(a), std::fabs(b))); }
bool Near(const Vec& a, const Vec& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }

void SameCorner(const MeshBase& a, const MeshBase& b, Int va, Int vb) {
  FUZZ_CHECK(Near(a.vtx.pos(va), b.vtx.pos(vb)));
  FUZZ_CHECK(!a.vtx.nrm() == !b.vtx.nrm() && !a.vtx.tex0() == !b.vtx.tex0());
  if (a.vtx.nrm()) FUZZ_CHECK(Near(a.vtx.nrm(va), b.vtx.nrm(vb)));
  if (a.vtx.tex0()) FUZZ_CHECK(Near(a.vtx.tex0(va).x, b.vtx.tex0(vb).x) && Near(a.vtx.tex0(va).y, b.vtx.tex0(vb).y));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (256 << 10)) return 0;
  MVFuzz::Setup();
  const Str first_name = MVFuzz::EngineName(MVFuzz::WriteScratch("in.obj", data, size));
  const Str out_name = MVFuzz::EngineName(MVFuzz::Scratch() + "/out.obj");
  Mesh      first, again;
  FUZZ_CHECK(ImportOBJ(first_name, &first, null, null));
  for (Int p = 0; p < first.parts.elms(); p++) {
    const MeshBase& b = first.parts[p].base;
    for (Int v = 0; v < b.vtxs(); v++) {
      FUZZ_CHECK(Finite(b.vtx.pos(v)));
      if (b.vtx.nrm()) FUZZ_CHECK(Finite(b.vtx.nrm(v)));
    }
  }
  FUZZ_CHECK(ExportOBJ(out_name, first));
  FUZZ_CHECK(ImportOBJ(out_name, &again, null, null));
  // OBJ groups exist through their faces: a part left without any (its
  // faces welded away as degenerate) is written as a group that reads as
  // nothing. Every part with faces comes back, in order.
  auto faced = [](const Mesh& m) {
    std::vector<const MeshBase*> parts;
    for (Int p = 0; p < m.parts.elms(); p++)
      if (m.parts[p].base.tris() || m.parts[p].base.quads()) parts.push_back(&m.parts[p].base);
    return parts;
  };
  const std::vector<const MeshBase*> was = faced(first), is = faced(again);
  FUZZ_CHECK(was.size() == is.size());
  for (size_t p = 0; p < was.size(); p++) {
    const MeshBase &a = *was[p], &b = *is[p];
    FUZZ_CHECK(a.tris() == b.tris() && a.quads() == b.quads());
    for (Int t = 0; t < a.tris(); t++)
      for (Int k = 0; k < 3; k++) SameCorner(a, b, a.tri.ind(t)[k], b.tri.ind(t)[k]);
    for (Int q = 0; q < a.quads(); q++)
      for (Int k = 0; k < 4; k++) SameCorner(a, b, a.quad.ind(q)[k], b.quad.ind(q)[k]);
  }
  return 0;
}
