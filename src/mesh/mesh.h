// Mesh: the drawable model resource. A mesh is a level of detail (MeshLod,
// a list of MeshPart) followed by further levels that replace it at
// distance, its box, the point the level is chosen from, the skeleton it is
// bound to and the bone-name map that lets its vertex bone indexes follow a
// changed skeleton. A part holds its editable data (MeshBase), the render
// buffers made from it (MeshRender), four material slots and the techniques
// chosen for them.
//
// Sections: MeshPart - MeshLod - Mesh. Bodies: mesh_part.cpp (part
// bookkeeping, copies, restriction), mesh_part_shader.cpp (techniques,
// materials, tangents), mesh_lod.cpp, mesh.cpp (levels, copies, boxes,
// transforms, hiding, bone map), mesh_render_draw.cpp (set/drawRaw/draw),
// mesh_level_ops.cpp, mesh_level_join.cpp, mesh_level_tess.cpp and
// mesh_level_ops_mesh.cpp (the operations on whole levels and meshes).
// Skeleton binding is defined in the animation library
// (animation/mesh_skeleton.cpp); files in mesh_file.cpp.
#pragma once
#include "base/memc.h"
#include "math/box.h"
#include "mesh/material.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"

namespace MV {
struct BlendLightTechSet;
struct CSkeleton;
struct DrawSkelKey;
struct File;
struct ForwardTechSet;
struct Matrix;
struct Matrix3;
struct MeshGroup;
struct Ball;
struct Plane;
struct Tube;
struct ShaderTech;
struct Skeleton;
struct Str;
struct Str8;

// Part flags (stored in files).
enum MESH_PART_FLAG : Byte {
  MSHP_NO_PHYS_BODY  = 0x01, // left out when physical bodies are made from the mesh
  MSHP_OWN_PHYS_BODY = 0x02, // gets a physical body of its own when a physical group is made
  MSHP_HIDDEN        = 0x04, // not drawn
};

// Render modes a part keeps a technique for (0..10).
constexpr Int MESH_PART_SHADERS = 11;

// --- MeshPart -----------------------------------------------------------------------------------
struct MeshPart {
  MeshBase           base;
  MeshRender         render;
  Char8              name[32];  // zero-terminated; compared without regard to case
  Byte               flag;      // MESH_PART_FLAG
  Flt                tex_scale; // 0 for ordinary parts; else heightmap tessellation
  MaterialPtr        _material[4];
  ShaderTech*        shader[MESH_PART_SHADERS];
  MaterialMulti*     multi; // owned by the multi-material map; null when slot 1 is empty
  ForwardTechSet*    shader_forward;
  BlendLightTechSet* shader_blend_light;

  MeshPart();
  MeshPart(const MeshPart&) = delete;
  MeshPart& operator=(const MeshPart&) = delete;
  ~MeshPart() { del(); }

  const MaterialPtr& material(Int i) const { return _material[i]; }

  Bool is() const { return base.is() || render.is(); }
  // Base counts, or the render's when the base has none.
  Int vtxs() const;
  Int edges() const;
  Int tris() const;
  Int quads() const;
  Int faces() const;
  Int trisTotal() const;
  // The base's box, else the render's; false when neither has vertices.
  Bool getBox(Box& box) const;

  MeshPart& del();
  // A copy of src restricted to flag (src itself: only its base).
  MeshPart& create(MeshPart& src, UInt flag = ~0u);
  // Settings of this part copied into dest (name, flags, materials ...).
  void copyParams(MeshPart& dest, Bool copyShaders) const;

  // Need editable data: a base rebuilt from the render for the time.
  MeshPart& exclude(UInt flag);
  MeshPart& keepOnly(UInt flag);
  MeshPart& boneRemap(const Memc<Byte>& remap);

  MeshPart& delBase() { base.del(); return *this; }
  MeshPart& delRender() { render.del(); return *this; }
  MeshPart& setBase(Bool onlyIfEmpty = false);
  MeshPart& setRender(Bool optimize = true);
  MeshPart& setRender(Bool optimize, Bool compress);
  MeshPart& setShader(Int lodIndex = 0);
  MeshPart& setAutoTanBin();
  MeshPart& setMaterial(const MaterialPtr& material, Int lodIndex = 0);
  MeshPart& setMaterial(MaterialPtr m0, MaterialPtr m1, MaterialPtr m2, MaterialPtr m3, Int lodIndex = 0);
  MeshPart& setMultiMaterial();
  MeshPart& remapMaterials(const Int order[4]);
  MeshPart& divTexScale(Flt s);

  MeshPart& texMove(const Vec2& move, Byte set = 0);
  MeshPart& texScale(const Vec2& scale, Byte set = 0);
  MeshPart& texRotate(Flt angle, Byte set = 0);
  MeshPart& move(const Vec& v);
  MeshPart& scale(const Vec& s);
  MeshPart& scaleMove(const Vec& s, const Vec& m);
  MeshPart& freeOpenGLESData() { return *this; }

  // Texture seams of set 0, 1 or 2 (mesh_seam.cpp): vertices whose faces span
  // at least 2/3 in u get a copy shifted by whole repeats, and face corners
  // move to the nearer one. Render buffers are not rebuilt.
  MeshPart& texWrapSeams(Byte set);

  // Part record (mesh_file.cpp); names relative to `path`.
  Bool saveData(File& f, CChar* path = nullptr) const;
  Bool loadData(File& f, CChar* path = nullptr);

  // --- drawing (mesh_draw.cpp): queued into the draw lists ---
  // At a matrix with the velocity and angular velocity (world space); the
  // early-Z technique may draw it at once when early_z allows.
  void draw(const Matrix& m, const Vec& vel, const Vec& ang_vel, Bool early_z = false) const;
  void drawShadow(const Matrix& m) const;
  // With an animated skeleton. Defined in the animation library
  // (animation/mesh_draw_skel.cpp).
  void draw(CSkeleton& skel) const;
  void drawShadow(CSkeleton& skel) const;
  // The skeleton's forms once its lists' key is known (mesh_draw_skel.cpp).
  void draw(const DrawSkelKey& key) const;
  void drawShadow(const DrawSkelKey& key) const;

  // --- drawn at once inside a pass (mesh_draw_now.cpp) with the current
  // object matrix; nothing for a hidden part or without the pass's technique ---
  // Blend pass: the blend technique, else the blend-light one; a colour given
  // (or a material without a blend technique, whose alpha becomes 1)
  // replaces the first four floats of "Material", times the colour.
  void drawBlend(const Vec4* color = null) const;
  // Overlay pass only: the image as "Col" and the colour as "Color[0]"; no material.
  void drawOverlay(const Image& image, const Color& color) const;
  void drawOutline(const Color& color) const;
  void drawBehind(const Color& c0, const Color& c1) const; // "Color[0]", "Color[1]"
  // The stencil shadow volume for CurrentLight (mesh_draw_stencil.cpp): the
  // whole volume, or with walls_only (and not skinned) the side walls alone.
  void drawStencilShadow(Bool walls_only) const;
};

// --- MeshLod ------------------------------------------------------------------------------------
struct MeshLod {
  Flt            dist2 = 0; // squared distance from which this level is drawn
  Mems<MeshPart> parts;

  MeshLod() = default;
  MeshLod(const MeshLod&) = delete;
  MeshLod& operator=(const MeshLod&) = delete;

  Bool is() const { return parts.elms() > 0; }
  MeshLod& del();

  UInt flag() const; // OR of the parts' editable arrays
  Int  vtxs() const;
  Int  edges() const;
  Int  tris() const;
  Int  quads() const;
  Int  faces() const;
  Int  trisTotal() const;
  // Union of the parts' boxes (hidden ones too); false when none has one.
  Bool getBox(Box& box) const;

  MeshLod& boneRemap(const Memc<Byte>& remap);
  // Values of vertices sharing a position made equal across all parts.
  MeshLod& weldVtxValues(UInt flag, Flt pos_eps, Bool remove_degenerate_faces);
  MeshLod& setShader(Int lodIndex);
  // MeshBase::simplify on every part (mesh_simplify_forms.cpp). Into another
  // level: dest gets as many parts, this level's dist2, each part's settings
  // (no render buffers) and its simplified copy; this level stays as it is.
  // Without dest (or with this level) the parts are simplified in place.
  MeshLod& simplify(Flt normalCos, Flt posDistance, Flt normalDistance, MeshLod* dest = nullptr);
  MeshLod& freeOpenGLESData() { return *this; }

  // Face kinds and stencil meshes (mesh_lod_faces.cpp), parts last to first.
  MeshLod& triToQuad(Flt cos);
  // Parts with an alpha material removed; with join the rest joined (one part,
  // or one per part name when skinned); then every part a stencil-shadow
  // mesh without materials, its render rebuilt unoptimised and uncompressed.
  MeshLod& toStencilShadow(Bool join);
  // --- level operations (mesh_level_ops*.cpp) ---
  // Each applies the part or base operation of the same name to every part,
  // the last part first. Base-only ones leave the render buffers as they are.
  MeshLod& exclude(UInt flag);
  MeshLod& keepOnly(UInt flag);
  MeshLod& delBase();
  MeshLod& delRender();
  MeshLod& setBase(Bool onlyIfEmpty = false);
  MeshLod& setRender(Bool optimize = true);
  MeshLod& setNormals(Bool area = false);
  MeshLod& setTangents();
  MeshLod& setBinormals();
  MeshLod& setAutoTanBin();
  MeshLod& setVtxDup(UInt flag = 0, Flt pos_eps = EPS);
  MeshLod& setAdjacencies();
  MeshLod& setMaterial(const MaterialPtr& material, Int lodIndex = 0);
  MeshLod& texMap(const Plane& plane, Byte set = 0);
  MeshLod& texMap(const Ball& ball, Byte set = 0);
  MeshLod& texMap(const Tube& tube, Byte set = 0);
  MeshLod& texMove(const Vec2& move, Byte set = 0);
  MeshLod& texScale(const Vec2& scale, Byte set = 0);
  MeshLod& texRotate(Flt angle, Byte set = 0);
  MeshLod& move(const Vec& v);
  // dist2 follows: times the square of the largest absolute component.
  MeshLod& scale(const Vec& s);
  MeshLod& scaleMove(const Vec& s, const Vec& m);
  // Editable data only; dist2 times maxScale squared, tex_scale / maxScale.
  MeshLod& transform(const Matrix3& m);
  MeshLod& transform(const Matrix& m);
  void     operator*=(const Matrix3& m) { transform(m); }
  void     operator*=(const Matrix& m) { transform(m); }
  MeshLod& mirrorX();
  MeshLod& mirrorY();
  MeshLod& mirrorZ();
  MeshLod& fromZUpRightHanded();
  MeshLod& reverse();
  MeshLod& weldVtx(UInt flag, Flt pos_eps, Bool remove_degenerate_faces);
  MeshLod& quadToTri(Flt cos);
  MeshLod& removeDegenerateFaces();
  MeshLod& removeUnusedVtxs(Bool keepEdges = true);
  MeshLod& weldCoplanarFaces(Flt faceCos, Flt vtxNrmCos, Bool safe);
  MeshLod& edgeToDepth(Bool tile = true);
  MeshLod& edgeToTri(Bool ids = false);
  MeshLod& texWrapSeams(Byte set);

  // The selected edges and faces of a part (an index outside the level, as
  // unsigned, does nothing) moved into a new last part with its settings.
  // Neither split rebuilds render buffers.
  MeshLod& splitPart(Int part, const Bool* edges, const Bool* tris, const Bool* quads);
  // The faces bound to a bone moved likewise; the new part is named after the
  // bone when skel has it. Defined in the animation library
  // (animation/mesh_split_bone.cpp).
  MeshLod& splitBone(Int part, Int bone, const Skeleton* skel = nullptr);

  // MSHP_HIDDEN of every part, or of the parts named (case ignored).
  MeshLod& hideAll();
  MeshLod& showAll();
  MeshLod& hide(CChar8* name);
  MeshLod& show(CChar8* name);
  MeshLod& hide(CChar8* const* names, Int num);
  MeshLod& show(CChar8* const* names, Int num);

  MeshLod& copyDist(MeshLod& dest) const; // dest's dist2 becomes this one's; returns dest
  MeshLod& scaleDist(Flt s);              // dist2 times s squared
  MeshLod& create(Int parts);             // del, then that many empty parts
  // A copy restricted to flag (src itself: keepOnly).
  MeshLod& create(MeshLod& src, UInt flag = ~0u);
  // The part with the higher index appended to the lower one and removed;
  // equal or invalid indexes (compared unsigned) do nothing.
  MeshLod& join(Int a, Int b);
  // Parts merged into one (both false), or grouped by equal materials and/or
  // names (case ignored): groups stand in the order of their last member and
  // parts with only render buffers are dropped. No render is built.
  MeshLod& joinAll(Bool sameMaterials, Bool sameName);
  // Each multi-material part's slots ordered by cached name, descending
  // (empty last), then parts sharing materials chained next to each other.
  MeshLod& sortMultiMaterials();
  // Vertices on creases or seams (positions within 0.001 whose normals
  // differ) get alpha 0 in their colour; colours are made white first.
  MeshLod& setVtxColorAlphaAsTesselationIntensity(Bool unused);

  // Level record (mesh_file.cpp).
  Bool saveData(File& f, CChar* path = nullptr) const;
  Bool loadData(File& f, CChar* path = nullptr);

  // --- drawing (mesh_draw.cpp): every part, first to last (shadows last to first) ---
  void draw(const Matrix& m, const Vec& vel, const Vec& ang_vel, Bool early_z = false) const;
  void drawShadow(const Matrix& m) const;
  void drawInstanced(const Matrix& m) const;
  // Defined in the animation library (animation/mesh_draw_skel.cpp).
  void draw(CSkeleton& skel) const;
  void drawShadow(CSkeleton& skel) const;
  void draw(const DrawSkelKey& key) const; // mesh_draw_skel.cpp
  void drawShadow(const DrawSkelKey& key) const;
  // --- drawn at once inside a pass: blend and behind first to last, outline
  // and stencil shadows last to first (mesh_draw_now.cpp, mesh_draw_stencil.cpp) ---
  void drawBlend(const Vec4* color = null) const;
  void drawOutline(const Color& color) const;
  void drawBehind(const Color& c0, const Color& c1) const;
  void drawStencilShadow(Bool walls_only) const;
};
inline Int Elms(const MeshLod& lod) { return lod.parts.elms(); }

// One entry of a mesh's bone map; the names follow the entries in the same block.
struct MeshBoneMapEntry {
  Byte parent; // in the skeleton the map was made from; 255 none
  Int  name;   // byte offset in the pool
};

// --- Mesh ---------------------------------------------------------------------------------------
struct Mesh : MeshLod { // level 0
  Box             box{Vec(0, 0, 0), Vec(0, 0, 0)};
  Vec             lod_center{0, 0, 0};
  Skeleton*       _skeleton = null; // not owned
  Mems<MeshLod>   extra_lods;
  Ptr             bone_map = null; // entries (Byte parent, Int name offset), then the name pool
  Int             bone_map_elms = 0;

  Mesh() = default;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh();

  Mesh& del();
  Mesh& create(Int parts); // del, then that many empty parts in level 0
  Mesh& create(Mesh& src, UInt flag = ~0u);
  Mesh& create(const Mesh* meshes, Int num, UInt flag = ~0u);
  Mesh& create(MeshGroup& group, UInt flag = ~0u);
  void  swap(Mesh& other); // whole records exchanged

  Int      lods() const { return extra_lods.elms() + 1; }
  MeshLod& lod(Int i) { return i ? extra_lods[i - 1] : static_cast<MeshLod&>(*this); }
  const MeshLod& lod(Int i) const { return i ? extra_lods[i - 1] : static_cast<const MeshLod&>(*this); }
  MeshLod& newLod();
  Mesh&    removeLod(Int i);
  Mesh&    setLods(Int total);
  Flt      lodRatio(Int a, Int b) const;
  MeshLod& getDrawLod(const Matrix& m);
  Int      getDrawLodI(const Matrix& m) const;

  Bool setBox();

  Skeleton* skeleton() const { return _skeleton; }
  // Binds s and remaps the bone indexes by name. Defined in the animation
  // library (animation/mesh_skeleton.cpp).
  Mesh& skeleton(Skeleton* s);
  Bool  boneRename(const Str8& src, const Str8& dest);
  Mesh& boneRemap(const Memc<Byte>& remap);
  // Bone-map entries: count, parent and name of entry i.
  Int    boneMapElms() const { return bone_map_elms; }
  Byte   boneMapParent(Int i) const;
  CChar8* boneMapName(Int i) const;
  // The whole map from parents and names (empty for num 0).
  void setBoneMap(const Byte* parents, CChar8* const* names, Int num);
  // Bytes of the block: entries then the pool.
  Int boneMapSize() const;

  Mesh& add(MeshBase& src);
  Mesh& add(MeshPart& src);
  Mesh& add(Mesh& src);
  void  operator+=(MeshBase& src) { add(src); }
  void  operator+=(MeshPart& src) { add(src); }
  void  operator+=(Mesh& src) { add(src); }
  Mesh& remove(Int i, Bool setBox = true);

  Mesh& move(const Vec& v);
  Mesh& scale(const Vec& s);
  Mesh& scaleMove(const Vec& s, const Vec& m);
  Mesh& transform(const Matrix3& m);
  Mesh& transform(const Matrix& m);
  void  operator*=(const Matrix3& m) { transform(m); }
  void  operator*=(const Matrix& m) { transform(m); }
  Mesh& setSize(const Box& box);
  Mesh& mirrorX();
  Mesh& mirrorY();
  Mesh& mirrorZ();
  Mesh& fromZUpRightHanded();

  Mesh& hideAll();
  Mesh& showAll();
  Mesh& hide(CChar8* name);
  Mesh& show(CChar8* name);
  Mesh& hide(CChar8* const* names, Int num);
  Mesh& show(CChar8* const* names, Int num);

  // Every level with its own index.
  Mesh& setShader();
  // Every level in place, the last extra level first.
  Mesh& simplify(Flt normalCos, Flt posDistance, Flt normalDistance);

  // --- drawing: the level getDrawLod chooses, then its form (mesh_draw.cpp;
  // the skeleton forms choose by the root matrix, animation/mesh_draw_skel.cpp) ---
  void draw(const Matrix& m, const Vec& vel, const Vec& ang_vel, Bool early_z = false);
  void drawShadow(const Matrix& m);
  void drawInstanced(const Matrix& m);
  void draw(CSkeleton& skel);
  void drawShadow(CSkeleton& skel);
  // Drawn at once (mesh_draw_now.cpp): the level for the current object
  // matrix, or for m after SetMatrix(m), or for the skeleton's root matrix
  // after its matrices are set (animation/mesh_draw_skel.cpp).
  void drawBlend(const Vec4* color = null);
  void drawBlend(const Matrix& m, const Vec4* color = null);
  void drawBlend(CSkeleton& skel, const Vec4* color = null);
  void drawOutline(const Color& color);
  void drawOutline(const Color& color, const Matrix& m);
  void drawOutline(const Color& color, CSkeleton& skel);
  void drawBehind(const Color& c0, const Color& c1);
  void drawBehind(const Color& c0, const Color& c1, const Matrix& m);
  void drawBehind(const Color& c0, const Color& c1, CSkeleton& skel);
  // Stencil shadow volumes (mesh_draw_stencil.cpp), after the frustum's
  // stencil-shadow test of the box: under m (set first; walls only when the
  // light cannot be inside the box's ball), under the current object matrix
  // (whole volumes while a skeleton's matrices are set), or with the
  // skeleton's matrices (whole volumes; animation/mesh_draw_skel.cpp).
  void drawStencilShadow(const Matrix& m);
  void drawStencilShadow();
  void drawStencilShadow(CSkeleton& skel);
  Mesh& freeOpenGLESData() { return *this; }

  // Every level, from the last extra one down to 0 (mesh_lod_faces.cpp).
  Mesh& triToQuad(Flt cos);
  Mesh& toStencilShadow(Bool join);
  // --- level operations on every level, the last extra level first
  // (mesh_level_ops_mesh.cpp); what each does to a level is told in MeshLod ---
  Mesh& exclude(UInt flag);
  Mesh& keepOnly(UInt flag);
  Mesh& delBase();
  Mesh& delRender();
  Mesh& setBase(Bool onlyIfEmpty = false);
  Mesh& setRender(Bool optimize = true);
  Mesh& setNormals(Bool area = false);
  Mesh& setTangents();
  Mesh& setBinormals();
  Mesh& setAutoTanBin();
  Mesh& setVtxDup(UInt flag = 0, Flt pos_eps = EPS);
  Mesh& setAdjacencies();
  Mesh& setMaterial(const MaterialPtr& material); // with each level's index
  Mesh& texMap(const Plane& plane, Byte set = 0);
  Mesh& texMap(const Ball& ball, Byte set = 0);
  Mesh& texMap(const Tube& tube, Byte set = 0);
  Mesh& texMove(const Vec2& move, Byte set = 0);
  Mesh& texScale(const Vec2& scale, Byte set = 0);
  Mesh& texRotate(Flt angle, Byte set = 0);
  Mesh& reverse();
  Mesh& weldVtx(UInt flag, Flt pos_eps, Bool remove_degenerate_faces);
  Mesh& weldVtxValues(UInt flag, Flt pos_eps, Bool remove_degenerate_faces);
  Mesh& quadToTri(Flt cos);
  Mesh& removeDegenerateFaces();
  Mesh& removeUnusedVtxs(Bool keepEdges = true);
  Mesh& weldCoplanarFaces(Flt faceCos, Flt vtxNrmCos, Bool safe);
  Mesh& joinAll(Bool sameMaterials, Bool sameName);
  Mesh& sortMultiMaterials();
  Mesh& setVtxColorAlphaAsTesselationIntensity(Bool unused);
  Mesh& edgeToDepth(Bool tile = true);
  Mesh& edgeToTri(Bool ids = false);
  Mesh& join(Int a, Int b); // level 0 only
  Mesh& subdivide();        // level 0 only; render buffers not rebuilt

  // --- files (mesh_file.cpp) ---
  // The body; false when a write fails or for more than 255 extra levels
  // (nothing written then).
  Bool saveData(File& f, CChar* path = nullptr) const;
  Bool loadData(File& f, CChar* path = nullptr);
  Bool save(File& f, CChar* path = nullptr) const; // "MESH" and the body
  Bool save(const Str& name) const;
  // "MESH", "MSHB", "MSHR", "MSHG" or "MSHL"; false, the mesh deleted, else.
  Bool load(File& f, CChar* path = nullptr);
  Bool load(const Str& name);
  Mesh& operator=(const Str& name); // load, ending the program with the name on failure
};
} // namespace MV
