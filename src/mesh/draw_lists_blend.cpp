// The blend list: records sorted by distance, drawn from the farthest;
// records at one distance drawn in the order they were listed; neighbouring
// part records of one material and technique drawn as one batch.
#include <algorithm>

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

// Ties keep the listing's order (see DrawListsBlend), never the records'
// addresses: those vary from run to run with the heap's history, and with
// them which neighbours would merge into one batch.
Bool BlendLess(const DrawBlend* a, const DrawBlend* b) { return a->dist < b->dist; }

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
  // Reversed before a stable sort: drawn from the end, records at one
  // distance come in the order they were listed.
  const Int n = BlendList.elms();
  BlendOrder.setNum(n);
  for (Int i = 0; i < n; i++) BlendOrder[i] = &BlendList[Renderer.sortBlend ? n - 1 - i : i];
  if (Renderer.sortBlend) std::stable_sort(BlendOrder.data(), BlendOrder.data() + n, BlendLess);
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
