// CreateDaeMesh: every instanced geometry of the visual scenes becomes mesh
// parts, one per primitive list. Every corner is a vertex of its own until
// identical ones are welded; static geometry is placed by its node's world
// matrix, skinned geometry by the joints' bind-pose matrices.
//
// Index data is read defensively: a corner's index position is offset +
// stride × corner with the stride the largest offset + 1 (inputs may share
// an offset), computed in 64 bits; positions outside "p" read index -1,
// which every source reads as zeros. Polygon corners lying wholly beyond
// "p" are dropped, so a huge "vcount" cannot ask for more vertices than the
// file holds.
#include "animation/skeleton.h"
#include "base/text_compare.h"
#include "import/dae_build.h"
#include "import/dae_skin.h"
#include "import/import_conventions.h"
#include "mesh/mesh.h"

namespace MV {
namespace {
constexpr Flt  DAE_WELD_EPS = 0.000035f;
constexpr Int  DAE_UV_SLOTS = 5, DAE_UV_SETS = 3;
constexpr UInt DAE_WELD_FLAG = VTX_NRM | VTX_TEX0 | VTX_TEX1 | VTX_TEX2 | VTX_MATRIX | VTX_BLEND;

// The inputs a primitive list uses, and how its index list is laid out.
struct DaeListInputs {
  const DaeInput* position = null;
  const DaeInput* normal = null;
  const DaeInput* uv[DAE_UV_SLOTS] = {};
  Int             uvs = 0; // filled slots after closing the gaps (at most DAE_UV_SETS used)
  I64             stride = 1;

  DaeListInputs(const Memb<DaeInput>& inputs, Bool last_wins) {
    I64 max_offset = 0;
    for (Int i = 0; i < inputs.elms(); i++) {
      const DaeInput& in = inputs[i];
      if (in.offset > max_offset) max_offset = in.offset;
      if (!in.source) continue;
      switch (in.semantic) {
        case DAE_POSITION:
          if (last_wins || !position) position = &in;
          break;
        case DAE_NORMAL:
          if (last_wins || !normal) normal = &in;
          break;
        case DAE_TEXCOORD:
          if (in.set >= 0 && in.set < DAE_UV_SLOTS) uv[in.set] = &in;
          break;
        default: break;
      }
    }
    stride = max_offset + 1;
    for (Int s = 0; s < DAE_UV_SLOTS; s++)
      if (uv[s]) uv[uvs++] = uv[s];
    for (Int s = uvs; s < DAE_UV_SLOTS; s++) uv[s] = null;
    if (uvs > DAE_UV_SETS) uvs = DAE_UV_SETS;
  }

  // Whole corners the index list holds, counting one cut short at its end.
  I64 corners(Int p_elms) const { return (p_elms + stride - 1) / stride; }
};

// What the corners of one part read besides the index data.
struct DaeCornerSkin {
  const DaeSkinPrep* prep = null;
  Bool               rigid = false;
  VecB4              rigid_bones = VecB4(0, 0, 0, 0);
  Flt                rigid_blend = 0;
  Bool hasBones() const { return rigid || (prep && prep->has_skin_list); }
};

// Fills one MeshBase from corners given as index positions into p.
struct DaePartFiller {
  MeshBase&            base;
  const DaeListInputs& in;
  const DaeCornerSkin& skin;
  const Memc<Int>*     p = null; // the current index list
  Int                  vtx = 0, tri = 0;
  Bool                 flip;

  DaePartFiller(MeshBase& base, const DaeListInputs& in, const DaeCornerSkin& skin, Bool flip)
      : base(base), in(in), skin(skin), flip(flip) {}

  Int index(I64 corner, const DaeInput& input) const {
    const I64 at = I64(input.offset) + in.stride * corner;
    return at >= 0 && at < p->elms() ? (*p)[Int(at)] : -1;
  }

  void corner(I64 c) {
    const Int v = vtx++;
    const Int pos_index = index(c, *in.position);
    base.vtx.pos(v) = in.position->source->vec(pos_index);
    if (base.vtx.nrm()) base.vtx.nrm(v) = in.normal->source->vec(index(c, *in.normal));
    Vec2* uv[DAE_UV_SETS] = {base.vtx.tex0(), base.vtx.tex1(), base.vtx.tex2()};
    for (Int s = 0; s < in.uvs; s++)
      if (uv[s]) uv[s][v] = in.uv[s]->source->vec2(index(c, *in.uv[s]));
    if (base.vtx.matrix()) {
      VecB4 bones = skin.rigid_bones;
      Flt   blend = skin.rigid_blend;
      if (skin.prep && skin.prep->has_skin_list && UInt(pos_index) < UInt(skin.prep->skin_list.elms())) {
        const DaeVtxSkin& s = skin.prep->skin_list[pos_index];
        bones = s.bones;
        blend = s.blend;
      }
      base.vtx.matrix(v) = bones;
      base.vtx.blend(v) = blend;
    }
  }

  void triangle(I64 a, I64 b, I64 c) {
    const Int first = vtx;
    corner(a);
    corner(b);
    corner(c);
    base.tri.ind(tri++) = flip ? VecI(first + 2, first + 1, first) : VecI(first, first + 1, first + 2);
  }

  // A polygon of n corners starting at corner `start`, fanned from its first.
  void fan(I64 start, I64 n) {
    for (I64 k = 1; k + 1 < n; k++) triangle(start, start + k, start + k + 1);
  }
};

struct DaePartsBuilder {
  DaeDocument&                   doc;
  const Skeleton&                skel;
  Memc<Int>*                     part_material_index;
  Memb<MeshBase>                 bases;
  Memc<Str>                      names;
  Matrix                         current_world = Matrix(1.0f); // of the instancing node

  DaePartsBuilder(DaeDocument& doc, const Skeleton& skel, Memc<Int>* part_material_index)
      : doc(doc), skel(skel), part_material_index(part_material_index) {}

  // A part for one primitive list, when it has positions and triangles.
  template <typename List, typename Count, typename Fill>
  void addPart(const DaeGeometry& geo, const List& list, Bool last_wins, const Memb<DaeMaterialBinding>& bindings,
               const DaeCornerSkin& skin, Bool flip, Count count, Fill fill) {
    const DaeListInputs in(list.inputs, last_wins);
    if (!list.inputs.elms() || !in.position) return;
    const I64 tris = count(in);
    if (tris < 0 || tris > 0x7FFFFFFF / 3) return;
    if (part_material_index) part_material_index->New() = DaeMaterialIndex(doc, list.material, bindings);
    names.New() = geo.name;
    MeshBase& base = bases.New();
    UInt      flag = 0;
    if (in.normal) flag |= VTX_NRM;
    static const UInt UV_FLAGS[DAE_UV_SETS] = {VTX_TEX0, VTX_TEX1, VTX_TEX2};
    for (Int s = 0; s < in.uvs; s++) flag |= UV_FLAGS[s];
    if (skin.hasBones()) flag |= VTX_MATRIX | VTX_BLEND;
    base.create(Int(tris * 3), 0, Int(tris), 0, flag);
    DaePartFiller f(base, in, skin, flip);
    fill(f, in);
    finish(geo, base, skin);
  }

  void finish(const DaeGeometry& geo, MeshBase& base, const DaeCornerSkin& skin) {
    base.removeUnusedVtxs(false);
    base.weldVtx(DAE_WELD_FLAG, DAE_WELD_EPS, true);
    if (skin.prep && skin.prep->has_joint_matrices)
      base.animate(skin.prep->joint_matrices.data(), skin.prep->joint_matrices.elms());
    else base.transform(current_world);
    if (geo.skin) base.boneRemap(geo.skin->joint_map);
    if (!base.vtx.nrm()) base.setNormals(true);
  }

  // One instanced geometry under a node.
  void parts(DaeGeometry& geo, const Memb<DaeMaterialBinding>& bindings, const DaeNode& node) {
    current_world = node.world;
    for (Int m = 0; m < geo.meshes.elms(); m++) {
      const DaeMesh& mesh = geo.meshes[m];
      DaeSkinPrep    prep;
      if (geo.skin) PrepareDaeSkin(doc, *geo.skin, skel, prep);
      Bool flip = prep.has_joint_matrices && prep.mirrored > prep.right_handed;
      if (!node.world.rightHanded()) flip = !flip;
      DaeCornerSkin skin;
      skin.prep = &prep;
      if (!geo.skin || !geo.skin->vertex_weights.elms()) {
        for (const DaeNode* n = &node; n; n = n->parent)
          if (n->bone >= 0) {
            skin.rigid = true;
            skin.rigid_bones = VecB4(Byte(n->bone + 1), 0, 0, 0);
            skin.rigid_blend = 1;
            break;
          }
      }
      for (Int i = 0; i < mesh.triangles.elms(); i++) {
        const DaeTriangles& t = mesh.triangles[i];
        if (!t.p.elms()) continue;
        addPart(
            geo, t, true, bindings, skin, flip,
            [&](const DaeListInputs& in) { return (t.p.elms() / in.stride) / 3; },
            [&](DaePartFiller& f, const DaeListInputs&) {
              f.p = &t.p;
              for (Int k = 0; k < f.base.tris(); k++) f.triangle(I64(k) * 3, I64(k) * 3 + 1, I64(k) * 3 + 2);
            });
      }
      for (Int i = 0; i < mesh.polylists.elms(); i++) {
        const DaePolylist& t = mesh.polylists[i];
        if (!t.vcount.elms() || !t.p.elms()) continue;
        // Each polygon's corners clipped to those the index list holds.
        auto each_polygon = [&](const DaeListInputs& in, auto&& f) {
          const I64 avail = in.corners(t.p.elms());
          I64       c = 0;
          for (Int k = 0; k < t.vcount.elms(); k++) {
            I64 n = t.vcount[k] < 0 ? 0 : t.vcount[k];
            if (n > avail - c) n = avail - c;
            f(c, n);
            c += n;
          }
        };
        addPart(
            geo, t, false, bindings, skin, flip,
            [&](const DaeListInputs& in) {
              I64 tris = 0;
              each_polygon(in, [&](I64, I64 n) { tris += n >= 2 ? n - 2 : 0; });
              return tris;
            },
            [&](DaePartFiller& f, const DaeListInputs& in) {
              f.p = &t.p;
              each_polygon(in, [&](I64 c, I64 n) { f.fan(c, n); });
            });
      }
      for (Int i = 0; i < mesh.polygons.elms(); i++) {
        const DaePolygons& t = mesh.polygons[i];
        if (!t.p.elms()) continue;
        addPart(
            geo, t, false, bindings, skin, flip,
            [&](const DaeListInputs& in) {
              I64 tris = 0;
              for (Int k = 0; k < t.p.elms(); k++) {
                const I64 n = t.p[k].elms() / in.stride;
                if (n >= 2) tris += n - 2;
              }
              return tris;
            },
            [&](DaePartFiller& f, const DaeListInputs& in) {
              for (Int k = 0; k < t.p.elms(); k++) {
                f.p = &t.p[k];
                f.fan(0, t.p[k].elms() / in.stride);
              }
            });
      }
    }
  }

  void nodeParts(const DaeNode& node) {
    for (Int i = 0; i < node.instance_geometries.elms(); i++) {
      const DaeInstance& inst = node.instance_geometries[i];
      if (DaeGeometry* g = doc.findGeometry(inst.url)) parts(*g, inst.bindings, node);
    }
    for (Int i = 0; i < node.instance_controllers.elms(); i++) {
      const DaeInstance& inst = node.instance_controllers[i];
      DaeController*     c = doc.findController(inst.url);
      if (c && c->skins.elms() && c->skins[0].geometry) parts(*c->skins[0].geometry, inst.bindings, node);
    }
    for (Int i = 0; i < node.children.elms(); i++) nodeParts(node.children[i]);
  }
};

// The position of the document's material in the output list: materials
// without an effect make no XMaterial, so they are not counted.
Int OutputMaterialIndex(const DaeDocument& doc, Int m) {
  if (m < 0 || !doc.materials[m].effect) return -1;
  Int out = 0;
  for (Int i = 0; i < m; i++)
    if (doc.materials[i].effect) out++;
  return out;
}
} // namespace

Int DaeMaterialIndex(const DaeDocument& doc, const Str& symbol, const Memb<DaeMaterialBinding>& bindings) {
  for (Int i = bindings.elms() - 1; i >= 0; i--) {
    const DaeMaterialBinding& b = bindings[i];
    if (!Equal(b.symbol(), symbol())) continue;
    const Int m = doc.findMaterial(b.target);
    if (m >= 0) return m;
  }
  return -1;
}

void CreateDaeMesh(DaeDocument& doc, Mesh& mesh, Memc<Int>* part_material_index, const Skeleton& skel) {
  DaePartsBuilder b(doc, skel, part_material_index);
  const Int       first_index = part_material_index ? part_material_index->elms() : 0;
  for (Int s = 0; s < doc.visual_scenes.elms(); s++) {
    const DaeVisualScene& scene = doc.visual_scenes[s];
    for (Int n = 0; n < scene.nodes.elms(); n++) b.nodeParts(scene.nodes[n]);
  }
  if (part_material_index)
    for (Int i = first_index; i < part_material_index->elms(); i++)
      (*part_material_index)[i] = OutputMaterialIndex(doc, (*part_material_index)[i]);
  mesh.create(b.bases.elms());
  for (Int i = 0; i < b.bases.elms(); i++) {
    mesh.parts[i].base.swap(b.bases[i]);
    ImportPartName(mesh.parts[i], b.names[i]);
  }
  for (Int s = 0; s < 4; s++) mesh.texScale(Vec2(1, -1), Byte(s));
  mesh.setBox();
}
} // namespace MV
