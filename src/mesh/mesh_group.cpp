// MeshGroup: box upkeep, joins, counts, forwarders and the welding of vertex
// values across meshes.
#include "mesh/mesh_group.h"

#include "mesh/vtx_dup_pos.h"

namespace MV {
MeshGroup& MeshGroup::del() {
  meshes.del();
  box.zero();
  return *this;
}

// Copying a group onto itself must not reach del(), which would destroy the source, so that case
// filters the meshes in place. On both paths the box is kept as it was, not recomputed: call
// setBox() if the flag may have dropped vertices.
MeshGroup& MeshGroup::create(MeshGroup& src, UInt flag) {
  if (&src == this) return keepOnly(flag);
  del();
  meshes.setNum(src.meshes.elms());
  for (Int i = 0; i < meshes.elms(); i++) meshes[i].create(src.meshes[i], flag);
  box = src.box;
  return *this;
}

namespace {
// Looks at the parts of level 0 only. Either kind of data counts, so a mesh whose editable data
// was deleted still takes part in the box through its render buffers.
Bool HasVertices(const MeshLod& lod) {
  for (Int i = 0; i < lod.parts.elms(); i++)
    if (lod.parts[i].base.vtxs() || lod.parts[i].render.vtxs()) return true;
  return false;
}
} // namespace

Bool MeshGroup::setBox(Bool setMeshBoxes) {
  if (setMeshBoxes)
    for (Int i = 0; i < meshes.elms(); i++) meshes[i].setBox();
  Bool found = false;
  for (Int i = 0; i < meshes.elms(); i++) {
    // A mesh without vertices is passed over so that whatever box it still holds cannot stretch
    // the union. The first one that counts replaces the old box instead of joining it, so nothing
    // stale survives.
    if (!HasVertices(meshes[i])) continue;
    if (found) box |= meshes[i].box;
    else box = meshes[i].box;
    found = true;
  }
  if (!found) box.zero();
  return found;
}

MeshGroup& MeshGroup::join(Int a, Int b) {
  // The unsigned casts reject negative indices in the same test: -1 becomes 4294967295, beyond any
  // element count.
  if (a == b || UInt(a) >= UInt(meshes.elms()) || UInt(b) >= UInt(meshes.elms())) return *this;
  // Ordered so that the merged mesh stays at the lower index: join(3, 1) adds mesh 3 to mesh 1 and
  // removes 3. Removing the higher index cannot shift the one that was kept. The group's box is
  // left alone.
  if (a > b) {
    Int t = a;
    a = b;
    b = t;
  }
  meshes[a].add(meshes[b]);
  meshes.remove(b);
  return *this;
}

MeshGroup& MeshGroup::remove(Int i, Bool setBox) {
  if (UInt(i) >= UInt(meshes.elms())) return *this;
  meshes.remove(i);
  // The parameter hides the method of the same name, hence this->. Stored mesh boxes are enough
  // here, as no remaining mesh has changed.
  if (setBox) this->setBox(false);
  return *this;
}

MeshGroup& MeshGroup::move(const Vec& v) {
  box += v;
  for (Int i = 0; i < meshes.elms(); i++) meshes[i].move(v);
  return *this;
}
MeshGroup& MeshGroup::scale(const Vec& s) {
  box *= s;
  for (Int i = 0; i < meshes.elms(); i++) meshes[i].scale(s);
  return *this;
}
MeshGroup& MeshGroup::scaleMove(const Vec& s, const Vec& m) {
  // Scale first, then move: a corner at 1 with s = 2 and m = 3 lands at 5.
  box.min = box.min * s + m;
  box.max = box.max * s + m;
  for (Int i = 0; i < meshes.elms(); i++) meshes[i].scaleMove(s, m);
  return *this;
}

UInt MeshGroup::flag() const {
  UInt f = 0;
  // A union: a bit is set once at least one mesh has that data, so callers must still check each
  // mesh for the array.
  for (Int i = 0; i < meshes.elms(); i++) f |= meshes[i].MeshLod::flag();
  return f;
}
#define MV_GROUP_SUM(name) \
  Int MeshGroup::name() const { \
    Int n = 0; \
    for (Int i = 0; i < meshes.elms(); i++) n += meshes[i].MeshLod::name(); \
    return n; \
  }
MV_GROUP_SUM(vtxs)
MV_GROUP_SUM(edges)
MV_GROUP_SUM(tris)
MV_GROUP_SUM(quads)
MV_GROUP_SUM(faces)
MV_GROUP_SUM(trisTotal)
#undef MV_GROUP_SUM

// --- forwarders: every mesh, the last first -----------------------------------------------------
namespace {
// Runs fn on each mesh and leaves the group's box untouched, so an operation that removes vertices
// needs a setBox() afterwards if the box is to fit again.
template <typename Fn> MeshGroup& EachMesh(MeshGroup& g, Fn fn) {
  for (Int m = g.meshes.elms() - 1; m >= 0; m--) fn(g.meshes[m]);
  return g;
}
} // namespace

#define MV_GROUP_MESHES(decl, call) \
  MeshGroup& MeshGroup::decl { \
    return EachMesh(*this, [&](Mesh& mesh) { mesh.call; }); \
  }
MV_GROUP_MESHES(exclude(UInt flag), exclude(flag))
MV_GROUP_MESHES(keepOnly(UInt flag), keepOnly(flag))
MV_GROUP_MESHES(delBase(), delBase())
MV_GROUP_MESHES(delRender(), delRender())
MV_GROUP_MESHES(joinAll(Bool sameMaterials, Bool sameName), joinAll(sameMaterials, sameName))
MV_GROUP_MESHES(texMove(const Vec2& move, Byte set), texMove(move, set))
MV_GROUP_MESHES(texScale(const Vec2& scale, Byte set), texScale(scale, set))
MV_GROUP_MESHES(texRotate(Flt angle, Byte set), texRotate(angle, set))
MV_GROUP_MESHES(setNormals(Bool area), setNormals(area))
MV_GROUP_MESHES(setVtxDup(UInt flag, Flt pos_eps), setVtxDup(flag, pos_eps))
MV_GROUP_MESHES(setShader(), setShader())
MV_GROUP_MESHES(setRender(), setRender(true))
MV_GROUP_MESHES(setMaterial(const MaterialPtr& material), setMaterial(material))
MV_GROUP_MESHES(weldVtx(UInt flag, Flt pos_eps, Bool remove), weldVtx(flag, pos_eps, remove))
MV_GROUP_MESHES(quadToTri(Flt cos), quadToTri(cos))
MV_GROUP_MESHES(removeDegenerateFaces(), removeDegenerateFaces())
MV_GROUP_MESHES(sortMultiMaterials(), sortMultiMaterials())
#undef MV_GROUP_MESHES

// --- welding across meshes ------------------------------------------------------------------------
MeshGroup& MeshGroup::weldVtxValues(UInt flag, Flt pos_eps, Bool remove_degenerate_faces) {
  // Drops the kinds that no mesh has, which spares their passes below.
  flag &= this->flag();
  Int total = 0;
  for (Int m = 0; m < meshes.elms(); m++)
    for (Int p = 0; p < meshes[m].parts.elms(); p++) total += meshes[m].parts[p].base.vtxs();
  if (!total) return *this;
  Mems<VtxDupPos> rec;
  rec.setNum(total);
  Int n = 0;
  for (Int m = meshes.elms() - 1; m >= 0; m--)
    for (Int p = meshes[m].parts.elms() - 1; p >= 0; p--) {
      const MeshBase& b = meshes[m].parts[p].base;
      // Parts without positions give no records, so n can end below total; everything after this
      // goes by n.
      if (!b.vtx.pos()) continue;
      for (Int v = b.vtxs() - 1; v >= 0; v--) rec[n++] = VtxDupPos{b.vtx.pos(v), v, p, m, 0};
    }
  // From here dup is an index into rec: the record that represents the group, or the record's own
  // index if it is the representative.
  SetVtxDupPos(rec.data(), n, box, pos_eps);

  auto baseOf = [this](const VtxDupPos& r) -> MeshBase& { return meshes[r.mesh].parts[r.part].base; };
  Mems<Int> count;
  count.setNumZero(n);
  // Group sizes, held at the representative's index: dup values 0, 0, 2 give counts 2, 0, 1.
  for (Int i = 0; i < n; i++) count[rec[i].dup]++;

  // Each kind is gathered only among vertices whose mesh has that array.
  auto sumVec = [&](UInt bit, Vec* (MeshVtxs::*arr)() const) {
    if (!(flag & bit)) return;
    for (Int i = 0; i < n; i++) {
      const VtxDupPos &r = rec[i], &d = rec[r.dup];
      // The representative already holds its own value in the array being summed into; adding it
      // again would count it twice.
      if (r.dup == i) continue;
      Vec *src = (baseOf(r).vtx.*arr)(), *dst = (baseOf(d).vtx.*arr)();
      if (src && dst) dst[d.vtx] += src[r.vtx];
    }
  };
  auto sumVec2 = [&](UInt bit, Vec2* (MeshVtxs::*arr)() const) {
    if (!(flag & bit)) return;
    for (Int i = 0; i < n; i++) {
      const VtxDupPos &r = rec[i], &d = rec[r.dup];
      if (r.dup == i) continue;
      Vec2 *src = (baseOf(r).vtx.*arr)(), *dst = (baseOf(d).vtx.*arr)();
      if (src && dst) dst[d.vtx] += src[r.vtx];
    }
  };
  // Positions are not averaged: each vertex takes the representative's recorded position exactly.
  if (flag & VTX_POS)
    for (Int i = 0; i < n; i++)
      if (rec[i].dup != i) baseOf(rec[i]).vtx.pos(rec[i].vtx) = rec[rec[i].dup].pos;
  // The typed pointers select the overloads without arguments, which return the whole array rather
  // than one element.
  Vec* (MeshVtxs::*nrm)() const = &MeshVtxs::nrm;
  Vec* (MeshVtxs::*tan)() const = &MeshVtxs::tan;
  Vec* (MeshVtxs::*bin)() const = &MeshVtxs::bin;
  Vec* (MeshVtxs::*hlp)() const = &MeshVtxs::hlp;
  Vec2* (MeshVtxs::*tex0)() const = &MeshVtxs::tex0;
  Vec2* (MeshVtxs::*tex1)() const = &MeshVtxs::tex1;
  Vec2* (MeshVtxs::*tex2)() const = &MeshVtxs::tex2;
  sumVec(VTX_NRM, nrm);
  sumVec(VTX_TAN, tan);
  sumVec(VTX_BIN, bin);
  sumVec(VTX_HLP, hlp);
  sumVec2(VTX_TEX0, tex0);
  sumVec2(VTX_TEX1, tex1);
  sumVec2(VTX_TEX2, tex2);

  // Representatives: directions normalised, the rest averaged by group size.
  for (Int i = 0; i < n; i++) {
    // Must wait until the sums are complete, since this pass changes the accumulated values in
    // place.
    if (rec[i].dup != i) continue;
    MeshVtxs& v = baseOf(rec[i]).vtx;
    Int k = rec[i].vtx;
    // Two vertices with tex0 values 0.2 and 0.4 have summed to 0.6, and 0.6 * 1/2 gives 0.3. A
    // vertex alone in its group has inv = 1 and keeps its value.
    Flt inv = 1.0f / Flt(count[i]);
    if ((flag & VTX_NRM) && v.nrm()) v.nrm(k).normalize();
    if ((flag & VTX_TAN) && v.tan()) v.tan(k).normalize();
    if ((flag & VTX_BIN) && v.bin()) v.bin(k).normalize();
    if ((flag & VTX_HLP) && v.hlp()) v.hlp(k) *= inv;
    if ((flag & VTX_TEX0) && v.tex0()) v.tex0(k) *= inv;
    if ((flag & VTX_TEX1) && v.tex1()) v.tex1(k) *= inv;
    if ((flag & VTX_TEX2) && v.tex2()) v.tex2(k) *= inv;
  }
  // Every other record takes its representative's values.
  for (Int i = 0; i < n; i++) {
    // Comes after the pass above, so that what is copied is the finished value and not the raw
    // sum. A vertex keeps its own value where either side lacks the array.
    if (rec[i].dup == i) continue;
    MeshVtxs &v = baseOf(rec[i]).vtx, &d = baseOf(rec[rec[i].dup]).vtx;
    Int k = rec[i].vtx, dk = rec[rec[i].dup].vtx;
    if ((flag & VTX_NRM) && v.nrm() && d.nrm()) v.nrm(k) = d.nrm(dk);
    if ((flag & VTX_TAN) && v.tan() && d.tan()) v.tan(k) = d.tan(dk);
    if ((flag & VTX_BIN) && v.bin() && d.bin()) v.bin(k) = d.bin(dk);
    if ((flag & VTX_HLP) && v.hlp() && d.hlp()) v.hlp(k) = d.hlp(dk);
    if ((flag & VTX_TEX0) && v.tex0() && d.tex0()) v.tex0(k) = d.tex0(dk);
    if ((flag & VTX_TEX1) && v.tex1() && d.tex1()) v.tex1(k) = d.tex1(dk);
    if ((flag & VTX_TEX2) && v.tex2() && d.tex2()) v.tex2(k) = d.tex2(dk);
  }
  // Faces can only collapse here if positions were moved. The clean-up visits the parts of every
  // level, although the welding itself worked on level 0.
  if ((flag & VTX_POS) && remove_degenerate_faces)
    for (Int m = 0; m < meshes.elms(); m++)
      for (Int l = 0; l < meshes[m].lods(); l++)
        for (Int p = 0; p < meshes[m].lod(l).parts.elms(); p++) meshes[m].lod(l).parts[p].base.removeDegenerateFaces();
  return *this;
}
} // namespace MV
