// ImportPSK: the sections in their fixed order, one vertex per wedge used
// (welded afterwards), skinning from the raw weights, material colour maps
// from the exporter's log.
//
// Nothing read from the file indexes anything unchecked: wedge, point and
// bone numbers outside their lists read as nothing, and every section's
// records must lie inside the file before any memory is taken for them.
#include "import/import_psk.h"

#include "animation/remove_nub_bones.h"
#include "animation/skeleton.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "file/file_text.h"
#include "import/import_conventions.h"
#include "import/psk_file.h"
#include "mesh/mesh.h"
#include "mesh/skin.h"
#include "mesh/x_material.h"

namespace MV {
namespace {
constexpr Int PSK_POINT = 12, PSK_WEDGE = 16, PSK_FACE = 12, PSK_MATERIAL = 88, PSK_RAW_WEIGHT = 12;
constexpr Flt PSK_WELD_EPS = 0.000035f;

struct PskData {
  Mems<Byte>    points, wedges, faces, materials, bones, weights;
  Int           point_count = 0, wedge_count = 0, face_count = 0, material_count = 0, bone_count = 0,
                weight_count = 0;
  Mems<PskBone> bone_records;

  Bool read(File& f) {
    Mems<Byte> none;
    Int        header_count;
    return ReadPskSection(f, 0, none, header_count) && ReadPskSection(f, PSK_POINT, points, point_count) &&
           ReadPskSection(f, PSK_WEDGE, wedges, wedge_count) && ReadPskSection(f, PSK_FACE, faces, face_count) &&
           ReadPskSection(f, PSK_MATERIAL, materials, material_count) &&
           ReadPskSection(f, PSK_BONE_RECORD, bones, bone_count) &&
           ReadPskSection(f, PSK_RAW_WEIGHT, weights, weight_count) && bone_count <= PSK_MAX_BONES;
  }
};

UShort U16At(const Byte* p) { return UShort(p[0] | p[1] << 8); }

// Each point's bones and blend from its raw weights, in file order; weights
// naming a point or bone that is not there are left out.
void PointSkins(const PskData& d, const Skeleton& skel, Mems<VecB4>& matrix, Mems<Flt>& blend) {
  Mems<Int> first;
  first.setNumZero(d.point_count + 1);
  for (Int i = 0; i < d.weight_count; i++) {
    const Byte* r = d.weights.data() + IntPtr(i) * PSK_RAW_WEIGHT;
    const Int   p = PskInt(r + 4), b = PskInt(r + 8);
    if (p >= 0 && p < d.point_count && b >= 0 && b < skel.bones.elms()) first[p + 1]++;
  }
  for (Int p = 0; p < d.point_count; p++) first[p + 1] += first[p];
  Mems<IndexWeight> all;
  all.setNum(first[d.point_count]);
  Mems<Int> filled;
  filled.setNumZero(d.point_count);
  for (Int i = 0; i < d.weight_count; i++) {
    const Byte* r = d.weights.data() + IntPtr(i) * PSK_RAW_WEIGHT;
    const Int   p = PskInt(r + 4), b = PskInt(r + 8);
    if (p >= 0 && p < d.point_count && b >= 0 && b < skel.bones.elms())
      all[first[p] + filled[p]++] = IndexWeight{b + 1, PskFlt(r)};
  }
  matrix.setNum(d.point_count);
  blend.setNum(d.point_count);
  for (Int p = 0; p < d.point_count; p++)
    SetSkin(all.data() + first[p], first[p + 1] - first[p], matrix[p], blend[p], &skel);
}

// One vertex per face corner, the triangle's order reversed, the material
// index as its id. Corners of one wedge are equal in every value, so they
// share their vertex from the start (in the order of first use): the weld
// that follows would merge them anyway, and meets a tenth of the vertices.
void BuildBase(const PskData& d, const Skeleton& skel, MeshBase& base) {
  const Bool skinned = d.weight_count > 0;
  Mems<VecB4> matrix;
  Mems<Flt>   blend;
  if (skinned) PointSkins(d, skel, matrix, blend);
  const Int missing = d.wedge_count; // the corners whose wedge is not there share this slot
  Mems<Int> vertex_of, wedge_of;
  vertex_of.setNum(d.wedge_count + 1);
  for (Int w = 0; w <= d.wedge_count; w++) vertex_of[w] = -1;
  wedge_of.setNum(Min(3 * d.face_count, d.wedge_count + 1));
  Int vertices = 0;
  for (Int f = 0; f < d.face_count; f++)
    for (Int k = 0; k < 3; k++) {
      Int w = U16At(d.faces.data() + IntPtr(f) * PSK_FACE + 2 * k);
      if (w >= d.wedge_count) w = missing;
      if (vertex_of[w] < 0) wedge_of[vertex_of[w] = vertices++] = w;
    }
  base.create(vertices, 0, d.face_count, 0, VTX_TEX0 | TRI_ID | (skinned ? VTX_MATRIX | VTX_BLEND : 0u));
  for (Int v = 0; v < vertices; v++) {
    const Int w = wedge_of[v];
    Vec       pos(0, 0, 0);
    Vec2      tex(0, 0);
    Int       point = -1;
    if (w != missing) {
      const Byte* wedge = d.wedges.data() + IntPtr(w) * PSK_WEDGE;
      tex.set(PskFlt(wedge + 4), PskFlt(wedge + 8));
      const Int p = U16At(wedge);
      if (p < d.point_count) {
        point = p;
        pos = PskVec(d.points.data() + IntPtr(p) * PSK_POINT);
      }
    }
    base.vtx.pos(v) = pos;
    base.vtx.tex0(v) = tex;
    if (skinned) {
      base.vtx.matrix(v) = point >= 0 ? matrix[point] : VecB4(0, 0, 0, 0);
      base.vtx.blend(v) = point >= 0 ? blend[point] : 0;
    }
  }
  for (Int f = 0; f < d.face_count; f++) {
    const Byte* face = d.faces.data() + IntPtr(f) * PSK_FACE;
    Int         c[3];
    for (Int k = 0; k < 3; k++) {
      const Int w = U16At(face + 2 * k);
      c[k] = vertex_of[w < d.wedge_count ? w : missing];
    }
    base.tri.ind(f).set(c[2], c[1], c[0]);
    base.tri.id(f).set(face[6], face[6]);
  }
}

// Text after "Original Bitmap:", cut before "Path:", without blanks at either end.
Str BitmapName(const Str& line) {
  static const Char KEY[] = u"Original Bitmap:";
  Int at = TextPosI(line(), KEY);
  Str rest = line() + at + Int(sizeof(KEY) / sizeof(Char)) - 1;
  Int path = TextPosI(rest(), u"Path:");
  if (path >= 0) rest.clip(path);
  while (rest.is() && (rest.last() == ' ' || rest.last() == '\t')) rest.removeLast();
  return SkipStartSpaces(rest);
}

// "X_ModelInfo_<model>.LOG" beside the model (any letter case on disk): the
// "= materials =" section numbers its materials with "* Index:" lines and
// names their source bitmaps on "Original Bitmap:" lines.
void ReadExporterLog(const Str& name, Memc<XMaterial>& materials) {
  const Str folder = GetPath(name);
  Str       log = Str(u"X_ModelInfo_") + GetExtNot(GetBase(name)) + u".LOG";
  if (folder.is()) log = folder + u"/" + log;
  FileText f;
  if (!f.read(log)) return;
  while (!f.end())
    if (Starts(f.getLine()(), u"= materials =")) break;
  for (Int material = -1; !f.end();) {
    const Str& line = f.getLine();
    if (Contains(line(), u"* Index:")) material++;
    if (Contains(line(), u"Original Bitmap:") && material >= 0 && material < materials.elms()) {
      materials[material].color_map = BitmapName(line);
      materials[material].fixPath(folder);
    }
  }
}
} // namespace

Bool ImportPSK(const Str& name, Mesh* mesh, Skeleton* skeleton, Memc<XMaterial>* materials,
               Memc<Int>* part_material_index) {
  ImportEmpty(mesh, skeleton, null, materials, part_material_index);
  File f;
  if (!f.readTry(name)) return false;
  PskData d;
  if (!d.read(f)) return false;

  Skeleton skel;
  ReadPskBones(d.bones, d.bone_count, d.bone_records);
  PskSkeleton(d.bone_records, skel);

  if (mesh) {
    MeshBase base;
    BuildBase(d, skel, base);
    d.points.del(), d.wedges.del(), d.faces.del(), d.weights.del();
    base.weldVtx(VTX_ALL, PSK_WELD_EPS, true);
    base.setVtxDup(0, PSK_WELD_EPS);
    base.setNormals(true);
    base.splitById(*mesh);
    if (part_material_index)
      for (Int k = 0; k < mesh->parts.elms(); k++) part_material_index->New() = k < d.material_count ? k : -1;
    Memc<Byte> remap;
    skel.sortBones(&remap);
    mesh->boneRemap(remap);
  }
  if (materials) {
    for (Int i = 0; i < d.material_count; i++)
      materials->New().name = PskText(d.materials.data() + IntPtr(i) * PSK_MATERIAL, 64);
    ReadExporterLog(name, *materials);
  }
  Memc<Animation*> no_animations;
  RemoveNubBones(mesh, skel, no_animations);
  if (mesh) {
    mesh->fromZUpRightHanded();
    mesh->skeleton(&skel);
    mesh->skeleton(null);
  }
  if (skeleton) {
    *skeleton = skel;
    skeleton->fromZUpRightHanded();
  }
  return true;
}
} // namespace MV
