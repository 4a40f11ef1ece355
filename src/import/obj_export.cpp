// The OBJ writer: one group per part, x negated, v flipped and the corners
// of every face reversed, the inverse of the reader. Lines are gathered in a
// buffer and written in large blocks through the text file (ANSI, CR LF).
#include <cfloat>
#include <cmath>
#include <string>

#include "base/text_number.h"
#include "file/file_text.h"
#include "import/import_obj.h"
#include "mesh/mesh.h"

namespace MV {
namespace {
struct ObjOut {
  FileText    f;
  std::string buf;
  Bool        ok = true;

  void flush() {
    if (!buf.empty() && !f.file.put(buf.data(), Int(buf.size()))) ok = false;
    buf.clear();
  }
  void text(CChar8* t) { buf += t; }
  // What the reader takes the number as: a value past the float range is
  // the largest float of its sign, and a text that is no number reads 0, so
  // infinities are written as the largest float and NaN as 0.
  void real(Flt v) {
    Char8 b[256];
    if (std::isnan(v)) v = 0;
    else if (std::isinf(v)) v = v > 0 ? FLT_MAX : -FLT_MAX;
    buf += TextReal(Dbl(v), b, TextDblPrecision);
  }
  void integer(I64 v) {
    Char8 b[256];
    buf += TextInt(v, b);
  }
  void endLine() {
    buf += "\r\n";
    if (buf.size() >= (1 << 16)) flush();
  }
  void vec(CChar8* start, const Vec& v) {
    text(start);
    real(-v.x);
    buf += ' ';
    real(v.y);
    buf += ' ';
    real(v.z);
    endLine();
  }
};

struct Bases {
  I64 pos = 1, tex = 1, nrm = 1;
};

void WritePart(ObjOut& o, const MeshBase& base, Int index, Bases& b) {
  const Vec*  pos = base.vtx.pos();
  const Vec2* tex = base.vtx.tex0();
  const Vec*  nrm = base.vtx.nrm();
  const Int   n = base.vtxs();
  o.text("g ");
  o.integer(index);
  o.endLine();
  if (pos)
    for (Int i = 0; i < n; i++) o.vec("v ", pos[i]);
  if (tex)
    for (Int i = 0; i < n; i++) {
      o.text("vt ");
      o.real(tex[i].x);
      o.buf += ' ';
      o.real(1 - tex[i].y);
      o.endLine();
    }
  if (nrm)
    for (Int i = 0; i < n; i++) o.vec("vn ", nrm[i]);
  auto corner = [&](Int v) {
    o.integer(b.pos + v);
    o.buf += '/';
    if (tex) o.integer(b.tex + v);
    o.buf += '/';
    if (nrm) o.integer(b.nrm + v);
  };
  for (Int i = 0; i < base.tris(); i++) {
    const VecI& t = base.tri.ind(i);
    o.text("f ");
    corner(t.z), o.buf += ' ', corner(t.y), o.buf += ' ', corner(t.x);
    o.endLine();
  }
  for (Int i = 0; i < base.quads(); i++) {
    const VecI4& q = base.quad.ind(i);
    o.text("f ");
    corner(q.w), o.buf += ' ', corner(q.z), o.buf += ' ', corner(q.y), o.buf += ' ', corner(q.x);
    o.endLine();
  }
  b.pos += n;
  if (tex) b.tex += n;
  if (nrm) b.nrm += n;
}
} // namespace

Bool ExportOBJ(const Str& name, MeshLod& lod) {
  ObjOut o;
  if (!o.f.write(name, ANSI)) return false;
  Bases b;
  for (Int i = 0; i < lod.parts.elms(); i++) {
    MeshPart& part = lod.parts[i];
    if (!part.base.is() && part.render.is()) {
      MeshBase temp(part.render, ~0u); // editable data freed after the render was built
      WritePart(o, temp, i, b);
    } else
      WritePart(o, part.base, i, b);
  }
  o.flush();
  return o.f.close() && o.ok;
}
} // namespace MV
