// Readers of "library_geometries": geometries, their meshes, sources,
// inputs and primitive lists. Sources and inputs serve the skin and
// animation readers too.
#include "import/dae_read.h"

#include "base/text_scan.h"
#include "import/dae_read_util.h"

namespace MV {
// Geometry elements become records here, and every reference is resolved while it is read.
// ReadDaeGeometry passes each "mesh" to ReadDaeMesh, which appends one record per source, vertices
// element or primitive list. ReadDaeInput looks its target up among the sources and vertices read
// so far, so those have to stand earlier in the document than the inputs that name them.
void ReadDaeGeometry(FileXml& x, DaeGeometry& geo) {
  x.begin();
  while (x.level()) {
    if (DaeParam(x, "id")) geo.id = x.param();
    else if (DaeParam(x, "name")) geo.name = x.param();
    else if (DaeChild(x, "mesh")) ReadDaeMesh(x, geo.meshes.New());
  }
}

void ReadDaeSource(FileXml& x, DaeSource& src) {
  x.begin();
  while (x.level()) {
    if (DaeParam(x, "id")) src.id = x.param();
    else if (DaeChild(x, "float_array")) ReadDaeFlts(x, src.floats);
    else if (DaeChild(x, "name_array")) ReadDaeNames(x, src.names);
    else if (DaeChild(x, "technique_common")) {
      x.begin();
      while (x.level()) {
        if (!DaeChild(x, "accessor")) continue;
        x.begin();
        while (x.level())
          if (DaeParam(x, "stride")) {
            // Zero and negative strides become 1: "0" or "-4" gives 1, "3" stays 3.
            const Int s = TextInt(x.param()());
            src.stride = s <= 0 ? 1 : s;
          }
      }
    }
  }
}

// Attributes act in document order: "semantic" must already be read when "source" arrives, or a
// VERTEX input is looked up as a plain source.
void ReadDaeInput(FileXml& x, DaeInput& in, const DaeIdList<DaeSource>& sources, const Memb<DaeVertices>* vertices) {
  x.begin();
  while (x.level()) {
    if (x.type() != XML_PARAM) continue;
    if (DaeIs(x, "semantic")) in.semantic = DaeSemantic(x.param());
    else if (DaeIs(x, "offset")) in.offset = TextInt(x.param()());
    else if (DaeIs(x, "set")) in.set = TextInt(x.param()());
    else if (DaeIs(x, "source")) {
      const Str id = DaeRef(x.param());
      if (in.semantic == DAE_VERTEX && vertices) {
        // Searched from the newest back, so the last of several elements with the same id wins;
        // those without inputs cannot be copied and are passed over.
        for (Int i = vertices->elms() - 1; i >= 0; i--) {
          const DaeVertices& v = (*vertices)[i];
          if (v.inputs.elms() && Equal(v.id(), id())) {
            in = v.inputs[0];
            break;
          }
        }
      }
      // A copied input normally brings its source along, and here id names a vertices element, not
      // a source.
      if (!in.source) in.source = FindDaeSource(sources, id);
    }
  }
}

namespace {
// The attribute "material" and the "input" children common to primitive lists.
template <typename List> Bool ReadListItem(FileXml& x, List& list, DaeMesh& mesh) {
  // False tells the caller that the item is still unread and may be one of its own children, such
  // as "p" or "vcount".
  if (DaeParam(x, "material")) list.material = x.param();
  else if (DaeChild(x, "input")) ReadDaeInput(x, list.inputs.New(), mesh.sources, &mesh.vertices);
  else return false;
  return true;
}
} // namespace

void ReadDaeMesh(FileXml& x, DaeMesh& mesh) {
  x.begin();
  while (x.level()) {
    if (x.type() != XML_NODE) continue;
    if (DaeIs(x, "source")) ReadDaeSource(x, mesh.sources.New());
    else if (DaeIs(x, "vertices")) {
      DaeVertices& v = mesh.vertices.New();
      x.begin();
      while (x.level()) {
        if (DaeParam(x, "id")) v.id = x.param();
        else if (DaeChild(x, "input")) ReadDaeInput(x, v.inputs.New(), mesh.sources, &mesh.vertices);
      }
    } else if (DaeIs(x, "triangles")) {
      DaeTriangles& t = mesh.triangles.New();
      x.begin();
      while (x.level())
        if (!ReadListItem(x, t, mesh) && DaeChild(x, "p")) ReadDaeInts(x, t.p);
    } else if (DaeIs(x, "polylist")) {
      DaePolylist& t = mesh.polylists.New();
      x.begin();
      while (x.level()) {
        if (ReadListItem(x, t, mesh)) continue;
        if (DaeChild(x, "vcount")) ReadDaeInts(x, t.vcount);
        else if (DaeChild(x, "p")) ReadDaeInts(x, t.p);
      }
    } else if (DaeIs(x, "polygons")) {
      DaePolygons& t = mesh.polygons.New();
      x.begin();
      // Each "p" gets a list of its own, which keeps the polygons apart without a "vcount"; the
      // other two kinds pass every "p" the same list.
      while (x.level())
        if (!ReadListItem(x, t, mesh) && DaeChild(x, "p")) ReadDaeInts(x, t.p.New());
    }
  }
}
} // namespace MV
