// The model editor's information overlay (see model_editor_info.h).
//
// Section index: helpers; mesh mode; skeleton mode; build; drawing.
#include "edit/asset/model_editor_info.h"

#include "edit/asset/model_editor.h"
#include "edit/asset/trans_panel.h"
#include "edit/shell/main_menu.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "math/shape.h"
#include "mesh/material.h"

namespace MV::Edit {
namespace {
// --- helpers -------------------------------------------------------------------------------------

// Adds a word: a space first unless the text is empty or ends a line.
Str& Word(Str& s, CChar* w) { return s.space() += w; }

// Gives an empty string both for a null material and for one the registry has no name for, so
// PartLines can always put the result between quotes.
Str MaterialName(const MaterialPtr& m) {
  CChar* n = m ? _Materials.name(m()) : null;
  return n ? Str(n) : Str();
}

// Appends four lines and clears nothing, so MeshInfo can add the mesh's box after the part lines
// and the preview's box to a list of its own. A box from -1 to 3 on an axis shows center 1 and
// size 4 there.
void BoxLines(Memc<Str>& out, const Box& b) {
  out.New() = (S + "min     (" + b.min + ")");
  out.New() = (S + "max    (" + b.max + ")");
  out.New() = (S + "center (" + b.center() + ")");
  out.New() = (S + "size    (" + (b.max - b.min) + ")");
}

// --- mesh mode -----------------------------------------------------------------------------------
// A part's own triangles and quads; the render's triangles only when it
// has no editable faces (MeshPart::tris falls back to those even beside
// editable quads, which would count a quad twice).
VecI PartCounts(const MeshPart& p) {
  // The counts travel as one vector in the order CountStatus prints them: x vertexes, y triangles,
  // z quads. The fallback has no quads, so z is 0 there.
  if (p.base.is()) return VecI(p.base.vtxs(), p.base.tris(), p.base.quads());
  return VecI(p.vtxs(), p.tris(), 0);
}
Str CountStatus(const VecI& c) { return S + c.x + " vtxs, " + c.y + " tris, " + c.z + " quads"; }

// The order of the pushes is the order on screen. The Vtx and Face lines are added even when no
// word follows them; the Flag line is left out when no flag is set.
void PartLines(const ModelEditor& me, const MeshPart& part, Memc<Str>& lines) {
  lines.New() = (S + "Name: \"" + part.name + "\"");
  // Slot 0 is printed even when empty, slots 1 to 3 only when set. With slots 0 and 2 filled the
  // line shows two names, so a name's place in the line does not tell its slot.
  Str mtrl = S + "Material: \"" + MaterialName(part.material(0)) + "\"";
  for (Int i = 1; i < 4; i++)
    if (part.material(i)) mtrl += S + ", \"" + MaterialName(part.material(i)) + "\"";
  lines.New() = (mtrl);
  if (part.flag) {
    Str f = u"Flag:";
    if (part.flag & MSHP_NO_PHYS_BODY) Word(f, u"NoPhysBody");
    if (part.flag & MSHP_OWN_PHYS_BODY) Word(f, u"Floor");
    if (part.flag & MSHP_HIDDEN) Word(f, u"Hidden");
    lines.New() = (f);
  }
  const UInt flag = part.base.flag();
  // Static, because the texts are built again each frame. The row order is the word order in the
  // line, and a further component needs only a row here.
  static const std::pair<UInt, CChar*> vtx_words[] = {
      {VTX_POS, u"Pos"},       {VTX_NRM, u"Nrm"},           {VTX_TAN, u"Tan"},     {VTX_BIN, u"Bin"},
      {VTX_HLP, u"Hlp"},       {VTX_TEX0, u"Tex"},          {VTX_TEX1, u"Tex1"},   {VTX_TEX2, u"Tex2"},
      {VTX_MATERIAL, u"Material"}, {VTX_COLOR, u"Color"},   {VTX_MATRIX, u"Matrix"}, {VTX_BLEND, u"Blend"},
      {VTX_SIZE, u"Size"},     {VTX_FLAG, u"Flag"},         {VTX_DUP, u"Dup"}};
  Str vtx = u"Vtx:";
  for (const auto& w : vtx_words)
    if (flag & w.first) Word(vtx, w.second);
  // The count comes from the editor's selection, not from the part; PartLines runs only for the
  // selected part.
  if (me.vtxSel.elms()) vtx += S + ", selected " + me.vtxSel.elms();
  lines.New() = (vtx);
  Str face = u"Face:";
  // Triangles and quads carry separate bits, so each test takes both: a part made only of quads
  // still gets the word.
  if (flag & (TRI_IND | QUAD_IND)) Word(face, u"Ind");
  if (flag & (TRI_NRM | QUAD_NRM)) Word(face, u"Nrm");
  if (flag & (TRI_ADJ_FACE | QUAD_ADJ_FACE)) Word(face, u"AdjFace");
  if (me.faceSel.elms()) face += S + ", selected " + me.faceSel.elms();
  lines.New() = (face);
}

// The status has three sources, tried in order: the selected level while the LOD tool is active,
// then the selected part, then the whole mesh. The part lines go with the second source only, so
// they disappear while a level is shown.
void MeshInfo(const ModelEditor& me, ModelEditorInfo& info) {
  const Mesh& mesh = me.mesh;
  const MeshLod& level = me.curLod();
  // The unsigned compare covers both ends at once: -1 turns into the largest UInt and fails like
  // an index past the last part, leaving part null.
  const MeshPart* part = UInt(me.selectedPart) < UInt(level.parts.elms()) ? &level.parts[me.selectedPart] : null;
  if (me.meshTool() == ModelEditor::MESH_TOOL_LOD && me.selectedLod >= 0 && me.selectedLod < mesh.lods()) {
    const MeshLod& l = mesh.lod(me.selectedLod);
    // Levels are shown from 1, so index 0 of 4 reads "1/4 lod". The cast drops the fraction: a
    // ratio of 0.256 shows as 25%.
    info.status = S + (me.selectedLod + 1) + "/" + mesh.lods() + " lod, " + l.vtxs() + "/" + mesh.vtxs() +
                  " vtxs, " + l.faces() + "/" + mesh.faces() + " faces, " +
                  Int(mesh.lodRatio(me.selectedLod, 0) * 100) + "%";
  } else if (part) {
    info.status = CountStatus(PartCounts(*part));
    PartLines(me, *part, info.lines);
  } else {
    VecI c(0, 0, 0);
    for (Int i = 0; i < mesh.parts.elms(); i++) c += PartCounts(mesh.parts[i]);
    info.status = CountStatus(c);
  }
  if (MainMenuTicked(u"ME View/box")) {
    Box box = mesh.box;
    if (part) part->getBox(box);
    BoxLines(info.lines, box);
    // The same box under the transform panel's current matrix, kept in its own list because
    // DrawModelEditorInfo gives that list another colour.
    if (TransPanelWin.visible()) BoxLines(info.boxLines, box * TransPanelWin.current);
  }
  // -1 means no join is waiting for its second part. Part numbers are shown from 1, so joinPart 0
  // reads "Join Mesh Part 1".
  if (me.joinPart != -1) info.lines.New() = (S + "Join Mesh Part " + (me.joinPart + 1) + " with Mesh Part ..");
  switch (me.meshTool()) {
    case ModelEditor::MESH_TOOL_CLOTH:
      info.lines.New() = (part ? Str(u"Cloth Edit Mode") : Str(u"Cloth Edit Mode - Please select a Mesh Part"));
      break;
    case ModelEditor::MESH_TOOL_TEX_CUSTOM: info.lines.New() = (u"Texture Edit Mode"); break;
    case ModelEditor::MESH_TOOL_LEAF_MANUAL: info.lines.New() = (u"Leaf Attachment Mode"); break;
    default: break;
  }
}

// --- skeleton mode -------------------------------------------------------------------------------
void SkeletonInfo(const ModelEditor& me, ModelEditorInfo& info) {
  const Skeleton& skel = me.skel;
  const Int bones = skel.bones.elms();
  info.status = S + bones + " bones, " + skel.points.elms() + " points";
  // Painting works on the selected bone, so that one is described; otherwise it is the highlighted
  // one. An index of -1 fails the unsigned test below and gives no bone line.
  const Int b = MainMenuTicked(u"Skeleton/Vertex Paint Mode") ? me.selectedBone : me.litBone;
  if (UInt(b) < UInt(bones)) {
    const SkelBone& bone = skel.bones[b];
    Str line = S + "Bone: \"" + bone.name + "\"";
    // A parent index past the bones (a damaged file) counts as none.
    const Bool parent = bone.parent < bones;
    // Counts direct children only: each bone whose parent is b adds 1, and deeper descendants are
    // not followed.
    Int children = 0;
    for (Int i = 0; i < bones; i++) children += skel.bones[i].parent == b;
    // A bone with neither parent nor children gets no bracket. A root with two children reads
    // "(Children: 2)".
    if (parent || children) {
      Word(line, u"(");
      if (parent) line += S + "Parent: \"" + skel.bones[bone.parent].name + "\", ";
      line += S + "Children: " + children + ")";
    }
    if (bone.flag & BONE_RAGDOLL) Word(line, u"RAGDOLL");
    info.lines.New() = (line);
  }
  if (UInt(me.litSlot) < UInt(skel.points.elms())) {
    const SkelPoint& p = skel.points[me.litSlot];
    Str line = S + "Point: \"" + p.name + "\"";
    if (p.bone < bones) line += S + " (Bone: \"" + skel.bones[p.bone].name + "\")";
    info.lines.New() = (line);
  }
  // The excess is counted from 255, so 256 bones report "exceeded by:1".
  if (bones >= 256)
    info.lines.New() = (S + "Error: Number of bones exceeds maximum (max:" + 255 + ", exceeded by:" + (bones - 255) + ")");
}
} // namespace

// --- build ---------------------------------------------------------------------------------------
void BuildModelEditorInfo(ModelEditorInfo& info) {
  const ModelEditor& me = ME;
  // All three are emptied first, so a caller may pass the same object again. A mode that sets no
  // status, such as the particle one, leaves it empty.
  info.status.clear();
  info.lines.clear();
  info.boxLines.clear();
  if (!me.lock()) info.lines.New() = (u"Cameras Unlocked");
  switch (me.mode()) {
    case ModelEditor::MESH: MeshInfo(me, info); break;
    case ModelEditor::SKELETON: SkeletonInfo(me, info); break;
    case ModelEditor::ANIMATION:
      info.status = S + "time " + me.animTime + "/" + me.anim.length() + "s";
      if (me.anim.loop()) info.status += u" looped";
      if (me.anim.linear()) info.status += u", linear";
      break;
    case ModelEditor::PHYSICS: info.status = S + "density " + me.phys.density; break;
    case ModelEditor::PARTICLE:
      if (MainMenuTicked(u"Particle/Draw Shape") && MEHooks.particlesCurShape)
        if (const Shape* s = MEHooks.particlesCurShape()) info.lines.New() = (s->asText(false));
      break;
    default: break;
  }
}

Str ModelEditorMeshDistance() {
  const ModelEditor& me = ME;
  // The hook is tested here because the next line calls it.
  if (me.mode() != ModelEditor::MESH || me.meshTool() != ModelEditor::MESH_TOOL_LOD || !MEHooks.lodView)
    return Str();
  if (MEHooks.lodView().grid != VecI2(1, 1)) return Str();
  return S + "Mesh Distance:" + Dist(Cam.matrix.pos, me.mesh.box.center());
}

// --- drawing -------------------------------------------------------------------------------------
void DrawModelEditorInfo() {
  ModelEditorInfo info;
  BuildModelEditorInfo(info);
  const Rect bar = MainMenu.rect;
  TextDS status;
  status.color = BLACK;
  status.shadow = 0;
  status.scale.set(bar.h(), bar.h());
  status.align.set(-1, -1);
  DisplayDraw::text(status, D.w() - 0.01f, bar.max.y, info.status());

  TextDS ts;
  ts.color = WHITE;
  ts.shadow = 255;
  ts.shade = 255;
  ts.scale.set(0.045f, 0.045f);
  ts.align.set(1, -1);
  const Flt x = 0.01f - D.w();
  // y runs on through both loops, so the yellow lines start right under the white ones. With three
  // white lines the first yellow one stands 0.135 below the tabs' edge.
  Flt y = ME.viewTabs.rect.min.y;
  for (Int i = 0; i < info.lines.elms(); i++, y -= 0.045f) DisplayDraw::text(ts, x, y, info.lines[i]());
  ts.color = YELLOW;
  for (Int i = 0; i < info.boxLines.elms(); i++, y -= 0.045f) DisplayDraw::text(ts, x, y, info.boxLines[i]());

  const Str dist = ModelEditorMeshDistance();
  if (dist.is()) DisplayDraw::text(0, 0.05f - D.h(), dist());
}

void InstallModelEditorInfo() { MEHooks.drawInfo = DrawModelEditorInfo; }
} // namespace MV::Edit
