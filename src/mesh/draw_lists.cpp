// The draw lists' records and groups: finding a key's group through its
// slot, chaining instances by index in the pools, the blend records, the
// object lists, and emptying everything at frame start.
#include "mesh/draw_lists.h"

#include "base/global_order.h"
#include "graphics/camera.h"
#include "mesh/default_shader.h"
#include "mesh/material.h"
#include "mesh/mesh.h"

namespace MV {
// One row of the global order, in this order (the lists hold references
// into the materials of an earlier row).
#define MV_DRAW_LIST MV_GLOBAL_ORDER(GlobalOrder::DRAW_LISTS)
// Material chains link records in these two pools by index, not by address, so a pool that grows
// in mid-frame leaves the chains intact. One pool serves every group list passed to
// DrawAddInstance, so it can only be emptied together with those lists.
MV_DRAW_LIST Memc<DrawInstance>                DrawInstances;
MV_DRAW_LIST Memc<DrawInstanced>               DrawInstancedRecords;
MV_DRAW_LIST DrawGroupList<DrawMaterialGroup>  SolidList, AmbientList, SolidMultiList, InstancedList;
MV_DRAW_LIST DrawGroupList<DrawShadowMaterial> ShadowList;
MV_DRAW_LIST DrawGroupList<DrawSkelGroup>      SolidSkelList, AmbientSkelList;
MV_DRAW_LIST DrawGroupList<DrawShadowSkel>     ShadowSkelList;
MV_DRAW_LIST DrawGroupList<DrawBlend>          BlendList;
MV_DRAW_LIST Memc<DrawCloth>                   ClothSolidList, ClothShadowList;
MV_DRAW_LIST Memc<DrawSoftBody>                SoftBodySolidList, SoftBodyShadowList;
MV_DRAW_LIST Memc<Game::Obj*> ObjOverlayList, ObjPaletteList, ObjPalette1List, ObjSolidList, ObjAmbientList,
    ObjOutlineList, ObjBehindList;
MV_DRAW_LIST Memc<Ptr> EditPaletteList, EditPalette1List, EditOverlayList;
MV_DRAW_LIST Memc<Ptr> AreaPaletteList, AreaPalette1List;
#undef MV_DRAW_LIST
DrawListHooks DrawHooks;

// --- releasing records ----------------------------------------------------------------------------------------
namespace {
// Gives back one count taken by a draw_refs++ at submission. Null is accepted because blend
// records may carry no material.
void Unref(Material* m) {
  if (m) m->draw_refs--;
}
void ResetSlot(Int* slot) {
  if (slot) *slot = -1;
}
} // namespace

// Writes -1 through the stored pointer into the key itself, so the key has to outlive its group.
// Without the reset, the key's next submission would index a group that is no longer in use.
// Materials are not counted here, so there is no reference to give back.
void DrawMaterialGroup::release() {
  ResetSlot(slot);
  chains.clear();
}
// This group stores no slot pointer: its index lives in the material's draw_shadow and is reset
// through the material.
void DrawShadowMaterial::release() {
  if (material) material->draw_shadow = -1;
  for (Int i = 0; i < techs.elms(); i++) techs[i].entries.clear();
  techs.clear();
}
// One reference goes back per material entry, however many techniques or renders are filed under
// it, matching the single count MaterialEntry takes.
void DrawSkelGroup::release() {
  ResetSlot(slot);
  for (Int i = 0; i < materials.elms(); i++) Unref(materials[i].material);
  materials.clear();
}
void DrawShadowSkel::release() {
  ResetSlot(slot);
  for (Int i = 0; i < materials.elms(); i++) Unref(materials[i].material);
  materials.clear();
}
void DrawBlend::release() {
  // Only these kinds count the record's own material. A skeleton record counts through its parts
  // instead, and the remaining kinds hold no material.
  if (kind == DRAW_BLEND_PART || kind == DRAW_BLEND_LIGHT || kind == DRAW_BLEND_FUR) Unref(material);
  if (kind == DRAW_BLEND_SKELETON) ResetSlot(slot);
  for (Int i = 0; i < parts.elms(); i++) Unref(parts[i].material);
  parts.clear();
  material = null;
  slot = null;
}

// --- lookups ---------------------------------------------------------------------------------------------------
Material& DrawMaterial(Material* own) {
  // The lock wins even over a null own material, so while it is set everything is grouped under
  // that one material.
  if (MaterialLock) return *MaterialLock;
  return own ? *own : MaterialDefault;
}
Material& DrawMaterial(const MeshPart& part) { return DrawMaterial(part.material(0)()); }

ShaderTech* ForwardTech(const ForwardTechSet& set) {
  // Offsets as the light pass sets them: 4 the unlit entry, then 4 bytes an entry.
  const Int i = (Renderer.forwardLight - 4) / 4;
  // The selector itself is tested, not just the index, because integer division rounds toward
  // zero: 2 would give index 0 and pass for the unlit entry. Valid values run from 4 (index 0,
  // none) through 12 (index 2, one split) to 56 (index 13, coneShadow).
  if (Renderer.forwardLight < 4 || (Renderer.forwardLight & 3) || i >= 14) return null;
  // Relies on the 14 pointers lying back to back in declaration order. Moving or inserting a
  // member changes which technique each later selector picks.
  return set.begin()[i];
}

ShaderTech* BlendLightTech(const BlendLightTechSet& set) {
  const Int i = Renderer.blendLight / 4;
  // The index is the split count: 0 gives the technique without shadow, 12 gives shadow[3], 24
  // gives shadow[6], and 28 is refused.
  if (Renderer.blendLight < 0 || (Renderer.blendLight & 3) || i >= 7) return null;
  return set.shadow[i];
}

// This is depth, not straight-line distance: a point 10 ahead and 3 to the side gives 10. Points
// behind the camera give a negative value.
Flt DrawBlendDist(const Vec& pos) { return Dot(pos - CamMatrix.pos, CamMatrix.z); }

namespace {
// The key's group: the one its slot names, else a new one.
template <typename G> G& Group(DrawGroupList<G>& list, Int& slot) {
  // A slot of -1 means no group yet. The count is read before New, so it equals the new record's
  // index. That record may be one kept from an earlier frame, which is why callers write its key
  // fields again.
  if (slot >= 0) return list[slot];
  slot = list.elms();
  return list.New();
}

// The group's chain of the technique, searched from the last.
DrawTechChain& Chain(DrawMaterialGroup& g, Ptr tech) {
  for (Int i = g.chains.elms() - 1; i >= 0; i--)
    if (g.chains[i].tech == tech) return g.chains[i];
  DrawTechChain& c = g.chains.New();
  // A first of -1 marks the chain as empty, which is what Link tests.
  c.first = c.last = -1;
  c.tech = tech;
  return c;
}

// The entry for tech, searched from the last; appended when missing.
template <typename E, typename T> E& TechEntry(Memc<E>& techs, T tech) {
  for (Int i = techs.elms() - 1; i >= 0; i--)
    if (techs[i].tech == tech) return techs[i];
  E& e = techs.New();
  e.tech = tech;
  return e;
}

// The entry for material, searched from the last; a new one holds a draw
// reference on the material.
template <typename E> E& MaterialEntry(Memc<E>& materials, Material& material) {
  // Materials are matched by address. Three renders of one skeleton with the same material share
  // an entry and raise draw_refs by 1, not 3.
  for (Int i = materials.elms() - 1; i >= 0; i--)
    if (materials[i].material == &material) return materials[i];
  E& e = materials.New();
  e.material = &material;
  material.draw_refs++;
  return e;
}

// Index i appended behind the chain's last record.
template <typename R> void Link(DrawTechChain& c, Memc<R>& pool, Int i) {
  // Expects record i to have next already at -1, since it becomes the tail. Linking 5 and then 9
  // sets first to 5, pool[5].next to 9 and last to 9, so drawing keeps submission order even when
  // other chains' records lie between them.
  if (c.first < 0) c.first = i;
  else pool[c.last].next = i;
  c.last = i;
}
} // namespace

void DrawAddInstance(DrawGroupList<DrawMaterialGroup>& list, Int& slot, Ptr key, Ptr tech, const MeshPart& part,
                     const Matrix& matrix, const Vec& vel, const Vec& ang_vel) {
  DrawMaterialGroup& g = Group(list, slot);
  // Written on every call because a recycled group still carries the key of its previous use.
  g.material = key;
  g.slot = &slot;
  DrawTechChain& c = Chain(g, tech);
  const Int      i = DrawInstances.elms();
  DrawInstance&  d = DrawInstances.New();
  // Renderer state is copied now, as it may differ by the time the list is drawn. The part is kept
  // by address and must stay alive until then.
  d.stencil_ref = Renderer.stencilRef;
  d.highlight = Renderer.highlight;
  d.part = &part;
  d.matrix = matrix;
  d.vel = vel;
  d.ang_vel = ang_vel;
  d.next = -1;
  Link(c, DrawInstances, i);
}

void DrawAddInstanced(Material& material, Ptr tech, const MeshPart& part, const Matrix& matrix) {
  // The slot is in the material, so instances from different meshes gather in one group. These
  // records have their own pool and carry no stencil, highlight or velocity.
  DrawMaterialGroup& g = Group(InstancedList, material.draw_instanced);
  g.material = &material;
  g.slot = &material.draw_instanced;
  DrawTechChain& c = Chain(g, tech);
  const Int      i = DrawInstancedRecords.elms();
  DrawInstanced& d = DrawInstancedRecords.New();
  d.part = &part;
  d.matrix = matrix;
  d.next = -1;
  Link(c, DrawInstancedRecords, i);
}

void DrawAddShadow(Material& material, ShaderTech& tech, const MeshPart& part, const Matrix& matrix) {
  DrawShadowMaterial& g = Group(ShadowList, material.draw_shadow);
  // The material has to be set before the list is emptied, because release finds the slot through
  // it.
  g.material = &material;
  DrawShadowEntry& e = TechEntry(g.techs, &tech).entries.New();
  e.part = &part;
  e.matrix = matrix;
}

namespace {
// Resets every field, since BlendList hands back used records and a leftover material, slot or
// part would be released a second time. The distance stays 0 unless the caller computes one.
DrawBlend& NewBlend(Int kind, CPtr obj) {
  DrawBlend& b = BlendList.New();
  b.kind = kind;
  b.dist = 0;
  b.obj = obj;
  b.highlight = Renderer.highlight;
  b.vel.zero();
  b.matrix.identity();
  b.material = null;
  b.tech = null;
  b.slot = null;
  b.parts.clear();
  return b;
}
} // namespace

void DrawAddBlend(Int kind, const MeshPart& part, Material& material, Ptr tech, const Matrix& matrix,
                  const Vec& vel) {
  DrawBlend& b = NewBlend(kind, &part);
  b.matrix = matrix;
  b.material = &material;
  // Balanced in DrawBlend::release, which returns this count for kinds 0, 1 and 3 only, so no
  // other kind may be passed here.
  material.draw_refs++;
  b.tech = tech;
  if (kind == DRAW_BLEND_FUR) {
    b.vel = vel;
    Renderer.furQueued = true;
  }
  if (Renderer.sortBlend) b.dist = DrawBlendDist(matrix.pos);
}

// --- skinned groups ---------------------------------------------------------------------------------------------
void DrawAddSkel(DrawGroupList<DrawSkelGroup>& list, const DrawSkelKey& key, Int& slot, Material& material, Ptr tech,
                 const MeshRender& render) {
  DrawSkelGroup& g = Group(list, slot);
  g.skel = key.skel;
  g.slot = &slot;
  DrawSkelEntry& e = TechEntry(MaterialEntry(g.materials, material).techs, tech).entries.New();
  e.highlight = Renderer.highlight;
  e.render = &render;
}

void DrawAddShadowSkel(const DrawSkelKey& key, Material& material, ShaderTech& tech, const MeshRender& render) {
  DrawShadowSkel& g = Group(ShadowSkelList, key.slot[2]);
  g.skel = key.skel;
  g.slot = &key.slot[2];
  TechEntry(MaterialEntry(g.materials, material).techs, &tech).renders.New() = &render;
}

void DrawAddSkelBlend(const DrawSkelKey& key, Int kind, const MeshPart& part, Material& material, Ptr tech) {
  // Only the first part creates the record, so highlight, matrix and distance come from that call.
  // Later parts are just appended, and the whole skeleton sorts as one item by its root position.
  Int&       slot = key.slot[3];
  DrawBlend* b;
  if (slot >= 0) b = &BlendList[slot];
  else {
    slot = BlendList.elms();
    b = &NewBlend(DRAW_BLEND_SKELETON, key.skel);
    b->slot = &slot;
    b->matrix = *key.matrix;
    if (Renderer.sortBlend) b->dist = DrawBlendDist(key.matrix->pos);
  }
  DrawBlendPart& p = b->parts.New();
  p.kind = kind;
  p.part = &part;
  p.material = &material;
  // Counted per part, unlike MaterialEntry: three parts sharing a material add 3, and release
  // gives back 3.
  material.draw_refs++;
  p.tech = tech;
  if (kind == DRAW_PART_FUR) Renderer.furQueued = true;
}

// --- cloth, soft bodies and objects ------------------------------------------------------------------------------
void DrawAddCloth(Memc<DrawCloth>& list, Cloth& cloth, Material& material, ShaderTech& tech, const Vec& vel) {
  DrawCloth& d = list.New();
  d.highlight = Renderer.highlight;
  d.vel = vel;
  d.cloth = &cloth;
  d.material = &material;
  material.draw_refs++;
  d.tech = &tech;
}

void DrawAddSoftBody(Memc<DrawSoftBody>& list, const SoftBodyPart& part, const VtxBuf& instance, Material& material,
                     ShaderTech& tech) {
  DrawSoftBody& d = list.New();
  d.highlight = Renderer.highlight;
  d.material = &material;
  material.draw_refs++;
  d.part = &part;
  d.instance = &instance;
  d.tech = &tech;
}

namespace {
constexpr UInt Bit(RENDER_MODE m) { return 1u << m; }
} // namespace

// One call may file the object in several lists, one for each bit set. The blend bit makes a
// record in BlendList, so the object is sorted among the blended meshes.
void DrawFileObj(Game::Obj& obj, UInt mask, const Vec& pos) {
  if (Renderer.lightGather) return;
  if (mask & Bit(RM_OVERLAY)) ObjOverlayList.New() = &obj;
  if (mask & Bit(RM_BLEND)) {
    DrawBlend& b = NewBlend(DRAW_BLEND_GAME_OBJ, &obj);
    if (Renderer.sortBlend) b.dist = DrawBlendDist(pos);
  }
  if (mask & Bit(RM_PALETTE)) ObjPaletteList.New() = &obj;
  if (mask & Bit(RM_PALETTE1)) ObjPalette1List.New() = &obj;
  if (mask & Bit(RM_SOLID)) ObjSolidList.New() = &obj;
  if (mask & Bit(RM_AMBIENT)) ObjAmbientList.New() = &obj;
  if (mask & Bit(RM_OUTLINE)) ObjOutlineList.New() = &obj;
  if (mask & Bit(RM_BEHIND)) ObjBehindList.New() = &obj;
}

// Using the camera's height drops the vertical offset from the sort distance. With a forward axis
// of (0, -0.6, 0.8) and a centre 100 ahead, the result is 80 at any terrain height; a centre 50
// lower would otherwise give 110.
void DrawFileArea(Ptr area_data, UInt mask, const Vec& area_centre) {
  if (Renderer.lightGather) return;
  if (mask & Bit(RM_BLEND)) {
    DrawBlend& b = NewBlend(DRAW_BLEND_AREA, area_data);
    // The centre at the camera's height.
    if (Renderer.sortBlend) b.dist = DrawBlendDist(Vec(area_centre.x, CamMatrix.pos.y, area_centre.z));
  }
  if (mask & Bit(RM_PALETTE)) AreaPaletteList.New() = area_data;
  if (mask & Bit(RM_PALETTE1)) AreaPalette1List.New() = area_data;
}

void DrawAddEditBlend(Int kind, Ptr obj, const Vec& pos) {
  DrawBlend& b = NewBlend(kind, obj);
  if (Renderer.sortBlend) b.dist = DrawBlendDist(pos);
}

void DrawAddBlendObject(BlendObject& obj, const Vec& pos) {
  if (Renderer.lightGather) return;
  DrawBlend& b = NewBlend(DRAW_BLEND_OBJECT, &obj);
  if (Renderer.sortBlend) b.dist = DrawBlendDist(pos);
}

// --- emptying ----------------------------------------------------------------------------------------------------
namespace {
// Cloth and soft-body lists are plain arrays whose records have no release, so the counts must be
// returned here before the clear. A bare clear would leave draw_refs too high.
void UnrefAll(Memc<DrawCloth>& list) {
  for (Int i = 0; i < list.elms(); i++) Unref(list[i].material);
  list.clear();
}
void UnrefAll(Memc<DrawSoftBody>& list) {
  for (Int i = 0; i < list.elms(); i++) Unref(list[i].material);
  list.clear();
}
} // namespace

// Must run while the queued materials and skeletons still exist, because releasing the groups
// writes to their counts and slots.
void DrawListsClear() {
  Renderer.furQueued = false;
  // The pools may go before the groups, since releasing a group drops its chains without following
  // their indexes.
  DrawInstances.clear();
  DrawInstancedRecords.clear();
  SolidList.clear();
  AmbientList.clear();
  SolidMultiList.clear();
  InstancedList.clear();
  SolidSkelList.clear();
  AmbientSkelList.clear();
  ShadowList.clear();
  ShadowSkelList.clear();
  BlendList.clear();
  for (Memc<Game::Obj*>* l : {&ObjOverlayList, &ObjPaletteList, &ObjPalette1List, &ObjSolidList, &ObjAmbientList,
                              &ObjOutlineList, &ObjBehindList})
    l->clear();
  for (Memc<Ptr>* l : {&EditPaletteList, &EditPalette1List, &EditOverlayList, &AreaPaletteList, &AreaPalette1List})
    l->clear();
  UnrefAll(ClothSolidList);
  UnrefAll(ClothShadowList);
  UnrefAll(SoftBodySolidList);
  UnrefAll(SoftBodyShadowList);
}

void DrawPoolsPlain() {
  // With no construction per element, a new record starts with undefined contents. DrawAddInstance
  // and DrawAddInstanced therefore assign every field, and a field added to either record must be
  // assigned there too.
  static_assert(std::is_trivially_destructible_v<DrawInstance> && std::is_trivially_destructible_v<DrawInstanced>);
  DrawInstances.plain();
  DrawInstancedRecords.plain();
}
} // namespace MV

namespace MV {
// The renderer's passes draw and empty the lists once the mesh library is in;
// the pools are plain from the start.
[[maybe_unused]] static const Bool DrawListsHooksAreSet = (DrawListsHooksSet(), DrawPoolsPlain(), true);
} // namespace MV
