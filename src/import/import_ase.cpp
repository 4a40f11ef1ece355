// ASE files through the text reader's block mode: at each level the items
// are visited in order, names compared without regard to case, and an item
// not listed is passed over with its block. Groups and sub-materials nest;
// past 256 levels the deeper block is passed over too, so a hostile file
// cannot exhaust the stack.
#include "import/import_ase.h"

#include "base/mems.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "file/file_text.h"
#include "import/import_conventions.h"
#include "import/import_face_split.h"
#include "math/matrix.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"

namespace MV {
namespace {
// Parses the text into an AseScene first and builds the outputs once the file is closed, so a
// material reference resolves wherever its list stood. ReadScene hands blocks to ReadMaterial and
// ReadObject, which passes the mesh block to ReadMesh; each reads the level its caller entered
// with getIn. Flatten must run before the objects are turned into parts, because the part indexes
// come from AseMaterial::index. BuildObject gives every face its own three vertices, the weld
// joins them again, and SplitTrisById cuts the result where the material has sub-materials.
constexpr Int  MAX_DEPTH = 256;
constexpr Int  NODE_NAME_MAX = 255;
constexpr Flt  WELD_EPS = 0.000035f;

struct AseMaterial {
  XMaterial         m;
  // Stays -1 until Flatten sets it; it is then the material's position in the output list, which
  // was emptied before the count began at 0.
  Int               index = -1; // in the flattened list
  Memb<AseMaterial> subs;
};

// Holds the file's indexes unchecked; BuildObject tests them against the vertex list. The id stays
// 0 for a face without "*MESH_MTLID".
struct AseFace {
  VecI ind;
  Int  id;
};

struct AseObject {
  // Position among the top-level materials, not in the flattened list; a negative or too large
  // value means no material.
  Int           material_ref = -1;
  Str8          node_name, parent_name;
  // Only the 3x3 part is used, to turn the normals; vertex positions are taken as the file gives
  // them.
  Matrix        tm = Matrix().identity();
  Memc<Vec>     vtxs;
  Memc<AseFace> faces;
  Memc<Vec>     normals; // three per face
  Memc<Vec2>    tex_vtxs;
  Memc<VecI>    tex_faces;
};

struct AseScene {
  Memb<AseMaterial> materials; // top level
  Memb<AseObject>   objects;
};

// The current item's name, case ignored; compared in place, since a scene
// has millions of items and most are passed over.
Bool Is(const FileText& f, CChar8* name) { return Equal(f.text(), name); }

Str8 NodeName(FileText& f) {
  Str8 s = f.getName();
  return s.length() > NODE_NAME_MAX ? s.clip(NODE_NAME_MAX) : s;
}

// One statement per component fixes the reading order; as arguments of a single call the three
// reads could run in any order.
Vec GetVec3(FileText& f) {
  Vec v;
  v.x = Flt(f.getReal());
  v.y = Flt(f.getReal());
  v.z = Flt(f.getReal());
  return v;
}

// A map block: its "*BITMAP" goes into the field (only an empty one with only_empty).
void ReadMap(FileText& f, Str& field, Bool only_empty) {
  if (!f.getIn()) return;
  while (f.level())
    if (Is(f, "*BITMAP")) {
      Str bitmap = f.getName();
      // With only_empty a bitmap already found is kept, so a generic map never replaces a diffuse
      // one, while a later diffuse map still replaces a generic one.
      if (!only_empty || !field.is()) field = bitmap;
    }
}

void ReadBump(FileText& f, Str& field) {
  if (!f.getIn()) return;
  while (f.level()) {
    if (Is(f, "*BITMAP")) field = f.getName();
    else if (Is(f, "*MAP_GENERIC")) ReadMap(f, field, true);
  }
}

// Reads one material and, by recursion, its sub-materials, each with its own fields and list.
// Transparency is stored inverted as the alpha: 0.25 in the file gives color.w 0.75.
void ReadMaterial(FileText& f, AseMaterial& mat, const Str& folder, Int depth) {
  XMaterial& m = mat.m;
  while (f.level()) {
    if (Is(f, "*MATERIAL_TWOSIDED")) m.cull = false;
    else if (Is(f, "*MATERIAL_NAME")) m.name = f.getName();
    else if (Is(f, "*MATERIAL_DIFFUSE")) {
      Vec c = GetVec3(f);
      // Passes the present w through, so diffuse and transparency may come in either order.
      m.color.set(c.x, c.y, c.z, m.color.w);
    } else if (Is(f, "*MATERIAL_SHINE")) {
      Flt s = Flt(f.getReal());
      m.specular.set(s, s, s);
    } else if (Is(f, "*MATERIAL_TRANSPARENCY")) m.color.w = 1 - Flt(f.getReal());
    else if (Is(f, "*MAP_GENERIC")) ReadMap(f, m.color_map, true);
    else if (Is(f, "*MAP_DIFFUSE")) ReadMap(f, m.color_map, false);
    else if (Is(f, "*MAP_SHINE")) ReadMap(f, m.specular_map, false);
    else if (Is(f, "*MAP_OPACITY")) ReadMap(f, m.alpha_map, false);
    else if (Is(f, "*MAP_BUMP")) ReadBump(f, m.bump_map);
    else if (Is(f, "*SUBMATERIAL")) {
      // The depth is tested before getIn: at the limit the block is not entered, and the loop's
      // next level() passes over it.
      if (depth < MAX_DEPTH && f.getIn()) ReadMaterial(f, mat.subs.New(), folder, depth + 1);
    }
  }
  // Done after the loop, when all the map names of this material are known.
  m.fixPath(folder);
}

// Vertices, faces and texture entries are appended in file order. Their printed index is read only
// to step past it, so an entry's position in its list is what other entries refer to.
void ReadMesh(FileText& f, AseObject& o) {
  while (f.level()) {
    if (Is(f, "*MESH_VERTEX_LIST")) {
      if (f.getIn())
        while (f.level())
          if (Is(f, "*MESH_VERTEX")) {
            f.getWord(); // index
            o.vtxs.New() = GetVec3(f);
          }
    } else if (Is(f, "*MESH_FACE_LIST")) {
      if (f.getIn())
        while (f.level()) {
          if (Is(f, "*MESH_FACE")) {
            f.getWord(); // index
            f.getWord(); // "A:"
            AseFace& face = o.faces.New();
            face.ind.x = f.getInt();
            f.getWord();
            face.ind.y = f.getInt();
            f.getWord();
            face.ind.z = f.getInt();
            face.id = 0;
          } else if (Is(f, "*MESH_MTLID")) {
            Int id = f.getInt();
            // The id arrives as an item of its own after its face, so it goes to the last face
            // added; one that precedes every face is read and dropped.
            if (o.faces.elms()) o.faces.last().id = id;
          }
        }
    } else if (Is(f, "*MESH_TVERTLIST")) {
      if (f.getIn())
        while (f.level())
          if (Is(f, "*MESH_TVERT")) {
            f.getWord(); // index
            Vec2& t = o.tex_vtxs.New();
            t.x = Flt(f.getReal());
            t.y = Flt(f.getReal());
          }
    } else if (Is(f, "*MESH_TFACELIST")) {
      if (f.getIn())
        while (f.level())
          if (Is(f, "*MESH_TFACE")) {
            f.getWord(); // index
            VecI& t = o.tex_faces.New();
            t.x = f.getInt();
            t.y = f.getInt();
            t.z = f.getInt();
          }
    } else if (Is(f, "*MESH_NORMALS")) {
      // Sized by the faces read so far, so the face list has to come first; with no faces yet the
      // list stays empty and the normals are computed later. Corners the file leaves out stay
      // zero.
      o.normals.setNumZero(o.faces.elms() * 3);
      if (!f.getIn()) continue;
      // Starting at -1 makes the range test reject vertex normals that come before any face
      // normal.
      Int face = -1, corner = 0;
      while (f.level()) {
        if (Is(f, "*MESH_FACENORMAL")) {
          face = f.getInt();
          corner = 0;
        } else if (Is(f, "*MESH_VERTEXNORMAL")) {
          f.getWord(); // vertex index
          Vec n = GetVec3(f);
          // As UInt a negative face becomes huge, so one comparison covers both ends. Face 2,
          // corner 1 goes to slot 7; a fourth corner is dropped instead of spilling into the next
          // face.
          if (UInt(face) < UInt(o.normals.elms() / 3) && corner < 3) o.normals[face * 3 + corner] = n;
          corner++;
        }
      }
    }
  }
}

void ReadObject(FileText& f, AseObject& o) {
  while (f.level()) {
    if (Is(f, "*NODE_NAME")) o.node_name = NodeName(f);
    else if (Is(f, "*NODE_PARENT")) o.parent_name = NodeName(f);
    else if (Is(f, "*NODE_TM")) {
      if (f.getIn())
        while (f.level()) {
          if (Is(f, "*TM_ROW0")) o.tm.x = GetVec3(f);
          else if (Is(f, "*TM_ROW1")) o.tm.y = GetVec3(f);
          else if (Is(f, "*TM_ROW2")) o.tm.z = GetVec3(f);
          else if (Is(f, "*TM_ROW3")) o.tm.pos = GetVec3(f);
        }
    } else if (Is(f, "*MESH")) {
      if (f.getIn()) ReadMesh(f, o);
    } else if (Is(f, "*MATERIAL_REF")) o.material_ref = f.getInt();
  }
}

// The top level, and the inside of a group.
void ReadScene(FileText& f, AseScene& scene, const Str& folder, Int depth) {
  while (f.level()) {
    if (Is(f, "*MATERIAL_LIST")) {
      if (f.getIn())
        while (f.level())
          if (Is(f, "*MATERIAL") && f.getIn()) ReadMaterial(f, scene.materials.New(), folder, depth + 1);
    } else if (Is(f, "*GROUP")) {
      // A group fills the same scene, so its objects and materials join the flat lists in file
      // order and the nesting itself is not kept.
      if (depth < MAX_DEPTH && f.getIn()) ReadScene(f, scene, folder, depth + 1);
    } else if (Is(f, "*GEOMOBJECT")) {
      if (f.getIn()) ReadObject(f, scene.objects.New());
    }
  }
}

// Depth first, each material before its own sub-materials.
void Flatten(AseMaterial& mat, Int& next, Memc<XMaterial>* out) {
  // The number is taken before the sub-materials are visited: a material with two plain subs gets
  // 0, the subs 1 and 2, the next top-level material 3. Counting goes on when out is null, since
  // the part indexes need it.
  mat.index = next++;
  if (out) out->New() = mat.m;
  for (Int i = 0; i < mat.subs.elms(); i++) Flatten(mat.subs[i], next, out);
}

// The object's faces as one working part: three vertices per face, the
// file's normals and texture coordinates, the sub-material ids when `ids`.
void BuildObject(const AseObject& o, Bool ids, MeshBase& b) {
  const Int nf = o.faces.elms();
  const Bool nrm = o.normals.elms() > 0, tex = o.tex_faces.elms() > 0;
  b.create(nf * 3, 0, nf, 0, (nrm ? UInt(VTX_NRM) : 0u) | (tex ? UInt(VTX_TEX0) : 0u) | (ids ? UInt(TRI_ID) : 0u));
  for (Int f = 0; f < nf; f++) {
    const AseFace& face = o.faces[f];
    for (Int k = 0; k < 3; k++) {
      Int v = face.ind[k];
      // An index outside the vertex list gives the origin, which keeps the face count and the
      // corner numbering intact.
      b.vtx.pos(f * 3 + k) = UInt(v) < UInt(o.vtxs.elms()) ? o.vtxs[v] : Vec(0, 0, 0);
    }
    b.tri.ind(f).set(f * 3, f * 3 + 1, f * 3 + 2);
    if (ids) b.tri.id(f).set(face.id, face.id);
  }
  if (nrm) {
    // Taking only the Matrix3 leaves out the node's position, which must not shift a direction;
    // normalizing below removes any scale.
    Matrix3 rot = o.tm;
    for (Int i = 0; i < nf * 3; i++) {
      // The list is shorter than the corners when more faces followed the normals block.
      Vec n = i < o.normals.elms() ? o.normals[i] : Vec(0, 0, 0);
      n *= rot;
      n.normalize();
      b.vtx.nrm(i) = n;
    }
  }
  if (tex) {
    // Cleared first, because corners with a missing texture face or a bad index are not written
    // below.
    for (Int i = 0; i < nf * 3; i++) b.vtx.tex0(i).set(0, 0);
    // Texture faces match mesh faces by position; surplus ones are ignored.
    for (Int m = 0; m < o.tex_faces.elms() && m < nf; m++)
      for (Int k = 0; k < 3; k++) {
        Int t = o.tex_faces[m][k];
        if (UInt(t) < UInt(o.tex_vtxs.elms())) b.vtx.tex0(m * 3 + k) = o.tex_vtxs[t];
      }
  }
}
} // namespace

Bool ImportASE(const Str& name, Mesh* mesh, Memc<XMaterial>* materials, Memc<Int>* part_material_index) {
  // Emptied before the read, so a failed import leaves no old data behind.
  ImportEmpty(mesh, null, null, materials, part_material_index);

  FileText f;
  if (!f.read(name)) return false;
  AseScene scene;
  ReadScene(f, scene, GetPath(name), 0);
  f.del();

  Int next = 0;
  for (Int i = 0; i < scene.materials.elms(); i++) Flatten(scene.materials[i], next, materials);

  if (mesh) {
    Memb<MeshBase> parts;
    Memc<Int>      indexes;
    Memc<Int>      named; // the part named after its object's node, else -1
    for (Int i = 0; i < scene.objects.elms(); i++) {
      const AseObject&   o = scene.objects[i];
      AseMaterial*       mat = UInt(o.material_ref) < UInt(scene.materials.elms()) ? &scene.materials[o.material_ref] : null;
      // Only a material with sub-materials splits its object; otherwise the face ids are ignored
      // and the object stays one part.
      const Bool         ids = mat && mat->subs.elms();
      MeshBase           b;
      BuildObject(o, ids, b);
      // Welding before the split lets each part copy shared vertices instead of three per face.
      b.weldVtx(VTX_ALL, WELD_EPS, true);
      if (ids) {
        Memc<Int> part_ids;
        // Faces with a negative id are left out, and ~TRI_ID drops the ids from the parts once
        // they have done the sorting.
        SplitTrisById(b, 0, ~TRI_ID, parts, part_ids);
        for (Int k = 0; k < part_ids.elms(); k++) {
          Int id = part_ids[k];
          // An id past the sub-materials falls back to the parent: with parent index 4 and two
          // plain subs at 5 and 6, id 1 gives 6 and id 7 gives 4.
          indexes.New() = id < mat->subs.elms() ? mat->subs[id].index : mat->index;
          named.New() = -1;
        }
      } else if (b.is()) {
        // The three lists grow together, so entry i of each describes the same part; an empty
        // object adds to none of them.
        parts.New().swap(b);
        indexes.New() = mat ? mat->index : -1;
        named.New() = i;
      }
    }
    mesh->create(parts.elms());
    for (Int i = 0; i < parts.elms(); i++) {
      MeshPart& part = mesh->parts[i];
      part.base.swap(parts[i]);
      if (named[i] >= 0) ImportPartName(part, Str(scene.objects[named[i]].node_name));
    }
    mesh->texScale(Vec2(1, -1), 0);
    mesh->fromZUpRightHanded();
    mesh->setBox();
    // Normals are computed only for parts that have none, and after the axis conversion, so that
    // they fit the final positions.
    for (Int i = 0; i < mesh->parts.elms(); i++)
      if (!mesh->parts[i].base.vtx.nrm()) mesh->parts[i].base.setNormals(true);
    // Set only along with a mesh; without one the list stays empty.
    if (part_material_index) *part_material_index = indexes;
  }
  return true;
}
} // namespace MV
