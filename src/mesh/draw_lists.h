// The per-frame draw lists. While the scene is gathered, mesh drawing and
// the objects that draw themselves queue plain records here; the renderer's
// passes draw each list in one sweep and empty it. Solid geometry is grouped
// by material (or multi-material record, or skeleton) and then by technique,
// so each material is bound once and each technique begun once; the group a
// key has this frame is kept in a slot of the key itself. Blended geometry
// is one list sorted back to front.
//
// Section index: records; lists; submitting; drawing; what higher areas
// register. Bodies: draw_lists.cpp (groups, submitting, clearing),
// draw_lists_draw.cpp (solid, ambient, shadow, object lists),
// draw_lists_blend.cpp (the blend list). Higher areas' types (CSkeleton,
// Cloth, SoftBodyPart, Game::Obj, BlendObject) are only pointed at here;
// their calls go through DrawListHooks.
#pragma once
#include "base/memc.h"
#include "graphics/color.h"
#include "graphics/renderer.h"
#include "math/matrix.h"

namespace Platform::D3D9 {
struct IDirect3DVertexDeclaration9;
}

namespace MV {
struct BlendLightTechSet;
struct BlendObject;
struct Cloth;
struct CSkeleton;
struct ForwardTechSet;
struct Material;
struct MaterialMulti;
struct MeshPart;
struct MeshRender;
struct ShaderTech;
struct SoftBodyPart;
struct VtxBuf;
namespace Game {
struct Obj;
}

// --- records ------------------------------------------------------------------------------------------------
struct DrawInstance {
  Byte            stencil_ref;
  Color           highlight;
  const MeshPart* part;
  Matrix          matrix;
  Vec             vel, ang_vel;
  Int             next; // the next instance of the chain in DrawInstances, -1 at the end
};
struct DrawInstanced {
  const MeshPart* part;
  Matrix          matrix;
  Int             next; // in DrawInstancedRecords
};
// Instances drawn with one technique. `tech` is a ShaderTech, or for the
// forward renderer the part's ForwardTechSet.
struct DrawTechChain {
  Int  first = -1, last = -1;
  Ptr  tech = null;
};
struct DrawMaterialGroup {
  Memc<DrawTechChain> chains;
  Ptr                 material = null; // a Material, in SolidMultiList a MaterialMulti
  Int*                slot = null;     // the key's index of this group

  void release();
};
struct DrawSkelEntry {
  Color             highlight;
  const MeshRender* render;
};
struct DrawSkelTech {
  Memc<DrawSkelEntry> entries;
  Ptr                 tech = null;
};
struct DrawSkelMaterial {
  Memc<DrawSkelTech> techs;
  Material*          material = null; // counts in draw_refs
};
struct DrawSkelGroup {
  Memc<DrawSkelMaterial> materials;
  const CSkeleton*       skel = null;
  Int*                   slot = null; // the skeleton's index of this group

  void release();
};
struct DrawShadowEntry {
  const MeshPart* part;
  Matrix          matrix;
};
struct DrawShadowTech {
  Memc<DrawShadowEntry> entries;
  ShaderTech*           tech = null;
};
struct DrawShadowMaterial { // the shadow list's group of one material
  Memc<DrawShadowTech> techs;
  Material*            material = null;

  void release();
};
struct DrawShadowSkelTech {
  Memc<const MeshRender*> renders;
  ShaderTech*             tech = null;
};
struct DrawShadowSkelMaterial {
  Memc<DrawShadowSkelTech> techs;
  Material*                material = null; // counts in draw_refs
};
struct DrawShadowSkel {
  Memc<DrawShadowSkelMaterial> materials;
  const CSkeleton*             skel = null;
  Int*                         slot = null;

  void release();
};
struct DrawCloth {
  Color       highlight;
  Vec         vel;
  Cloth*      cloth;
  Material*   material; // counts in draw_refs
  ShaderTech* tech;
};
struct DrawSoftBody {
  Color               highlight;
  Material*           material; // counts in draw_refs
  const SoftBodyPart* part;
  const VtxBuf*       instance; // the instance's own vertices (stream 1)
  ShaderTech*         tech;
};
enum DRAW_BLEND_PART_KIND : Int { DRAW_PART_BLEND = 0, DRAW_PART_BLEND_LIGHT = 1, DRAW_PART_FUR = 2 };
struct DrawBlendPart {
  Int             kind; // DRAW_BLEND_PART_KIND
  const MeshPart* part;
  Material*       material; // counts in draw_refs
  Ptr             tech;     // a ShaderTech, or for blend light the BlendLightTechSet
};
// What a blend record draws.
enum DRAW_BLEND_KIND : Int {
  DRAW_BLEND_PART      = 0, // a mesh part with its blend technique
  DRAW_BLEND_LIGHT     = 1, // a mesh part with its blend-light record
  DRAW_BLEND_SKELETON  = 2, // the blended parts of one skeleton
  DRAW_BLEND_FUR       = 3, // a mesh part's fur
  DRAW_BLEND_OBJECT    = 4, // a BlendObject
  DRAW_BLEND_GAME_OBJ  = 5, // a Game::Obj
  DRAW_BLEND_AREA      = 6, // an area's custom data
  DRAW_BLEND_EDIT      = 7, // editor objects
  DRAW_BLEND_EDIT_AREA = 8, // an editor area
  DRAW_BLEND_EDIT_2    = 9, // editor objects, second kind
};
struct DrawBlend {
  Int                 kind; // DRAW_BLEND_KIND
  Flt                 dist;
  CPtr                obj; // part, skeleton or object by kind
  Color               highlight;
  Vec                 vel;
  Matrix              matrix;
  Material*           material; // counts in draw_refs (kinds 0, 1, 3)
  Ptr                 tech;
  Memc<DrawBlendPart> parts;
  Int*                slot; // kind 2: the skeleton's blend index

  // Gives back the material references and resets the skeleton's index;
  // the parts' storage stays for the next frame.
  void release();
};

// --- lists ---------------------------------------------------------------------------------------------------
// A list whose records hold arrays of their own: emptying it releases each
// record (references, key slots) but keeps the records and their arrays'
// storage for the next frame, so a frame like the last allocates nothing.
template <typename T> struct DrawGroupList {
  Memc<T> pool;
  Int     num = 0;

  Int elms() const { return num; }
  T&  operator[](Int i) const { return pool[i]; }
  T&  New() {
    if (num < pool.elms()) return pool[num++];
    num++;
    return pool.New();
  }
  void clear() {
    for (Int i = 0; i < num; i++) pool[i].release();
    num = 0;
  }
};

extern Memc<DrawInstance>  DrawInstances;
extern Memc<DrawInstanced> DrawInstancedRecords;
extern DrawGroupList<DrawMaterialGroup>  SolidList, AmbientList, SolidMultiList, InstancedList;
extern DrawGroupList<DrawShadowMaterial> ShadowList;
extern DrawGroupList<DrawSkelGroup>      SolidSkelList, AmbientSkelList;
extern DrawGroupList<DrawShadowSkel>     ShadowSkelList;
extern DrawGroupList<DrawBlend>          BlendList;
extern Memc<DrawCloth>    ClothSolidList, ClothShadowList;
extern Memc<DrawSoftBody> SoftBodySolidList, SoftBodyShadowList;
extern Memc<Game::Obj*> ObjOverlayList, ObjPaletteList, ObjPalette1List, ObjSolidList, ObjAmbientList, ObjOutlineList,
    ObjBehindList;
extern Memc<Ptr> EditPaletteList, EditPalette1List, EditOverlayList; // editor objects
extern Memc<Ptr> AreaPaletteList, AreaPalette1List;                  // area custom data

// --- submitting ----------------------------------------------------------------------------------------------
// The material something that owns `own` (may be null) draws with:
// MaterialLock, else its own, else the default.
Material& DrawMaterial(Material* own);
// The material a part draws with: DrawMaterial of its slot 0.
Material& DrawMaterial(const MeshPart& part);
// The forward record's technique at the renderer's forward light selector
// (a byte offset as the light pass sets it), and the blend-light record's
// at the blend-light selector; null outside the records.
ShaderTech* ForwardTech(const ForwardTechSet& set);
ShaderTech* BlendLightTech(const BlendLightTechSet& set);
// Distance along the camera's forward axis, for the blend sort.
Flt DrawBlendDist(const Vec& pos);

// A DrawInstance chained under key and technique (the key's slot finds its group).
void DrawAddInstance(DrawGroupList<DrawMaterialGroup>& list, Int& slot, Ptr key, Ptr tech, const MeshPart& part,
                     const Matrix& matrix, const Vec& vel, const Vec& ang_vel);
void DrawAddInstanced(Material& material, Ptr tech, const MeshPart& part, const Matrix& matrix);
void DrawAddShadow(Material& material, ShaderTech& tech, const MeshPart& part, const Matrix& matrix);
// Blend records of a part: kinds 0, 1 and 3 (fur, with vel).
void DrawAddBlend(Int kind, const MeshPart& part, Material& material, Ptr tech, const Matrix& matrix,
                  const Vec& vel);

// The skinned lists are keyed by an animated skeleton: its pointer, its four
// indexes (solid, ambient, shadow, blend) and its root matrix.
struct DrawSkelKey {
  const CSkeleton* skel;
  Int*             slot; // four Ints
  const Matrix*    matrix;
};
void DrawAddSkel(DrawGroupList<DrawSkelGroup>& list, const DrawSkelKey& key, Int& slot, Material& material, Ptr tech,
                 const MeshRender& render);
void DrawAddShadowSkel(const DrawSkelKey& key, Material& material, ShaderTech& tech, const MeshRender& render);
// A blended part of the skeleton's one kind-2 record, made at its first part.
void DrawAddSkelBlend(const DrawSkelKey& key, Int kind, const MeshPart& part, Material& material, Ptr tech);

void DrawAddCloth(Memc<DrawCloth>& list, Cloth& cloth, Material& material, ShaderTech& tech, const Vec& vel);
void DrawAddSoftBody(Memc<DrawSoftBody>& list, const SoftBodyPart& part, const VtxBuf& instance, Material& material,
                     ShaderTech& tech);

// The custom draws a game object or an area's data asks for: bit
// (1 << RENDER_MODE) per draw wanted; nothing while object callbacks are
// suppressed. Kind-5 and kind-6 blend records are placed at `pos`.
void DrawFileObj(Game::Obj& obj, UInt mask, const Vec& pos);
void DrawFileArea(Ptr area_data, UInt mask, const Vec& area_centre);
// An editor object (kinds 7, 8, 9) at `pos`; and the editor lists.
void DrawAddEditBlend(Int kind, Ptr obj, const Vec& pos);
// A BlendObject's record (BlendObject::scheduleDrawBlend).
void DrawAddBlendObject(BlendObject& obj, const Vec& pos);

// --- drawing -------------------------------------------------------------------------------------------------
void DrawListsClear();
void DrawEarlyZBegin();
void DrawEarlyZEnd();
void DrawShadowBegin();
// "Highlight" sent only when it differs from the colour sent last.
void SendHighlight(const Color& color);
void SendHighlightForget(); // the next colour is sent whatever it is (a new Main shader)
void DrawListsSolid();
void DrawListsAmbient();
void DrawListsShadow();
void DrawListsOverlay();
void DrawListsPalette();
void DrawListsPalette1();
void DrawListsOutline();
void DrawListsBehind();
void DrawListsBlend();
// The two instance pools construct and destroy nothing per element.
void DrawPoolsPlain();
// The renderer's draw-list entries of its scene hooks.
void DrawListsHooksSet();

// --- what higher areas register -------------------------------------------------------------------------------
struct DrawListHooks {
  void (*skelSetMatrix)(const CSkeleton& skel) = null; // CSkeleton::setMatrix
  void (*clothDraw)(const Cloth& cloth) = null;        // Cloth::drawUP
  // Binds the soft body's buffers (stream 0 its part's, stream 1 the
  // instance's, the part's indices) and draws them.
  void (*softBodyDraw)(const SoftBodyPart& part, const VtxBuf& instance) = null;
  Platform::D3D9::IDirect3DVertexDeclaration9* clothDecl = null;
  Platform::D3D9::IDirect3DVertexDeclaration9* softBodyDecl = null;
  // Game::Obj's draw of a pass (RM_SOLID drawSolid, RM_AMBIENT drawAmbient,
  // RM_OVERLAY, RM_PALETTE, RM_PALETTE1, RM_OUTLINE, RM_BEHIND, RM_BLEND).
  void (*objDraw)(Game::Obj& obj, RENDER_MODE mode) = null;
  // An area's custom data: RM_BLEND, RM_PALETTE, RM_PALETTE1.
  void (*areaDraw)(Ptr area_data, RENDER_MODE mode) = null;
  void (*blendObjectDraw)(BlendObject& obj) = null; // BlendObject::drawBlend
  // Editor objects: blend kinds 7, 8 (an editor area's draw) and 9 as mode
  // RM_BLEND with the kind; their overlay and palette lists by mode.
  void (*editDraw)(Ptr obj, RENDER_MODE mode, Int kind) = null;
};
extern DrawListHooks DrawHooks;
} // namespace MV
