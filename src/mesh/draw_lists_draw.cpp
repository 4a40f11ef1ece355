// Drawing the solid, ambient and shadow lists and the object lists: each
// material bound once per group, each technique begun once per chain, the
// instances of a chain drawn with only their matrix and a few constants
// changed. Rarely changing constants are sent only when they differ.
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/scene_hooks.h"
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "graphics/world_hooks.h"
#include "mesh/default_shader.h"
#include "mesh/draw_lists.h"
#include "mesh/material.h"
#include "mesh/mesh.h"

namespace MV {
namespace {
// The neutral highlight, sent wherever draws follow that set no highlight of their own; otherwise
// they would show the last instance's colour.
const Color TRANSPARENT_COLOR(0, 0, 0, 0);

// What the shader was last given, and whether that is still known. A false flag means unknown, so
// the first highlight goes out even when it equals the initial (0, 0, 0, 0).
Bool  HighlightSent = false;
Color HighlightLast(0, 0, 0, 0);
Bool  HeightmapSent = false;
Flt   HeightmapLast = 0;

// Works like SendHighlight: an equal value is dropped only while the flag says the remembered one
// still holds.
void SendHeightmap(Flt v) {
  if (HeightmapSent && HeightmapLast == v) return;
  HeightmapSent = true;
  HeightmapLast = v;
  if (ShaderParam* p = MainShader.VtxHeightmap) p->set(v);
}

// The technique a chain is drawn with: the forward renderer keeps the
// part's forward record and picks the current light's entry.
ShaderTech* ChainTech(Ptr tech) {
  // Null goes back to the caller, which then skips the whole chain. The pointer is untyped and
  // Renderer.curType alone decides how it is read, so a chain must be drawn under the same kind of
  // renderer it was listed for.
  if (!tech) return null;
  if (Renderer.curType == RT_FORWARD) return ForwardTech(*static_cast<const ForwardTechSet*>(tech));
  return static_cast<ShaderTech*>(tech);
}

// The caller has already set the object matrix and committed it; only geometry is bound here.
void DrawRender(const MeshRender& r) {
  r.set();
  r.drawRaw();
}

// The list is emptied even when no hook is installed, so its pointers do not linger into a later
// pass. EditCalls and AreaCalls keep the same rule.
void ObjCalls(Memc<Game::Obj*>& list, RENDER_MODE mode) {
  if (DrawHooks.objDraw)
    for (Int i = 0; i < list.elms(); i++) DrawHooks.objDraw(*list[i], mode);
  list.clear();
}
void EditCalls(Memc<Ptr>& list, RENDER_MODE mode) {
  if (DrawHooks.editDraw)
    for (Int i = 0; i < list.elms(); i++) DrawHooks.editDraw(list[i], mode, 0);
  list.clear();
}
void AreaCalls(Memc<Ptr>& list, RENDER_MODE mode) {
  if (DrawHooks.areaDraw)
    for (Int i = 0; i < list.elms(); i++) DrawHooks.areaDraw(list[i], mode);
  list.clear();
}

// The instances of one chain, with velocities and the per-instance constants.
void DrawSolidChain(const DrawTechChain& c) {
  // The chain is a linked list of indexes into DrawInstances, ended by a negative index. With
  // first = 5, record 5 having next = 2 and record 2 having next = -1, record 5 is drawn, then
  // record 2.
  ShaderTech* t = ChainTech(c.tech);
  if (!t) return;
  t->begin();
  for (Int i = c.first; i >= 0;) {
    const DrawInstance& d = DrawInstances[i];
    SetObjMatrixOnly(d.matrix);
    SetObjVelocity(d.vel);
    SetObjAngVelocity(d.ang_vel);
    SendHighlight(d.highlight);
    DisplayState::stencilRef(d.stencil_ref);
    SendHeightmap(d.part->tex_scale);
    // The technique has already begun, so the constants set above reach the draw through this
    // commit; it has to come after all of them and before the draw.
    t->commit();
    DrawRender(d.part->render);
    i = d.next;
  }
  ShaderSampler::restoreAll();
}

// The plain instances of a chain: matrix, commit, draw.
template <typename R> void DrawPlainChain(const DrawTechChain& c, Memc<R>& pool) {
  // Takes the pool as a parameter because the chain holds bare indexes: the caller must pass the
  // pool the chain was built in. Velocity, highlight and stencil reference are not touched, so
  // they stay as the caller left them.
  ShaderTech* t = ChainTech(c.tech);
  if (!t) return;
  t->begin();
  for (Int i = c.first; i >= 0;) {
    const R& d = pool[i];
    SetObjMatrixOnly(d.matrix);
    t->commit();
    DrawRender(d.part->render);
    i = d.next;
  }
  ShaderSampler::restoreAll();
}

// A skinned group's materials and techniques; `bind` binds a material.
template <typename Bind> void DrawSkelGroups(DrawGroupList<DrawSkelGroup>& list, Bind bind) {
  // Walks skeleton, material, technique, then entry. The bone matrices are set once per skeleton
  // and serve everything nested below it; a group with no skeleton draws with the matrices already
  // in place.
  for (Int g = 0; g < list.elms(); g++) {
    const DrawSkelGroup& group = list[g];
    if (DrawHooks.skelSetMatrix && group.skel) DrawHooks.skelSetMatrix(*group.skel);
    for (Int m = 0; m < group.materials.elms(); m++) {
      const DrawSkelMaterial& mat = group.materials[m];
      bind(*mat.material);
      DisplayState::cull(mat.material->cull);
      for (Int k = 0; k < mat.techs.elms(); k++) {
        const DrawSkelTech& st = mat.techs[k];
        ShaderTech*         t = ChainTech(st.tech);
        if (!t) continue;
        t->begin();
        for (Int e = 0; e < st.entries.elms(); e++) {
          const DrawSkelEntry& entry = st.entries[e];
          // The highlight is the only constant that varies between entries, so a commit is needed
          // only when it changes. Entries coloured A, A, B commit for the first only if A was not
          // the last sent, never for the second, and again for the third. The flag is tested too,
          // because after SendHighlightForget the remembered colour proves nothing.
          if (entry.highlight != HighlightLast || !HighlightSent) {
            SendHighlight(entry.highlight);
            t->commit();
          }
          entry.render->set();
          entry.render->draw();
        }
        ShaderSampler::restoreAll();
      }
    }
  }
  list.clear();
}

// Expects the identity matrix and the cloth vertex declaration to be set already, as
// ClothAndSoftBodies does. The shadow variant leaves out highlight and velocity.
void DrawCloths(Memc<DrawCloth>& list, Bool shadow) {
  for (Int i = 0; i < list.elms(); i++) {
    DrawCloth& d = list[i];
    if (!shadow) {
      SendHighlight(d.highlight);
      SetObjVelocity(d.vel);
      d.material->setSolid();
    } else {
      d.material->setShadow();
    }
    DisplayState::cull(d.material->cull);
    d.tech->begin();
    d.tech->commit();
    if (DrawHooks.clothDraw) DrawHooks.clothDraw(*d.cloth);
    // Gives back the reference this queued record held. While the count is above zero
    // MaterialCanDelete refuses to let the material go, so it drops only after the last use of
    // d.material.
    d.material->draw_refs--;
  }
  list.clear();
}

void DrawSoftBodies(Memc<DrawSoftBody>& list, Bool shadow) {
  for (Int i = 0; i < list.elms(); i++) {
    DrawSoftBody& d = list[i];
    // No velocity is set per record here; ClothAndSoftBodies zeroes it before the call.
    if (!shadow) SendHighlight(d.highlight);
    d.material->setSolid(); // soft bodies bind their solid material in the shadow list too
    DisplayState::cull(d.material->cull);
    d.tech->begin();
    d.tech->commit();
    if (DrawHooks.softBodyDraw) DrawHooks.softBodyDraw(*d.part, *d.instance);
    d.material->draw_refs--;
  }
  list.clear();
}

// Cloth and soft bodies draw from their own vertices at the identity.
void ClothAndSoftBodies(Memc<DrawCloth>& cloth, Memc<DrawSoftBody>& soft, Bool shadow) {
  // With both lists empty, no state is changed and there is nothing to clear.
  if (!cloth.elms() && !soft.elms()) return;
  const Matrix identity(1.0f);
  SetObjMatrixOnly(identity);
  if (!shadow) SetObjAngVelocity(Vec(0, 0, 0));
  SetMatrixCount(1);
  // Switched off for the two vertex declarations used below and on again before returning, since
  // the mesh draws that follow expect it on.
  SetVtxNrmMulAdd(false);
  DisplayState::vtxDecl(DrawHooks.clothDecl);
  DrawCloths(cloth, shadow);
  // DrawCloths leaves the velocity of its last cloth behind, which the soft bodies would otherwise
  // inherit.
  if (!shadow) SetObjVelocity(Vec(0, 0, 0));
  DisplayState::vtxDecl(DrawHooks.softBodyDecl);
  DrawSoftBodies(soft, shadow);
  SetVtxNrmMulAdd(true);
  SetMatrix(identity);
  if (!shadow) SetObjVelocity(Vec(0, 0, 0));
}
} // namespace

// Shared with the blend list, so both see the same remembered colour. Byte channels are scaled to
// 0..1: a red of 51 is sent as 0.2.
void SendHighlight(const Color& c) {
  if (HighlightSent && HighlightLast == c) return;
  HighlightSent = true;
  HighlightLast = c;
  if (ShaderParam* p = MainShader.Highlight) p->set(Vec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f));
}

// Drops the heightmap value as well as the highlight. The remembered values stay, but with the
// flags down the next send of each goes out whatever it holds. Needed whenever the shader's
// constants may have changed behind these variables.
void SendHighlightForget() {
  HighlightSent = false;
  HeightmapSent = false;
}

// --- early Z and shadows ----------------------------------------------------------------------------------------
void DrawEarlyZBegin() {
  // Without an early-Z technique no state is touched, and DrawEarlyZEnd makes the same test, so
  // the two stay paired.
  if (!Renderer.techEarlyZ) return;
  DisplayState::depth(true);
  SetMatrixCount(1);
  Renderer.techEarlyZ->begin();
}

void DrawEarlyZEnd() {
  if (Renderer.techEarlyZ) ShaderSampler::restoreAll();
}

// Depth and the matrix count are set even without a shadow technique, because DrawListsShadow sets
// neither itself.
void DrawShadowBegin() {
  DisplayState::depth(true);
  SetMatrixCount(1);
  if (Renderer.techShadow) Renderer.techShadow->begin();
}

// --- solid --------------------------------------------------------------------------------------------------------
void DrawListsSolid() {
  // 1.
  DisplayState::depth(true);
  SetMatrixCount(1);
  // 2.
  for (Int g = 0; g < SolidList.elms(); g++) {
    const DrawMaterialGroup& group = SolidList[g];
    Material&                m = *static_cast<Material*>(group.material);
    // The material's group index dies with the list emptied below. Left at 0 or more, it would
    // name a group that no longer exists and keep MaterialCanDelete refusing.
    m.draw_solid = -1;
    m.setSolid();
    DisplayState::cull(m.cull);
    for (Int c = 0; c < group.chains.elms(); c++) DrawSolidChain(group.chains[c]);
  }
  SolidList.clear();
  // DrawSolidChain sets the heightmap value and the stencil reference per instance; both return to
  // 0 so that the skinned and cloth draws do not take over the last instance's.
  SendHeightmap(0);
  DisplayState::stencilRef(0);
  // 3.
  DrawSkelGroups(SolidSkelList, [](const Material& m) { m.setSolid(); });
  // 4.
  ClothAndSoftBodies(ClothSolidList, SoftBodySolidList, false);
  // 5.
  SendHighlight(TRANSPARENT_COLOR);
  // These chains go through DrawPlainChain, which sends no highlight, hence the neutral one just
  // before the loop.
  for (Int g = 0; g < InstancedList.elms(); g++) {
    const DrawMaterialGroup& group = InstancedList[g];
    Material&                m = *static_cast<Material*>(group.material);
    m.setSolid();
    DisplayState::cull(m.cull);
    for (Int c = 0; c < group.chains.elms(); c++) DrawPlainChain(group.chains[c], DrawInstancedRecords);
  }
  InstancedList.clear();
  // This pool can go because its only chains have been drawn. DrawInstances is left alone: the
  // multi-material chains below and the ambient chains index into it.
  DrawInstancedRecords.clear();
  // 6.
  DisplayState::cull(true);
  // Set again because skeletons have been drawn since the start of the pass. Culling is fixed for
  // the whole step, as a blend of four materials has no single cull flag.
  SetMatrixCount(1);
  for (Int g = 0; g < SolidMultiList.elms(); g++) {
    const DrawMaterialGroup& group = SolidMultiList[g];
    const MaterialMulti&     multi = *static_cast<MaterialMulti*>(group.material);
    (multi.material[0] ? *multi.material[0] : MaterialDefault).setMulti(0);
    // Slot 0 falls back to the default material, while empty slots 1 to 3 are passed over. For {A,
    // null, C, null}, A is bound as 0 and C as 2.
    for (Int i = 1; i < 4; i++)
      if (multi.material[i]) multi.material[i]->setMulti(i);
    for (Int c = 0; c < group.chains.elms(); c++) DrawSolidChain(group.chains[c]);
  }
  SolidMultiList.clear();
  SendHeightmap(0);
  DisplayState::stencilRef(0);
  // 7.
  SendHighlight(TRANSPARENT_COLOR);
  ObjCalls(ObjSolidList, RM_SOLID);
}

// --- ambient --------------------------------------------------------------------------------------------------------
void DrawListsAmbient() {
  DisplayState::depth(true);
  SetMatrixCount(1);
  for (Int g = 0; g < AmbientList.elms(); g++) {
    const DrawMaterialGroup& group = AmbientList[g];
    const Material&          m = *static_cast<Material*>(group.material);
    m.setAlphaTest();
    DisplayState::cull(m.cull);
    // Reads the same records as the solid chains but uses only their matrix and part.
    for (Int c = 0; c < group.chains.elms(); c++) DrawPlainChain(group.chains[c], DrawInstances);
  }
  AmbientList.clear();
  DrawSkelGroups(AmbientSkelList, [](const Material& m) { m.setAlphaTest(); });
  ObjCalls(ObjAmbientList, RM_AMBIENT);
}

// --- shadow ---------------------------------------------------------------------------------------------------------
void DrawListsShadow() {
  // The techniques here are stored already typed and used without a null test, so whatever fills
  // the list must supply one for each entry.
  for (Int g = 0; g < ShadowList.elms(); g++) {
    const DrawShadowMaterial& group = ShadowList[g];
    group.material->setShadow();
    DisplayState::cull(group.material->cull);
    for (Int k = 0; k < group.techs.elms(); k++) {
      const DrawShadowTech& st = group.techs[k];
      st.tech->begin();
      for (Int e = 0; e < st.entries.elms(); e++) {
        SetObjMatrixOnly(st.entries[e].matrix);
        st.tech->commit();
        DrawRender(st.entries[e].part->render);
      }
      ShaderSampler::restoreAll();
    }
  }
  ShadowList.clear();
  for (Int g = 0; g < ShadowSkelList.elms(); g++) {
    const DrawShadowSkel& group = ShadowSkelList[g];
    if (DrawHooks.skelSetMatrix && group.skel) DrawHooks.skelSetMatrix(*group.skel);
    for (Int m = 0; m < group.materials.elms(); m++) {
      const DrawShadowSkelMaterial& mat = group.materials[m];
      mat.material->setShadow();
      DisplayState::cull(mat.material->cull);
      for (Int k = 0; k < mat.techs.elms(); k++) {
        const DrawShadowSkelTech& st = mat.techs[k];
        // No commit follows: the bones were set before the technique began, and nothing changes
        // between its renders.
        st.tech->begin();
        for (Int e = 0; e < st.renders.elms(); e++) {
          st.renders[e]->set();
          st.renders[e]->draw();
        }
        ShaderSampler::restoreAll();
      }
    }
  }
  ShadowSkelList.clear();
  ClothAndSoftBodies(ClothShadowList, SoftBodyShadowList, true);
}

// --- object lists ----------------------------------------------------------------------------------------------------
void DrawListsOverlay() {
  DisplayState::depth(true);
  ObjCalls(ObjOverlayList, RM_OVERLAY);
  EditCalls(EditOverlayList, RM_OVERLAY);
}
void DrawListsPalette() {
  ObjCalls(ObjPaletteList, RM_PALETTE);
  EditCalls(EditPaletteList, RM_PALETTE);
  AreaCalls(AreaPaletteList, RM_PALETTE);
}
void DrawListsPalette1() {
  ObjCalls(ObjPalette1List, RM_PALETTE1);
  EditCalls(EditPalette1List, RM_PALETTE1);
  AreaCalls(AreaPalette1List, RM_PALETTE1);
}
void DrawListsOutline() { ObjCalls(ObjOutlineList, RM_OUTLINE); }
void DrawListsBehind() { ObjCalls(ObjBehindList, RM_BEHIND); }

// --- the renderer's entries -------------------------------------------------------------------------------------------
namespace {
// Three modes share the solid lists. Drawing empties them, so a second of these modes finds only
// what was queued since the first.
void DrawListOfPass(RENDER_MODE m) {
  switch (m) {
    case RM_SIMPLE:
    case RM_SOLID:
    case RM_SOLID_M: DrawListsSolid(); break;
    case RM_AMBIENT: DrawListsAmbient(); break;
    case RM_OVERLAY: DrawListsOverlay(); break;
    case RM_OUTLINE: DrawListsOutline(); break;
    case RM_BEHIND: DrawListsBehind(); break;
    case RM_BLEND: DrawListsBlend(); break;
    case RM_SHADOW: DrawListsShadow(); break;
    case RM_PALETTE: DrawListsPalette(); break;
    case RM_PALETTE1: DrawListsPalette1(); break;
    default: break;
  }
}
// A pass that does not run this frame empties its lists.
void EmptyListOfPass(RENDER_MODE m) {
  // Only the palette passes have lists to drop here; for other modes the call does nothing.
  // Without it, entries of a skipped pass would be drawn together with those queued later.
  switch (m) {
    case RM_PALETTE:
      ObjPaletteList.clear(), EditPaletteList.clear(), AreaPaletteList.clear();
      break;
    case RM_PALETTE1:
      ObjPalette1List.clear(), EditPalette1List.clear(), AreaPalette1List.clear();
      break;
    default: break;
  }
}
} // namespace

void DrawListsHooksSet() {
  SceneHooks& h = GraphicsSceneHooks;
  h.drawList = DrawListOfPass;
  h.drawListEmpty = EmptyListOfPass;
  h.drawListsClear = DrawListsClear;
  h.drawListsReset = SendHighlightForget;
  h.earlyZEnd = DrawEarlyZEnd; // the frame itself begins the early-Z technique
  h.shadowBegin = DrawShadowBegin;
}
} // namespace MV
