// The blend list: records sorted by distance, then by object, then by
// material, drawn from the farthest; neighbouring part records of one
// material and technique drawn as one batch.
#include <algorithm>
#include <functional>

#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "mesh/default_shader.h"
#include "mesh/draw_lists.h"
#include "mesh/fur_draw.h"
#include "mesh/material.h"
#include "mesh/mesh.h"

namespace MV {
namespace {
// The records in drawing order; kept from frame to frame.
Memc<DrawBlend*> BlendOrder;

// A record's place in the sort. Records at one distance group by object,
// then by material, so that one object's parts of one material can batch;
// the groups are ranked by where their first record was listed, never by
// address: addresses vary from run to run with the heap's history, and
// with them the order and the batches would. Later-listed ranks sort
// first, so that the walk from the end draws ties in the order listed.
struct BlendKey {
  Flt dist;
  Int obj, material, at; // the listing index of the first record of its object, of its material; its own
};
Memc<BlendKey> BlendKeys;

// A pointer and the listing index of a record that holds it.
struct FirstListed {
  CPtr ptr;
  Int  at;
};
Memc<FirstListed> FirstOf;

Bool BlendLess(const BlendKey& a, const BlendKey& b) {
  if (a.dist != b.dist) return a.dist < b.dist;
  if (a.obj != b.obj) return a.obj > b.obj;
  if (a.material != b.material) return a.material > b.material;
  return a.at > b.at;
}

// rank(key) = the listing index of the first record whose ptr(record) is
// the key's, for every key.
template <typename KeyOf, typename RankOf> void RankByFirstListed(KeyOf ptr, RankOf rank) {
  const Int n = BlendList.elms();
  FirstOf.setNum(n);
  for (Int i = 0; i < n; i++) FirstOf[i] = {ptr(BlendList[i]), i};
  std::sort(FirstOf.data(), FirstOf.data() + n, [](const FirstListed& a, const FirstListed& b) {
    return a.ptr != b.ptr ? std::less<CPtr>()(a.ptr, b.ptr) : a.at < b.at;
  });
  for (Int i = 0, first = 0; i < n; i++) {
    if (i == 0 || FirstOf[i].ptr != FirstOf[i - 1].ptr) first = FirstOf[i].at;
    rank(BlendKeys[FirstOf[i].at]) = first;
  }
}

void DrawPart(const DrawBlend& b, ShaderTech& t) {
  SendHighlight(b.highlight);
  SetObjMatrixOnly(b.matrix);
  t.commit();
  const MeshRender& r = static_cast<const MeshPart*>(b.obj)->render;
  r.set();
  r.drawRaw();
}

// Kinds 0 and 1 from record i, with the records before it that share the
// kind, material and technique; returns the index of the batch's first.
Int DrawPartBatch(Int i) {
  const DrawBlend& b = *BlendOrder[i];
  ShaderTech*      t = b.kind == DRAW_BLEND_PART ? static_cast<ShaderTech*>(b.tech)
                                                 : BlendLightTech(*static_cast<const BlendLightTechSet*>(b.tech));
  if (!t) return i;
  DisplayState::depth(true);
  DisplayState::alpha(ALPHA_BLEND_FACTOR);
  SendHighlight(b.highlight);
  SetOneMatrix(b.matrix);
  b.material->setBlend();
  t->begin();
  DrawPart(b, *t);
  while (i > 0) {
    const DrawBlend& p = *BlendOrder[i - 1];
    if (p.kind != b.kind || p.material != b.material || p.tech != b.tech) break;
    DrawPart(p, *t);
    i--;
  }
  ShaderSampler::restoreAll();
  SendHighlight(Color(0, 0, 0, 0));
  return i;
}

void DrawSkeleton(const DrawBlend& b) {
  if (DrawHooks.skelSetMatrix && b.obj) DrawHooks.skelSetMatrix(*static_cast<const CSkeleton*>(b.obj));
  DisplayState::depth(true);
  DisplayState::alpha(ALPHA_BLEND_FACTOR);
  for (Int i = 0; i < b.parts.elms(); i++) {
    const DrawBlendPart& p = b.parts[i];
    ShaderTech*          t = p.kind == DRAW_PART_BLEND_LIGHT
                                 ? BlendLightTech(*static_cast<const BlendLightTechSet*>(p.tech))
                                 : static_cast<ShaderTech*>(p.tech);
    if (!t) continue;
    p.material->setBlend();
    t->begin();
    if (p.kind == DRAW_PART_FUR) {
      DrawFur(p.part->render, *t, b.matrix);
    } else {
      t->commit();
      p.part->render.set();
      p.part->render.draw();
    }
    ShaderSampler::restoreAll();
  }
}

void DrawFurRecord(const DrawBlend& b) {
  SetBoneMatrixVel(0, b.matrix, b.vel);
  SetMatrixCount(1);
  b.material->setBlend();
  ShaderTech& t = *static_cast<ShaderTech*>(b.tech);
  t.begin();
  DrawFur(static_cast<const MeshPart*>(b.obj)->render, t, b.matrix);
}
} // namespace

void DrawListsBlend() {
  // 1.
  DisplayState::depth(true);
  if (MainShader.Lum) MainShader.Lum->set(Renderer.lumShared);
  // 2.
  const Int n = BlendList.elms();
  BlendOrder.setNum(n);
  if (Renderer.sortBlend) {
    BlendKeys.setNum(n);
    for (Int i = 0; i < n; i++) BlendKeys[i] = {BlendList[i].dist, 0, 0, i};
    RankByFirstListed([](const DrawBlend& b) { return b.obj; }, [](BlendKey& k) -> Int& { return k.obj; });
    RankByFirstListed([](const DrawBlend& b) { return CPtr(b.material); },
                      [](BlendKey& k) -> Int& { return k.material; });
    std::sort(BlendKeys.data(), BlendKeys.data() + n, BlendLess);
    for (Int i = 0; i < n; i++) BlendOrder[i] = &BlendList[BlendKeys[i].at];
  } else
    for (Int i = 0; i < n; i++) BlendOrder[i] = &BlendList[i];
  // 3.
  for (Int i = BlendOrder.elms() - 1; i >= 0; i--) {
    const DrawBlend& b = *BlendOrder[i];
    switch (b.kind) {
      case DRAW_BLEND_PART:
      case DRAW_BLEND_LIGHT: i = DrawPartBatch(i); break;
      case DRAW_BLEND_SKELETON: DrawSkeleton(b); break;
      case DRAW_BLEND_FUR: DrawFurRecord(b); break;
      case DRAW_BLEND_OBJECT:
        if (DrawHooks.blendObjectDraw) DrawHooks.blendObjectDraw(*static_cast<BlendObject*>(const_cast<Ptr>(b.obj)));
        break;
      case DRAW_BLEND_GAME_OBJ:
        if (DrawHooks.objDraw) DrawHooks.objDraw(*static_cast<Game::Obj*>(const_cast<Ptr>(b.obj)), RM_BLEND);
        break;
      case DRAW_BLEND_AREA:
        if (DrawHooks.areaDraw) DrawHooks.areaDraw(const_cast<Ptr>(b.obj), RM_BLEND);
        break;
      case DRAW_BLEND_EDIT:
      case DRAW_BLEND_EDIT_AREA:
      case DRAW_BLEND_EDIT_2:
        if (DrawHooks.editDraw) DrawHooks.editDraw(const_cast<Ptr>(b.obj), RM_BLEND, b.kind);
        break;
      default: break;
    }
  }
  // 4.
  BlendOrder.clear();
  BlendList.clear();
}
} // namespace MV
