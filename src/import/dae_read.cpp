// The reading phase of ImportDAE: text helpers, the document's libraries,
// the asset and the visual scenes. Geometries and materials have readers of
// their own (dae_read_geometry.cpp, dae_read_material.cpp).
#include "import/dae_read.h"

#include "base/calc_value.h"
#include "base/text_scan.h"
#include "import/dae_read_util.h"

namespace MV {
// ---- Text helpers ----

Str DaeRef(const Str& ref) {
  // Only a leading '#' is cut, so "#skin1" becomes "skin1", the bare form the document's find
  // methods are given. A reference without it comes back whole.
  if (ref.first() != '#') return ref;
  Str s = ref;
  s.remove(0, 1);
  return s;
}

Int DaeSemantic(const Str& name) {
  static CChar8* const NAMES[] = {"INPUT", "OUTPUT", "INTERPOLATION", "VERTEX", "POSITION",
                                  "NORMAL", "TEXCOORD", "JOINT", "WEIGHT", "INV_BIND_MATRIX"};
  // The result is the table position plus one, "POSITION" giving 5, so the order of NAMES must
  // stay in step with the DAE_ constants that DaeListInputs switches on.
  for (Int i = 0; i < Int(Elms(NAMES)); i++)
    if (Equal(name(), NAMES[i])) return i + 1;
  return DAE_NONE;
}

// Keeps the first non-empty piece of text, yet goes on to the end of the element so that its
// contents are used up.
Str ReadDaeText(FileXml& x) {
  Str s;
  x.begin();
  while (x.level())
    if (x.type() == XML_DATA && !s.is()) s = x();
  return s;
}

namespace {
// Every word of the element as a number: plain words where they lie, the
// others as level() delivers them, each scanned by the same rules.
template <typename T, typename Convert> void ReadDaeNumbers(FileXml& x, Memc<T>& out, Convert convert) {
  x.begin();
  for (;;) {
    // Takes the run of words that can be scanned in place; level() then delivers whatever stopped
    // it, and the loop tries for another run. Both paths append to the same list, so the numbers
    // stay in file order.
    x.plainWords([&](CChar8* w, Int) {
      CalcValue v;
      _TextNumberWide(w, v);
      out.New() = convert(v);
    });
    if (!x.level()) break;
    if (x.type() != XML_DATA) continue;
    CalcValue v;
    _TextNumber(x()(), v);
    out.New() = convert(v);
  }
}
} // namespace

void ReadDaeInts(FileXml& x, Memc<Int>& out) {
  ReadDaeNumbers(x, out, [](const CalcValue& v) { return v.asInt(); });
}

void ReadDaeFlts(FileXml& x, Memc<Flt>& out) {
  ReadDaeNumbers(x, out, [](const CalcValue& v) { return Flt(v.asDbl()); });
}

// Names are appended in file order with duplicates kept, so a name's position still works as an
// index.
void ReadDaeNames(FileXml& x, Memc<Str8>& out) {
  x.begin();
  while (x.level())
    if (x.type() == XML_DATA) out.New() = x();
}

namespace {
// The first n words as Flts into v; the rest stay as they are.
void ReadFirstFlts(FileXml& x, Flt* v, Int n) {
  // Words past n are read but not stored, which keeps v within bounds while the element is still
  // read to its end.
  Int got = 0;
  x.begin();
  while (x.level())
    if (x.type() == XML_DATA && got < n) v[got++] = Flt(TextDbl(x()()));
}
} // namespace

Flt ReadDaeFlt(FileXml& x) {
  Flt v = 0;
  ReadFirstFlts(x, &v, 1);
  return v;
}

// Missing components stay 0: "1 2" gives (1, 2, 0).
Vec ReadDaeVec(FileXml& x) {
  Flt v[3] = {};
  ReadFirstFlts(x, v, 3);
  return Vec(v[0], v[1], v[2]);
}

Vec4 ReadDaeVec4(FileXml& x) {
  Flt v[4] = {};
  ReadFirstFlts(x, v, 4);
  return Vec4(v[0], v[1], v[2], v[3]);
}

// The text runs row by row with the translation in the fourth column, while Matrix keeps each
// column as a vector. Word 7 has row 1 and column 3, so it lands in pos[1]. Words from 12 on, the
// bottom row, are ignored, and a short text leaves identity values in the rest.
Matrix ReadDaeMatrix(FileXml& x) {
  Matrix m(1.0f);
  Int    k = 0;
  x.begin();
  while (x.level()) {
    if (x.type() != XML_DATA) continue;
    if (k < 12) {
      const Flt v = Flt(TextDbl(x()()));
      const Int row = k / 4, col = k % 4;
      (col == 0 ? m.x : col == 1 ? m.y : col == 2 ? m.z : m.pos)[row] = v;
    }
    k++;
  }
  return m;
}

// ---- The document ----

namespace {
// Every child of the one kind appended to the list by its reader.
template <typename T, typename Read> void ReadDaeLibrary(FileXml& x, CChar8* kind, Memb<T>& list, Read read) {
  // Entries are appended, so a second library of the same kind adds to the first.
  x.begin();
  while (x.level())
    if (DaeChild(x, kind)) read(list.New());
}
} // namespace

// Materials and skins keep their references as ids until the linking passes, so an effect or
// geometry may come later in the file than its user.
void ReadDaeDocument(FileXml& x, DaeDocument& doc) {
  x.begin();
  while (x.level()) {
    if (x.type() != XML_NODE) continue;
    if (DaeIs(x, "asset")) ReadDaeAsset(x, doc);
    else if (DaeIs(x, "library_animations"))
      ReadDaeLibrary(x, "animation", doc.animations, [&](DaeAnimation& a) { ReadDaeAnimation(x, doc, a, 0); });
    else if (DaeIs(x, "library_images"))
      ReadDaeLibrary(x, "image", doc.images, [&](DaeImage& i) { ReadDaeImage(x, i); });
    else if (DaeIs(x, "library_materials"))
      ReadDaeLibrary(x, "material", doc.materials, [&](DaeMaterial& m) { ReadDaeMaterial(x, m); });
    else if (DaeIs(x, "library_effects"))
      ReadDaeLibrary(x, "effect", doc.effects, [&](DaeEffect& e) { ReadDaeEffect(x, e); });
    else if (DaeIs(x, "library_geometries"))
      ReadDaeLibrary(x, "geometry", doc.geometries, [&](DaeGeometry& g) { ReadDaeGeometry(x, g); });
    else if (DaeIs(x, "library_controllers"))
      ReadDaeLibrary(x, "controller", doc.controllers, [&](DaeController& c) { ReadDaeController(x, c); });
    else if (DaeIs(x, "library_visual_scenes"))
      ReadDaeLibrary(x, "visual_scene", doc.visual_scenes, [&](DaeVisualScene& s) { ReadDaeVisualScene(x, doc, s); });
  }
}

void ReadDaeAsset(FileXml& x, DaeDocument& doc) {
  x.begin();
  while (x.level()) {
    if (DaeChild(x, "unit")) {
      x.begin();
      while (x.level())
        if (DaeParam(x, "meter")) doc.unit = Flt(TextDbl(x.param()()));
    } else if (DaeChild(x, "up_axis")) {
      x.begin();
      while (x.level()) {
        if (x.type() != XML_DATA) continue;
        // An unknown word leaves the axis as it was.
        if (DaeIs(x, "X_UP")) doc.up_axis = 0;
        else if (DaeIs(x, "Y_UP")) doc.up_axis = 1;
        else if (DaeIs(x, "Z_UP")) doc.up_axis = 2;
      }
    }
  }
}

// ---- The scene ----

namespace {
// An "extra" of a visual scene: "end_time" inside an FCOLLADA technique.
void ReadSceneExtra(FileXml& x, DaeDocument& doc) {
  x.begin();
  while (x.level()) {
    if (!DaeChild(x, "technique")) continue;
    // Starts false for each technique. Attributes come before child elements in XML, so the
    // profile is known by the time "end_time" is met.
    Bool fcollada = false;
    x.begin();
    while (x.level()) {
      if (DaeParam(x, "profile")) fcollada = Equal(x.param()(), "FCOLLADA");
      else if (fcollada && DaeChild(x, "end_time")) {
        const Flt t = ReadDaeFlt(x);
        // The time is only ever raised, so with several scenes the longest one counts.
        if (t > doc.end_time) doc.end_time = t;
      }
    }
  }
}
} // namespace

void ReadDaeVisualScene(FileXml& x, DaeDocument& doc, DaeVisualScene& scene) {
  x.begin();
  while (x.level()) {
    if (DaeParam(x, "id")) scene.id = x.param();
    else if (DaeParam(x, "name")) scene.name = x.param();
    else if (DaeChild(x, "node")) ReadDaeNode(x, doc, scene.nodes.New(), null, 0);
    else if (DaeChild(x, "extra")) ReadSceneExtra(x, doc);
  }
}

void ReadDaeNode(FileXml& x, DaeDocument& doc, DaeNode& node, DaeNode* parent, Int depth) {
  // This address is kept for later walks up the tree, so a node list must not move its elements
  // when siblings are added.
  node.parent = parent;
  // Collected in file order first, because the product below has to be built from the last one
  // back.
  Memc<Matrix> transforms;
  x.begin();
  while (x.level()) {
    if (x.type() == XML_PARAM) {
      if (DaeIs(x, "id")) node.id = x.param();
      else if (DaeIs(x, "name")) node.name = x.param();
      else if (DaeIs(x, "sid")) node.sid = x.param();
      else if (DaeIs(x, "type")) node.is_bone = Equal(x.param()(), "JOINT");
      continue;
    }
    if (x.type() != XML_NODE) continue;
    if (DaeIs(x, "translate")) transforms.New().setPos(ReadDaeVec(x));
    else if (DaeIs(x, "rotate")) {
      const Vec4 r = ReadDaeVec4(x);
      // The first three words are the axis and the fourth an angle in degrees; the factor is
      // π/180, so 90 becomes about 1.5708.
      transforms.New().setRotate(Vec(r.x, r.y, r.z), r.w * 0.017453292519943295);
    } else if (DaeIs(x, "scale")) transforms.New().setScale(ReadDaeVec(x));
    else if (DaeIs(x, "matrix")) transforms.New() = ReadDaeMatrix(x);
    else if (DaeIs(x, "node")) {
      // Deeper nodes are passed over whole.
      if (depth + 1 < DAE_MAX_DEPTH) ReadDaeNode(x, doc, node.children.New(), &node, depth + 1);
    } else if (DaeIs(x, "instance_geometry")) ReadDaeInstance(x, node.instance_geometries.New());
    else if (DaeIs(x, "instance_controller")) ReadDaeInstance(x, node.instance_controllers.New());
  }
  // The last transform element applies to points first.
  node.local.identity();
  // For translate, rotate, scale this gives scale × rotate × translate: points are scaled first
  // and moved last, the same left-to-right order as local × parent's world in SetDaeWorld. Without
  // transforms the node keeps the identity.
  for (Int i = transforms.elms() - 1; i >= 0; i--) node.local *= transforms[i];
}

void ReadDaeInstance(FileXml& x, DaeInstance& inst) {
  x.begin();
  while (x.level()) {
    if (DaeParam(x, "url")) inst.url = DaeRef(x.param());
    else if (DaeChild(x, "bind_material")) {
      // Each nested begin() and level() loop reads one element deeper, down to the
      // instance_material entries.
      x.begin();
      while (x.level()) {
        if (!DaeChild(x, "technique_common")) continue;
        x.begin();
        while (x.level()) {
          if (!DaeChild(x, "instance_material")) continue;
          // Bindings stay in file order, and DaeMaterialIndex searches them from the end, so the
          // last usable one for a symbol wins.
          DaeMaterialBinding& b = inst.bindings.New();
          x.begin();
          while (x.level()) {
            if (DaeParam(x, "symbol")) b.symbol = x.param();
            else if (DaeParam(x, "target")) b.target = DaeRef(x.param());
          }
        }
      }
    }
  }
}
} // namespace MV
