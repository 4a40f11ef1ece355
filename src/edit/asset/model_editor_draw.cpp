// The model editor's view drawing (see model_editor_draw.h).
//
// Section index: helpers; vertex tests and colours; scene (the level grid, the model); the display
// ragdoll; aids by mode; view.
#include "edit/asset/model_editor_draw.h"

#include <cstring>

#include "application/mouse.h"
#include "base/text_compare.h"

#include "edit/asset/mesh_tool_windows.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/trans_panel.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/main_menu.h"
#include "graphics/camera.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/frustum.h"
#include "graphics/light_draw.h"
#include "graphics/light.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "graphics/tech_names.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/gui.h"
#include "math/edge.h"
#include "math/plane.h"
#include "math/rect.h"
#include "math/shape.h"
#include "mesh/default_shader.h"
#include "mesh/sky.h"

namespace MV::Edit {
namespace {
// --- helpers -------------------------------------------------------------------------------------
constexpr UInt QuadBit = 0x80000000u; // a face index naming a quad
// The callers read this once before their vertex loops and hand the result to Shown, so the menu
// is not looked up again for each vertex.
Bool BackFaced() { return MainMenuTicked(u"ME View/Vertex Back-faced"); }
Bool Shown(Bool back_faced, const MeshPart& p, Int v) { return back_faced || IsVertexFrontFacing(p, v); }

// The parts an aid covers: the selected one of the level, or every part.
template <typename F> void ForParts(const MeshLod& level, F f) {
  // A negative selection means every part, but an index past the end means none: with part 3
  // selected, a level of 2 parts gets no call at all instead of falling back to all of them.
  const Int sel = ME.selectedPart;
  if (sel >= 0) {
    if (sel < level.parts.elms()) f(level.parts[sel]);
    return;
  }
  for (Int i = 0; i < level.parts.elms(); i++) f(level.parts[i]);
}

// The unsigned comparison rejects -1 and too large indexes in one test. Null here means that no
// single part is selected, which ForParts treats as all parts, so the two are not interchangeable.
const MeshPart* SelectedPart(const MeshLod& level) {
  return UInt(ME.selectedPart) < UInt(level.parts.elms()) ? &level.parts[ME.selectedPart] : null;
}

// The mouse over one of the four views.
Bool MouseOverView() {
  // The views are compared by address with the object under the mouse. This works although
  // ME.custom lies over them, because its test returns null and so it never becomes that object.
  for (auto& v : ME.view)
    if (Gui.ms() == &v) return true;
  return false;
}

void BrushCircle() {
  if (MouseOverView()) DisplayDraw::circle(YELLOW, ME.vtxPickRadius, Ms.pos(), false);
}

// Dots through the batcher in as few draws as the colours allow: one flat
// batch per run of one colour, or coloured dots when nearly every dot has
// its own colour (`own_colors`). The batch is closed when the Dots go.
struct Dots {
  explicit Dots(Flt radius, Bool own_colors = false) : r(radius), own(own_colors) {}
  // Copying is disabled because the destructor ends the batch; a second copy would end the same
  // batch again.
  Dots(const Dots&) = delete;
  Dots& operator=(const Dots&) = delete;
  ~Dots() {
    // When no dot was added, for example because every vertex was filtered out, no batch was
    // started and there is nothing to end.
    if (open) VI.end();
  }
  void add(const Color& c, const Vec& p) {
    if (own) {
      VI.dot(c, p, r);
    } else {
      // The first dot has to set the colour whatever it is, since the stored colour means nothing
      // before then. Afterwards white, white, blue gives two colour settings, not three.
      if (!open || !(c == color)) VI.color(color = c);
      VI.dot(p, r);
    }
    open = true;
  }
  Flt   r;
  Bool  own, open = false;
  Color color;
};

// The lit vertex RED, the selected ones half GREEN.
void LitAndSelectedVtxs(const MeshPart& p) {
  const Vec* pos = p.base.vtx.pos();
  if (!pos) return;
  const Int  n = p.base.vtxs();
  const Bool back = BackFaced();
  // The hovered index is -1 when there is none, and the cast to unsigned makes that fail the range
  // test along with indexes beyond this part's vertexes. Back-faced vertexes are left out unless
  // the menu shows them.
  if (UInt(ME.litVtx) < UInt(n) && Shown(back, p, ME.litVtx)) pos[ME.litVtx].draw(RED, 0.007f);
  const Color half = ColorAlpha(GREEN, 0.5f);
  for (Int i = 0; i < ME.vtxSel.elms(); i++) {
    const Int v = ME.vtxSel[i];
    if (UInt(v) < UInt(n) && Shown(back, p, v)) pos[v].draw(half, 0.007f);
  }
}

// --- scene ---------------------------------------------------------------------------------------
// Technique choices without the skinning bits outside the Animation mode
// (the views show the bind pose there) and without texture coordinates
// while textures are off.
UInt FilterFlags(UInt flags) {
  // Dropping the skinning bits makes the default shader choice pick a technique for unskinned
  // geometry. The bits also go in the Animation mode when the skeleton has no bones, as there is
  // nothing to pose with.
  if (ME.mode() != ModelEditor::ANIMATION || !ME.cskel.bones()) flags &= ~UInt(VTX_MATRIX | VTX_BLEND);
  if (!MainMenuTicked(u"ME View/Textures")) flags &= ~UInt(VTX_TEX0);
  return flags;
}
ShaderTech* FilteredShader(RENDER_MODE mode, Material* m[4], UInt flags, Int lod, Bool tess) {
  return GetDefaultShader(mode, m, FilterFlags(flags), lod, tess);
}
ForwardTechSet* FilteredForward(Material* m[4], UInt flags, Int lod, Bool tess) {
  return GetDefaultShaderForward(m, FilterFlags(flags), lod, tess);
}
// The level and tessellation arguments are there only to match the callback's signature; the blend
// light choice takes neither.
BlendLightTechSet* FilteredBlendLight(Material* m[4], UInt flags, Int, Bool) {
  return GetDefaultShaderBlendLight(m, FilterFlags(flags));
}

// The techniques are stored in the meshes by setShader, so the filtering callbacks are needed only
// during these calls. It runs for every view drawn because the filters depend on the current mode
// and on menu ticks, which can change between frames.
void SetViewShaders() {
  const ShaderFunc           s = D.shaderFunc();
  const ShaderForwardFunc    f = D.shaderForwardFunc();
  const ShaderBlendLightFunc b = D.shaderBlendLightFunc();
  D.setShaderFunc(FilteredShader).setShaderForwardFunc(FilteredForward).setShaderBlendLightFunc(FilteredBlendLight);
  ME.mesh.setShader();
  ME.backgroundMesh.setShader();
  if (MEHooks.simplifyPreview)
    if (MeshLod* preview = MEHooks.simplifyPreview()) preview->setShader(0);
  // The display's own callbacks go back in place at once; otherwise any mesh set up later
  // elsewhere would get the editor's filtered techniques.
  D.setShaderFunc(s).setShaderForwardFunc(f).setShaderBlendLightFunc(b);
}

// A part skinned by the animated skeleton, or rigidly with its root matrix
// when the part is a heightmap part (tex_scale set).
void DrawPart(const MeshPart& p) {
  if (p.flag & MSHP_HIDDEN) return;
  if (p.tex_scale == 0) p.draw(ME.cskel);
  else p.draw(ME.cskel.matrix(), Vec(0, 0, 0), Vec(0, 0, 0));
}

// The skin paint mode's pass: skinned parts in the simple shader's
// bone-highlight technique with the selected bone lit, the others plain.
void DrawHighlighted(const MeshPart& p, ShaderTech* skinned) {
  if (p.flag & MSHP_HIDDEN) return;
  const UInt flags = p.render.vtx_flag;
  // Only parts with bone indexes or weights can show a bone highlight. Another part gets the plain
  // simple technique for its own vertex flags, and a part for which no technique is found is
  // skipped.
  ShaderTech* tech = (flags & (VTX_MATRIX | VTX_BLEND)) ? skinned : GetDefaultShader(RM_SIMPLE, null, flags, 0, false);
  if (!tech) return;
  const Material* m = p.material(0);
  // A part without a material is drawn with culling on.
  DisplayState::cull(m ? m->cull : true);
  tech->begin();
  p.render.set();
  p.render.drawBoneHighlight(ME.selectedBone);
}

void PaintModeScene() {
  // DrawHighlighted draws the render data directly and passes no matrix, so the skeleton's
  // matrices and the depth test must be set before the first part.
  ME.cskel.setMatrix();
  DisplayState::depth(true);
  ShaderTech* skinned = Shaders.require(u"Simple")->getTech(TechNameSimple(1, 1, 0, 1, 0, 0, 4, 1, 0));
  ForParts(ME.mesh, [&](const MeshPart& p) { DrawHighlighted(p, skinned); });
  if (MainMenuTicked(u"ME View/Background Mesh/Draw"))
    for (Int i = 0; i < ME.backgroundMesh.parts.elms(); i++) DrawHighlighted(ME.backgroundMesh.parts[i], skinned);
}

void DirLight() {
  if (ME.dirLight != 1 && ME.dirLight != 2) return;
  const Matrix& c = CamMatrix;
  // The light follows the camera: mode 1 shines straight along the view, mode 2 from the upper
  // left towards the lower right and away. The three unit axes add up to a length of about 1.73,
  // hence the normalize.
  Vec dir = ME.dirLight == 1 ? c.z : c.x + c.z - c.y;
  // The colour is what the ambient light leaves of full white: at an ambient of 0.3 the light is
  // 0.7 per channel, so together they reach 1, and at full ambient it adds nothing.
  if (dir.normalize()) LightDir(dir, Vec(1, 1, 1) - D.ambientColor(), 0, 0, 0.5f).add(false, null);
}

// The level window's preview: copies of the mesh on a grid of columns x
// rows going back from the origin, centred across, each one at the selected
// level (or the level its place chooses), drawn only when in view.
Bool LodGridScene() {
  // False tells RenderScene to go on with the ordinary scene; true means that the grid has taken
  // its place, even if each copy was out of view.
  if (ME.mode() != ModelEditor::MESH || ME.meshTool() != ModelEditor::MESH_TOOL_LOD || !MEHooks.lodView) return false;
  const ModelEditor::LodView view = MEHooks.lodView();
  Mesh&     mesh = ME.mesh;
  const Int shown = Mid(ME.selectedLod, 0, mesh.lods() - 1);
  const Flt w = mesh.box.w(), d = mesh.box.d();
  // Rows count down from 0, so they extend along negative z. For a 3 x 2 grid of a mesh 2 wide and
  // 4 deep, x is -2, 0 and 2, and z is 0 and -4.
  for (Int r = 0; r > -view.grid.y; r--)
    for (Int i = 0; i < view.grid.x; i++) {
      Matrix m(1.0f);
      // The level stores its distance squared, hence the root: a dist2 of 25 puts the copy 5 units
      // in front of the camera. Only a single copy can be placed this way, as a larger grid needs
      // its own spacing.
      if (view.atDistance && view.grid == VecI2(1, 1))
        m.pos = CamMatrix.pos + CamMatrix.z * Sqrt(mesh.lod(shown).dist2);
      else m.pos.set((i - (view.grid.x - 1) * 0.5f) * w, 0, r * d);
      if (!Frustum(mesh.box, m)) continue;
      // The level is chosen from this copy's matrix, so copies farther back can show a different
      // level in the same frame.
      const Int      l = view.renderAll ? mesh.getDrawLodI(m) : shown;
      const MeshLod& level = mesh.lod(l);
      if (view.colorize) SetHighlight(ColorBrightness(ColorI(l), 0.2f));
      // The range is tested against this copy's level, because levels may have different numbers
      // of parts. A level without the selected part is drawn whole.
      if (UInt(ME.selectedPart) < UInt(level.parts.elms())) level.parts[ME.selectedPart].draw(m, Vec(0, 0, 0), Vec(0, 0, 0));
      else level.draw(m, Vec(0, 0, 0), Vec(0, 0, 0));
    }
  // The highlight is a global setting, so it is cleared after the last copy to keep the tint off
  // whatever is drawn next.
  SetHighlight(TRANSPARENT);
  return true;
}

// The renderer calls this once for each of its passes. Most objects are only submitted in the
// prepare pass, and the early returns keep them from being submitted again in the others;
// particles and the paint mode's model are the exceptions.
void RenderScene() {
  const Bool prepare = Renderer() == RM_PREPARE;
  if (ME.mode() == ModelEditor::DESTRUCTIBLE && MEHooks.destructScene) {
    if (prepare) {
      MEHooks.destructScene();
      DirLight();
    }
    return;
  }
  if (ME.mode() == ModelEditor::PARTICLE) {
    // The mesh is submitted once, in the prepare pass, while the particles get their draw call in
    // every pass.
    if (prepare) ME.mesh.draw(MatrixIdentity, Vec(0, 0, 0), Vec(0, 0, 0));
    ME.particles.draw();
    return;
  }
  const Bool paint = IsVertexPaintMode();
  // Paint mode draws its model directly in the solid pass and gives the prepare pass nothing but
  // the light. This test must come before the prepare-only return below, or the model would never
  // be drawn.
  if (paint && Renderer() == RM_SOLID) return PaintModeScene();
  if (!prepare) return;
  if (paint) return DirLight();
  if (LodGridScene()) return DirLight();
  const Bool panel = TransPanelWin.visible();
  // A non-null preview replaces all the parts of the mesh: the loop over the mesh's own parts then
  // ends before its first step.
  const MeshLod* preview = MEHooks.simplifyPreview ? MEHooks.simplifyPreview() : null;
  if (preview)
    for (Int i = 0; i < preview->parts.elms(); i++) DrawPart(preview->parts[i]);
  const MeshLod& level = ME.mesh;
  for (Int i = 0; i < level.parts.elms() && !preview; i++) {
    const MeshPart& p = level.parts[i];
    if (ME.selectedPart < 0 || i == ME.selectedPart) DrawPart(p);
    else if (panel) {
      // The panel previews on the selected part only: the others stay put.
      if (!(p.flag & MSHP_HIDDEN)) p.draw(MatrixIdentity, Vec(0, 0, 0), Vec(0, 0, 0));
    }
  }
  if (MainMenuTicked(u"ME View/Background Mesh/Draw")) {
    const MeshLod& bg = ME.backgroundMesh;
    // While the panel is open the background is drawn with the identity matrix instead of the
    // skeleton's, so it stays in place as a reference.
    for (Int i = 0; i < bg.parts.elms(); i++)
      if (panel) bg.parts[i].draw(MatrixIdentity, Vec(0, 0, 0), Vec(0, 0, 0));
      else DrawPart(bg.parts[i]);
  }
  if (ME.mode() == ModelEditor::SKELETON || ME.mode() == ModelEditor::ANIMATION)
    for (Int m = 0; m < ME.slotMeshes.elms(); m++) {
      const ModelEditor::SlotMesh& s = ME.slotMeshes[m];
      if (!s.mesh) continue;
      // Slots are matched by name, so a mesh stays attached when the slot order changes. The
      // search does not stop at a match: slots sharing the name each get a copy. The loop is
      // limited by both point lists, since the name comes from one and the posed matrix from the
      // other.
      for (Int i = 0; i < ME.skel.points.elms() && i < ME.cskel.points(); i++)
        if (Equal(Str(ME.skel.points[i].name), s.slot))
          s.mesh->draw(Matrix(s.matrix) * Matrix(ME.cskel.point(i)), Vec(0, 0, 0), Vec(0, 0, 0));
    }
  DirLight();
}

// --- the display ragdoll -------------------------------------------------------------------------
// The bones and scale the display ragdoll was made from: an edit since
// (undo, a load, the Animation mode's tools) leaves actors of bones that
// are gone or changed, so the ragdoll is drawn only while they match.
Memc<SkelBone> RagdollBones;
Flt            RagdollScale = 0;

Bool RagdollCurrent() {
  const Ragdoll& r = ME.ragdoll;
  const Mems<SkelBone>& bones = ME.skel.bones;
  // The cheap tests come first: existence, the same skeleton object, scale and bone count. Equal
  // counts are also what allows the loop below to index both lists together.
  if (!r.is() || r.skel != ME.cskel.skeleton() || RagdollScale != ME.cskel.scale() ||
      RagdollBones.elms() != bones.elms())
    return false;
  for (Int i = 0; i < bones.elms(); i++)
    if (std::memcmp(&RagdollBones[i], &bones[i], sizeof(SkelBone))) return false;
  return true;
}

// Rebuilt when stale, posed by the animated skeleton.
void ShownRagdoll() {
  if (!MainMenuTicked(u"ME View/skeleton ragdoll")) return;
  if (!RagdollCurrent()) MakeDisplayRagdoll();
  // Creation can leave the ragdoll without bones, and then there is nothing to pose or draw.
  if (!ME.ragdoll.bones()) return;
  // The pose is copied on every draw, so the ragdoll follows the animation without being rebuilt.
  ME.ragdoll.fromSkel(ME.cskel, Vec(0, 0, 0), true);
  ME.ragdoll.draw(Color(255, 255, 255, 128));
}

// --- aids by mode --------------------------------------------------------------------------------
void Ground() {
  Box box = ME.mesh.box;
  Box phys;
  // The ground's height comes from the physical body when there is one, while its centre stays
  // with the mesh; with no mesh parts the body's box serves for both. A mesh without a body uses
  // its own box.
  const Bool has_phys = ME.phys.getBox(phys);
  if (has_phys) {
    if (!ME.mesh.parts.elms()) box = phys;
    else box.min.y = phys.min.y;
  } else if (!ME.mesh.parts.elms() && ME.skel.bones.elms()) {
    // With only a skeleton, the lowest bone tip sets the height: tips at 0.9, 0.1 and -0.02 put
    // the ground at -0.02. Bone starts are not considered.
    Flt bottom = ME.skel.bones[0].to().y;
    for (Int i = 1; i < ME.skel.bones.elms(); i++) bottom = Min(bottom, ME.skel.bones[i].to().y);
    box.min.y = bottom;
  }
  const Vec c = box.center();
  Plane(Vec(c.x, box.min.y, c.z), Vec(0, 1, 0)).drawLocal(GREEN, 2, false, -1);
}

void Boxes() {
  const MeshLod& level = ME.curLod();
  Box box = ME.mesh.box;
  if (const MeshPart* p = SelectedPart(level)) p->getBox(box);
  box.draw(WHITE);
  if (TransPanelWin.visible()) {
    // The yellow box is the same box seen through the panel's current matrix, so both can be
    // compared before it is applied. The identity must be restored afterwards because the aids
    // drawn later give their points in model space.
    SetMatrix(TransPanelWin.current);
    box.draw(YELLOW);
    SetMatrix(MatrixIdentity);
  }
}

void Normals() {
  ForParts(ME.curLod(), [](const MeshPart& p) {
    const Vec* pos = p.base.vtx.pos();
    if (!pos) return;
    // The entries pair with the colours below: normals cyan, tangents green, binormals purple. A
    // stream the part does not have is null and is skipped.
    const Vec* lines[3] = {p.base.vtx.nrm(), p.base.vtx.tan(), p.base.vtx.bin()};
    const Color colors[3] = {CYAN, GREEN, PURPLE};
    for (Int k = 0; k < 3; k++)
      if (const Vec* l = lines[k])
        for (Int v = 0; v < p.base.vtxs(); v++) Edge(pos[v], pos[v] + l[v] * 0.01f).draw(colors[k]);
  });
}

void SkinWeights() {
  // A hovered bone takes precedence over the selected one, so its weights can be inspected without
  // changing the selection.
  const Int b = ME.litBone >= 0 ? ME.litBone : ME.selectedBone;
  const Bool back = BackFaced();
  ForParts(ME.mesh, [&](const MeshPart& p) {
    const Vec* pos = p.base.vtx.pos();
    if (!pos) return;
    const VecB4* m = p.base.vtx.matrix();
    const Flt*   w = p.base.vtx.blend();
    Dots         dots(0.005f);
    // Parts without bone indexes or weights show white dots. Colours come in runs here, as
    // neighbouring vertexes often weigh the same, so the flat batches are used.
    for (Int v = 0; v < p.base.vtxs(); v++)
      if (Shown(back, p, v)) dots.add(m && w ? SkinWeightColor(m[v], w[v], b) : WHITE, pos[v]);
  });
}

void Vertexes() {
  // Cloth editing shows the dots even with the menu entry off, since the vertexes are what it
  // works on.
  const Bool cloth = ME.mode() == ModelEditor::MESH && ME.meshTool() == ModelEditor::MESH_TOOL_CLOTH;
  if (!MainMenuTicked(u"ME View/Vertex") && !cloth) return;
  if (ME.mode() == ModelEditor::SKELETON) return SkinWeights();
  // The dots use the stored, unposed positions, which would not lie on the mesh while the
  // animation moves it.
  if (ME.mode() == ModelEditor::ANIMATION) return;
  const Bool fur = MEHooks.toolVisible[ModelEditor::TOOL_FUR_LENGTH] && MEHooks.toolVisible[ModelEditor::TOOL_FUR_LENGTH]();
  const Bool back = BackFaced();
  ForParts(ME.mesh, [&](const MeshPart& p) {
    const Vec* pos = p.base.vtx.pos();
    if (!pos) return;
    const Flt*  size = fur ? p.base.vtx.size() : null;
    const Byte* flag = cloth ? p.base.vtx.flag() : null;
    // Sizes vary from vertex to vertex, so each dot carries its own colour then; otherwise there
    // are at most two colours and runs are cheaper.
    Dots        dots(0.007f, size != null);
    for (Int v = 0; v < p.base.vtxs(); v++) {
      if (!Shown(back, p, v)) continue;
      Color c = WHITE;
      // The size fades from blue at 0 to magenta at 1; at 0.5 the red channel is about half. The
      // cloth flag's blue, tested next, overrides it.
      if (size) c = Lerp(Color(0, 0, 255, 64), Color(255, 0, 255, 64), size[v]);
      if (flag && (flag[v] & 1)) c = BLUE;
      dots.add(c, pos[v]);
    }
  });
}

// The rectangle selection being dragged, in the view it is dragged in.
void SelectionRect(const Viewport* view) {
  Vec2 start;
  // The start corner is projected again from its point in space, so it follows the camera if that
  // moves during the drag. No rectangle is drawn when the point cannot be projected.
  if (ME.rectActive && view && Gui.ms() == view && PosToScreen(ME.rectStartPos, start))
    DisplayDraw::rectL(CYAN, Rect().from(start, Ms.pos()));
}

void MeshAids(const Viewport* view) {
  const MeshLod& level = ME.curLod();
  const MeshPart* part = SelectedPart(level);
  switch (ME.meshTool()) {
    case ModelEditor::MESH_TOOL_NONE:
      if (part) {
        // The face and vertex selections are indexes into one part, so without a selected part
        // they have no meaning and are not drawn.
        const Color half = ColorAlpha(GREEN, 0.5f);
        for (Int i = 0; i < ME.faceSel.elms(); i++) DrawFace(ME.faceSel[i], *part, half);
        DrawFace(ME.litFace, *part, ColorAlpha(RED, 0.5f));
        LitAndSelectedVtxs(*part);
      }
      SelectionRect(view);
      break;
    case ModelEditor::MESH_TOOL_FUR_LENGTH: BrushCircle(); break;
    case ModelEditor::MESH_TOOL_TEX_MAP: TexMapWin.drawShape(); break;
    case ModelEditor::MESH_TOOL_CLOTH:
      // The dots themselves come from Vertexes, which runs earlier; this adds the hovered and
      // selected vertexes over them.
      if (part) LitAndSelectedVtxs(*part);
      break;
    case ModelEditor::MESH_TOOL_LEAF_MANUAL:
      ForParts(ME.mesh, [](const MeshPart& p) {
        if (const Vec* h = p.base.vtx.hlp()) {
          Dots dots(0.007f);
          for (Int v = 0; v < p.base.vtxs(); v++) dots.add(RED, h[v]);
        }
      });
      break;
    default: break;
  }
}

void SkeletonAids() {
  // While painting, only the brush is shown, so that bones and slots do not cover the surface; the
  // weight dots still come from Vertexes if its menu entry is ticked.
  if (IsVertexPaintMode()) return BrushCircle();
  const Skeleton& s = ME.skel;
  if (MainMenuTicked(u"ME View/skeleton points"))
    for (Int i = 0; i < s.points.elms(); i++)
      s.points[i].orientP().draw(i == ME.selectedSlot ? RED : i == ME.litSlot ? YELLOW : Color(0, 255, 128, 160));
  if (MainMenuTicked(u"ME View/skeleton bones"))
    for (Int i = 0; i < s.bones.elms(); i++)
      s.bones[i].draw(i == ME.selectedBone ? RED
                      : i == ME.litBone    ? YELLOW
                      : (s.bones[i].flag & BONE_RAGDOLL) ? Color(255, 0, 255, 160)
                                                         : Color(0, 255, 255, 160));
  ShownRagdoll();
  if (UInt(ME.selectedSlot) < UInt(s.points.elms())) (s.points[ME.selectedSlot].pos + ME.target).draw(RED, 0.01f);
  if (UInt(ME.litBone) < UInt(s.bones.elms())) {
    const SkelBone& lit = s.bones[ME.litBone];
    // The hovered bone's relations are drawn as lines: green from its tip to the start of each
    // child, blue from its parent's tip to its own start.
    for (Int i = 0; i < s.bones.elms(); i++)
      if (s.bones[i].parent == ME.litBone) Edge(lit.to(), s.bones[i].pos).draw(GREEN);
    // A bone without a parent stores 255, which fails this test for a skeleton of up to 255 bones,
    // so no line is drawn.
    if (lit.parent < s.bones.elms()) Edge(s.bones[lit.parent].to(), lit.pos).draw(BLUE);
  }
}

// Whether the bone has keys of the kind the key tabs edit.
Bool HasKeysOfMode(const SkelBone& bone) {
  // The animation keeps its own bone list, so the bone is looked up by name and not by its
  // skeleton index. A bone the animation does not hold has no keys.
  const Int t = ME.anim.findBoneI(bone.name);
  if (t < 0) return false;
  const AnimKeys& k = ME.anim.bones[t];
  switch (ME.animKeyMode) {
    case 0: return k.orns.elms() > 0;
    case 1: return k.rots.elms() > 0;
    case 2: return k.poss.elms() > 0;
    case 3: return k.scales.elms() > 0;
    default: return false;
  }
}

// The skeleton as the animation poses it.
void AnimationAids() {
  const Skeleton&  s = ME.skel;
  const CSkeleton& c = ME.cskel;
  if (MainMenuTicked(u"ME View/skeleton points"))
    for (Int i = 0; i < c.points(); i++)
      c.point(i).draw(i == ME.selectedSlot ? RED : i == ME.litSlot ? YELLOW : Color(0, 255, 128, 119));
  ShownRagdoll();
  if (!MainMenuTicked(u"ME View/skeleton bones")) return;
  // The bones are read from both skeletons by the same index, so the shorter list sets the limit.
  const Int bones = Min(s.bones.elms(), c.bones());
  for (Int i = 0; i < bones; i++) {
    const Matrix& m = c.bone(i).matrix();
    // The transform is applied to a copy; the skeleton's own bone keeps its rest position.
    SkelBone b = s.bones[i];
    b.transform(m);
    b.draw(i == ME.selectedBone ? RED
           : i == ME.litBone    ? YELLOW
           : HasKeysOfMode(s.bones[i]) ? Color(255, 0, 255, 160)
                                       : Color(0, 255, 255, 119));
    // The axes are shown for all bones only while none is selected, and shortened to 0.4 of their
    // length to keep the view readable.
    if (ME.selectedBone < 0) {
      Matrix axes = m;
      axes.x *= 0.4f, axes.y *= 0.4f, axes.z *= 0.4f;
      axes.draw(RED, GREEN, BLUE);
    }
    // For a bone without a parent, a faint line joins its rest start to its posed start, showing
    // how far the animation moves the root.
    if (s.bones[i].parent == 255) Edge(s.bones[i].pos, s.bones[i].pos * m).draw(Color(255, 0, 0, 96));
  }
  // The manipulation handle: the target offset from the posed start (the
  // posed tip), or the posed start itself for position keys, whose target
  // is the bone's own offset.
  if (UInt(ME.selectedBone) < UInt(bones)) {
    const Vec start = s.bones[ME.selectedBone].pos * c.bone(ME.selectedBone).matrix();
    (ME.animKeyMode == 2 ? start : start + ME.target).draw(RED, 0.01f);
  }
}

void PhysicsAids() {
  const Mems<PhysPart>& parts = ME.phys.parts;
  // The hovered and selected parts are held back and drawn after the others; a part that is both
  // is drawn in yellow and then in red.
  for (Int i = 0; i < parts.elms(); i++)
    if (i != ME.selectedPhysPart && i != ME.litPhysPart) parts[i].draw(CYAN);
  if (UInt(ME.litPhysPart) < UInt(parts.elms())) parts[ME.litPhysPart].draw(YELLOW);
  if (UInt(ME.selectedPhysPart) < UInt(parts.elms())) parts[ME.selectedPhysPart].draw(RED);
}
} // namespace

// --- vertex tests and colours --------------------------------------------------------------------
Bool IsVertexFrontFacing(const MeshPart& part, Int vtx) {
  const Vec* nrm = part.base.vtx.nrm();
  const Vec* pos = part.base.vtx.pos();
  // A vertex that cannot be tested counts as front-facing, so parts without normals still show
  // their dots.
  if (!nrm || !pos || UInt(vtx) >= UInt(part.base.vtxs())) return true;
  // In the modes past FOV_XY one view direction serves for all vertexes, as in a parallel
  // projection. Otherwise the direction runs from the vertex to the camera: with the camera at z
  // -5, a vertex at the origin with normal (0, 0, -1) gives 5 and faces it.
  if (CurrentViewport.fov_mode > FOV_XY) return Dot(CamMatrix.z, nrm[vtx]) <= 0;
  return Dot(CamMatrix.pos - pos[vtx], nrm[vtx]) >= 0;
}

Bool IsVertexPaintMode() {
  return ME.mode() == ModelEditor::SKELETON && ME.cskel.bones() && MainMenuTicked(u"Skeleton/Vertex Paint Mode");
}

void DrawFace(Int face, const MeshPart& part, const Color& color) {
  // This has to come first: -1 has all bits set, so it would pass the quad test below.
  if (face == -1) return;
  const Vec* pos = part.base.vtx.pos();
  if (!pos) return;
  const Int n = part.base.vtxs();
  if (UInt(face) & QuadBit) {
    // Clearing the top bit leaves the quad's index: 0x80000003 is quad 3. Values without the bit
    // index the triangles directly.
    const Int q = Int(UInt(face) & ~QuadBit);
    const VecI4* ind = part.base.quad.ind();
    if (!ind || q >= part.base.quads()) return;
    const VecI4& i = ind[q];
    // Each corner is checked against the vertex count, and a face with one bad index is skipped
    // whole.
    if (UInt(i.x) < UInt(n) && UInt(i.y) < UInt(n) && UInt(i.z) < UInt(n) && UInt(i.w) < UInt(n))
      DisplayDraw::quad(color, pos[i.x], pos[i.y], pos[i.z], pos[i.w]);
    return;
  }
  const VecI* ind = part.base.tri.ind();
  if (!ind || face >= part.base.tris()) return;
  const VecI& i = ind[face];
  if (UInt(i.x) < UInt(n) && UInt(i.y) < UInt(n) && UInt(i.z) < UInt(n))
    DisplayDraw::tri(color, pos[i.x], pos[i.y], pos[i.z]);
}

Color SkinWeightColor(const VecB4& bones, Flt blend, Int b) {
  // The stored indexes are one above the bone's, and the second influence gets the rest of the
  // weight. With bones 3 and 5 and blend 0.75, bone 2 weighs 0.75 and gives red 191, blue 64; bone
  // 4 weighs 0.25 and gives red 64, blue 191. A weight that rounds to 0 is green.
  const Flt w = (bones.x == b + 1 ? blend : 0) + (bones.y == b + 1 ? 1 - blend : 0);
  const Int c = Round(w * 255);
  return c > 0 ? Color(Byte(Min(c, 255)), 0, Byte(255 - Min(c, 255)), 255) : GREEN;
}

void MakeDisplayRagdoll() {
  ME.ragdoll.createTry(ME.cskel, 1.0f, true);
  const Mems<SkelBone>& bones = ME.skel.bones;
  // The bones and scale are recorded right after creation, because RagdollCurrent compares against
  // them; a ragdoll made elsewhere without this record would be judged by old values.
  RagdollBones.clear();
  for (Int i = 0; i < bones.elms(); i++) RagdollBones.New() = bones[i];
  RagdollScale = ME.cskel.scale();
}

// --- view ----------------------------------------------------------------------------------------
void DrawModelEditorAids(const Viewport* view) {
  // The scene may leave another object's matrix set, and the aids draw in model space.
  SetMatrix(MatrixIdentity);
  // 4. - 7.
  if (MainMenuTicked(u"ME View/ground")) Ground();
  if (MainMenuTicked(u"ME View/identity matrix")) MatrixIdentity.draw(RED, GREEN, BLUE, true);
  if (MainMenuTicked(u"ME View/box")) Boxes();
  if (MainMenuTicked(u"ME View/Vertex Normals")) Normals();
  // 9.
  Vertexes();
  // 10.
  switch (ME.mode()) {
    case ModelEditor::MESH: MeshAids(view); break;
    case ModelEditor::SKELETON: SkeletonAids(); break;
    case ModelEditor::ANIMATION: AnimationAids(); break;
    case ModelEditor::PHYSICS: PhysicsAids(); break;
    case ModelEditor::PARTICLE:
      if (MainMenuTicked(u"Particle/Draw Shape") && ME.particles.source_type == PARTICLE_SRC_SHAPE) ME.particles.shape.draw(WHITE);
      break;
    case ModelEditor::DESTRUCTIBLE: Call(MEHooks.destructOverlay); break;
    default: break;
  }
}

// The order matters: the camera comes first because the light, the grid and the facing tests read
// it, the shaders must be chosen before the scene is rendered, and the aids go over the finished
// picture. The global render settings changed here are saved and put back for the other views and
// the rest of the editor.
void DrawModelEditorView(Viewport& view) {
  // 1.
  static_cast<Viewport4::View&>(view).setViewportCamera();
  if (MainMenuTicked(u"ME View/sky")) Sky.atmospheric();
  else Sky.clear();
  Renderer.clearColor[0] = Renderer.clearColor[1] = Renderer.clearColor[2] = 0;
  const RENDER_TYPE type = Renderer.type();
  const Bool paint = IsVertexPaintMode();
  // The simple renderer suits PaintModeScene, which draws with the Simple shader in the solid
  // pass; the previous type returns only after the aids.
  if (paint) Renderer.type(RT_SIMPLE);
  // 2.
  const Flt original = D.bloomOriginal(), scale = D.bloomScale(), contrast = D.bloomContrast(), cut = D.bloomCut();
  if (MainMenuTicked(u"ME View/bloom")) D.bloomOriginal(1).bloomScale(0.3f).bloomContrast(1).bloomCut(0.3f);
  else D.bloomOriginal(1).bloomScale(0).bloomContrast(1);
  // 3.
  SetViewShaders();
  const Bool wire = Renderer.wire;
  // Wireframe applies to the scene alone and is restored before the aids, which are drawn
  // normally.
  Renderer.wire = MainMenuTicked(u"ME View/wireframe");
  Renderer(RenderScene);
  Renderer.wire = wire;
  // Some renderer setups need their depth rebuilt before debug drawing, so that the aids can be
  // tested against the model's surface.
  if (Renderer.rebuildDepthNeededForDebugDrawing()) Renderer.rebuildDepth();
  DrawModelEditorAids(&view);
  D.bloomOriginal(original).bloomScale(scale).bloomContrast(contrast).bloomCut(cut);
  if (paint) Renderer.type(type);
}

void SetModelEditorViewShaders() { SetViewShaders(); }

void RenderModelEditorScene() { RenderScene(); }

void InstallModelEditorDraw() { MEHooks.drawView = DrawModelEditorView; }
} // namespace MV::Edit
