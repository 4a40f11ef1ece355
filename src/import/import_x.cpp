// DirectX X import over the D3DX X loader. The hierarchy is loaded through
// our allocator (import_x_hierarchy.cpp), which turns each mesh container
// into engine geometry; the importer then builds each skinned container's
// skeleton, samples every keyframed set through the controller and merges
// the containers into the outputs, placed by their frames.
//
// The root frame and the controller are locals of the call, and the whole
// import runs under the display lock. Each set is put on track 0 before it
// is sampled, so every animation has its own set's poses; a key at the end
// of a looping set is sampled before the set wraps; and the frames get
// their own matrices back before the merge places the geometry.
// Section index: walking the frames; skeletons; animations; merging; ImportX.
#include "import/import_x.h"

#include <cmath>

#include "animation/animation.h"
#include "base/crit_sect.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "base/text_number.h"
#include "graphics/display.h"
#include "import/import_conventions.h"
#include "import/import_x_hierarchy.h"
#include "math/orient.h"
#include "mesh/mesh.h"
#include "platform/d3d9/d3dx_animation.h"

namespace MV {
namespace {
using namespace X;
constexpr D9::D3DXMATRIX IDENTITY{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
// Bones a skeleton of byte parents and byte remaps can hold.
constexpr D9::DWORD MAX_BONES = 255;
constexpr UInt ID_ALL = EDGE_ID | TRI_ID | QUAD_ID;

// --- walking the frames -----------------------------------------------------------------------------------
// Every frame reachable from `root`: a frame, then its next sibling with
// everything reached from it, then its first child. `visit(frame, parent)`
// gets the parent frame (null for the root's level). Iterative: long
// sibling chains must not deepen the stack.
template <typename Visit> void WalkFrames(Frame* root, Visit&& visit) {
  struct Step {
    Frame* frame;
    Frame* parent;
  };
  Memc<Step> stack;
  if (root) stack.New() = {root, null};
  while (stack.elms()) {
    const Step s = stack.last();
    stack.removeLast();
    visit(s.frame, s.parent);
    if (s.frame->pFrameFirstChild) stack.New() = {static_cast<Frame*>(s.frame->pFrameFirstChild), s.frame};
    if (s.frame->pFrameSibling) stack.New() = {static_cast<Frame*>(s.frame->pFrameSibling), s.parent};
  }
}

template <typename Visit> void ForEachContainer(Frame* root, Visit&& visit) {
  WalkFrames(root, [&](Frame* f, Frame*) {
    for (D9::D3DXMESHCONTAINER* c = f->pMeshContainer; c; c = c->pNextMeshContainer)
      visit(f, static_cast<MeshContainer*>(c));
  });
}

// combined = own transformation × the parent's combined (the root level: its own).
void UpdateCombined(Frame* root) {
  WalkFrames(root, [](Frame* f, Frame* parent) {
    if (parent) D9::D3DXMatrixMultiply(&f->combined, &f->TransformationMatrix, &parent->combined);
    else f->combined = f->TransformationMatrix;
  });
}

Frame* ParentFrame(Frame* root, const D9::D3DXFRAME* child) {
  Frame* found = null;
  WalkFrames(root, [&](Frame* f, Frame* parent) {
    if (f == child) found = parent;
  });
  return found;
}

Frame* FindFrame(Frame* root, const char* name) { return static_cast<Frame*>(D9::D3DXFrameFind(root, name)); }

// The skin bone of that name, case ignored; -1 when none.
Int SkinBone(D9::ID3DXSkinInfo* skin, CChar8* name) {
  if (!name) return -1;
  for (D9::DWORD b = 0; b < skin->GetNumBones(); b++)
    if (const char* n = skin->GetBoneName(b); n && Equal(n, name)) return Int(b);
  return -1;
}

// --- skeletons --------------------------------------------------------------------------------------------
void BuildSkeleton(Frame* root, MeshContainer& c) {
  D9::ID3DXSkinInfo* skin = c.pSkinInfo;
  const Int          bones = Int(skin->GetNumBones());
  if (!bones || bones > Int(MAX_BONES)) return; // the blended conversion refused it as well
  Skeleton& s = c.skeleton;
  s.bones.setNum(bones);
  // Bind poses from the inverted offset matrices.
  for (Int n = 0; n < bones; n++) {
    SkelBone& b = s.bones[n];
    Matrix4   inverse = c.offsets[n];
    const Matrix bind(inverse.inverse());
    b.pos = bind.pos;
    b.dir = !bind.x;
    b.perp = !bind.y;
    Orient o(b.dir, b.perp);
    o.fixPerp();
    b.perp = o.perp;
    Set(b.name, skin->GetBoneName(D9::DWORD(n)), Int(sizeof(b.name)));
  }
  // Parents from the frame hierarchy.
  for (Int n = 0; n < bones; n++) {
    Frame* f = FindFrame(root, skin->GetBoneName(D9::DWORD(n)));
    if (!f || f == root) continue;
    if (Frame* p = ParentFrame(root, f)) {
      const Int parent = SkinBone(skin, p->Name);
      if (parent >= 0 && parent != n) s.bones[n].parent = Byte(parent);
    }
  }
  // Parents before children, then lengths.
  s.sortBones(&c.bone_remap);
  s.setBoneLengths();
  // Vertex bones move past the root (0), then follow the sort.
  if (c.geometry.vtx.matrix()) {
    for (Int v = 0; v < c.geometry.vtxs(); v++) {
      VecB4& m = c.geometry.vtx.matrix(v);
      m.x++, m.y++;
    }
    c.geometry.boneRemap(c.bone_remap);
  }
}

// --- animations -------------------------------------------------------------------------------------------
// Poses every frame at `seconds` of the set on track 0. A looping set
// wraps at its period, which would give a key there the first key's pose:
// such a key is sampled at the last time before the wrap instead.
void Evaluate(D9::ID3DXAnimationController* controller, Frame* root, double seconds, double loop_period) {
  if (loop_period > 0 && seconds >= loop_period) seconds = std::nextafter(loop_period, 0.0);
  controller->SetTrackPosition(0, seconds);
  controller->AdvanceTime(0, null);
  UpdateCombined(root);
}

// The bone's offset matrix times its frame's combined matrix (the offset
// alone when no frame has its name).
Matrix4 PoseMatrix(const MeshContainer& c, Frame* frame, Int skin_bone) {
  Matrix4 pose = c.offsets[skin_bone];
  if (frame) pose *= ToMatrix4(frame->combined);
  return pose;
}

void SampleSet(Frame* root, D9::ID3DXAnimationController* controller, D9::ID3DXKeyframedAnimationSet* set,
               MeshContainer& c) {
  D9::ID3DXSkinInfo* skin = c.pSkinInfo;
  const Skeleton&    s = c.skeleton;
  XAnimation& x = c.animations.New();
  x.name = set->GetName() ? Str(set->GetName()) : Str();
  Animation& anim = x.anim;
  anim.del();
  anim.loop(set->GetPlaybackType() == D9::D3DXPLAY_LOOP);
  anim.length(Flt(set->GetPeriod()), false);
  const double ticks = set->GetSourceTicksPerSecond() > 0 ? set->GetSourceTicksPerSecond() : 1;
  const double loop_period = anim.loop() ? set->GetPeriod() : 0;
  // Sorted bone → skin bone.
  Memc<Int> skin_of;
  for (Int i = 0; i < s.bones.elms(); i++) skin_of.New() = -1;
  for (Int b = 0; b < c.bone_remap.elms() && b < Int(skin->GetNumBones()); b++)
    if (c.bone_remap[b] < s.bones.elms()) skin_of[c.bone_remap[b]] = b;

  for (Int n = Int(set->GetNumAnimations()) - 1; n >= 0; n--) {
    const char* track = null;
    if (set->GetAnimationNameByIndex(UInt(n), &track) < 0 || !track) continue;
    const Int skin_bone = SkinBone(skin, track);
    if (skin_bone < 0 || skin_bone >= c.bone_remap.elms() || c.bone_remap[skin_bone] >= s.bones.elms()) continue;
    const SkelBone& bone = s.bones[c.bone_remap[skin_bone]];
    const Int       parent_skin = bone.parent < s.bones.elms() ? skin_of[bone.parent] : -1;
    const SkelBone* parent = parent_skin >= 0 ? &s.bones[bone.parent] : null;
    Frame*          frame = FindFrame(root, skin->GetBoneName(D9::DWORD(skin_bone)));
    Frame*          parent_frame = parent ? FindFrame(root, skin->GetBoneName(D9::DWORD(parent_skin))) : null;
    AnimBone&       keys = anim.getBone(bone.name);

    // Rotation keys, relative to the parent's pose.
    const UInt rotations = set->GetNumRotationKeys(UInt(n));
    keys.orns.setNum(Int(rotations));
    for (UInt j = 0; j < rotations; j++) {
      D9::D3DXKEY_QUATERNION key{};
      set->GetRotationKey(UInt(n), j, &key);
      const Flt time = Flt(key.Time / ticks);
      Evaluate(controller, root, time, loop_period);
      const Matrix3 pose(PoseMatrix(c, frame, skin_bone));
      AnimKeys::Orn& k = keys.orns[Int(j)];
      k.time = time;
      if (parent) {
        const Matrix3 parent_pose(PoseMatrix(c, parent_frame, parent_skin));
        const Orient  parent_bind = parent->orient();
        k.orn = TransformOrient(bone.orient(), pose, &parent_bind, &parent_pose);
      } else
        k.orn = TransformOrient(bone.orient(), pose, null, null);
      k.orn.fix();
    }
    // Position keys: root bones only.
    if (parent) continue;
    const UInt translations = set->GetNumTranslationKeys(UInt(n));
    keys.poss.setNum(Int(translations));
    for (UInt j = 0; j < translations; j++) {
      D9::D3DXKEY_VECTOR3 key{};
      set->GetTranslationKey(UInt(n), j, &key);
      const Flt time = Flt(key.Time / ticks);
      Evaluate(controller, root, time, loop_period);
      AnimKeys::Pos& k = keys.poss[Int(j)];
      k.time = time;
      k.pos = bone.pos * Matrix(PoseMatrix(c, frame, skin_bone)) - bone.pos;
    }
  }
  anim.setTangents();
}

// Samples every keyframed set for every skinned container. The frames'
// own matrices are put back afterwards, so the merge places everything in
// the file's pose rather than the last one sampled.
void SampleAnimations(Frame* root, D9::ID3DXAnimationController* controller) {
  struct Kept {
    Frame*         frame;
    D9::D3DXMATRIX matrix;
  };
  Memc<Kept> kept;
  WalkFrames(root, [&](Frame* f, Frame*) { kept.New() = {f, f->TransformationMatrix}; });
  ForEachContainer(root, [&](Frame*, MeshContainer* c) {
    if (!c->pSkinInfo || !c->skeleton.bones.elms()) return;
    for (UInt i = 0; i < controller->GetNumAnimationSets(); i++) {
      D9::ID3DXAnimationSet* set = null;
      if (controller->GetAnimationSet(i, &set) < 0 || !set) continue;
      void* keyframed = null;
      if (set->QueryInterface(D9::IID_ID3DXKeyframedAnimationSet, &keyframed) >= 0 && keyframed) {
        controller->SetTrackAnimationSet(0, set);
        SampleSet(root, controller, static_cast<D9::ID3DXKeyframedAnimationSet*>(keyframed), *c);
        static_cast<D9::ID3DXKeyframedAnimationSet*>(keyframed)->Release();
      }
      set->Release();
    }
  });
  for (Int i = 0; i < kept.elms(); i++) kept[i].frame->TransformationMatrix = kept[i].matrix;
}

// --- merging ----------------------------------------------------------------------------------------------
struct Outputs {
  Mesh*             mesh;
  Memc<XAnimation>* animations;
  Memc<XMaterial>*  materials;
  Memc<Int>*        part_material_index;
  Skeleton          skeleton; // the merged one, given out when asked
};

void AddPart(Outputs& out, MeshBase& source, const Str& name, const XMaterial* material) {
  const Int  index = out.mesh->parts.elms();
  MeshPart&  part = out.mesh->parts.New();
  part.base.create(source, ~ID_ALL);
  ImportPartName(part, name);
  if (out.part_material_index) out.part_material_index->New() = index;
  if (out.materials) out.materials->New() = material ? *material : XMaterial();
}

void Merge(Frame* root, Outputs& out) {
  UpdateCombined(root);
  ForEachContainer(root, [&](Frame* f, MeshContainer* c) {
    const Matrix combined(ToMatrix4(f->combined));
    // The first skeleton, placed by its frame.
    if (!out.skeleton.is() && c->skeleton.is()) {
      out.skeleton = c->skeleton;
      out.skeleton.transform(combined);
    }
    if (out.animations)
      for (Int i = c->animations.elms() - 1; i >= 0; i--) {
        XAnimation& a = out.animations->New();
        a.name = c->animations[i].name;
        a.anim = c->animations[i].anim;
      }
    if (out.mesh) {
      if (!c->geometry.is()) return;
      c->geometry.transform(combined);
      const Str name = c->Name && *c->Name ? Str(c->Name) : Str(f->Name);
      if (!(c->geometry.flag() & ID_ALL)) {
        AddPart(out, c->geometry, name, c->materials.elms() ? &c->materials[0] : null);
        return;
      }
      for (Int i = 0, last = c->geometry.maxId(); i <= last; i++) {
        MeshBase faces;
        c->geometry.copyId(faces, i);
        AddPart(out, faces, name, i < c->materials.elms() ? &c->materials[i] : null);
      }
    } else if (out.materials) // materials without a mesh to hold parts
      for (Int i = 0; i < c->materials.elms(); i++) out.materials->New() = c->materials[i];
  });
}

// The one-mesh fallback when the hierarchy does not load.
Bool ImportSingleMesh(const Str& name, Mesh& mesh) {
  D9::ID3DXMesh* x = null;
  if (D9::D3DXLoadMeshFromXW(name(), D9::D3DXMESH_SYSTEMMEM, D3D, null, null, null, null, &x) < 0 || !x) return false;
  mesh.create(1);
  MeshBase& base = mesh.parts[0].base;
  const Bool made = base.create(x);
  x->Release();
  if (!made) {
    mesh.del();
    return false;
  }
  if (!base.vtx.nrm()) base.setNormals(true);
  mesh.setBox();
  return true;
}
} // namespace

// --- ImportX ----------------------------------------------------------------------------------------------
Bool ImportX(const Str& name, Mesh* mesh, Skeleton* skeleton, Memc<XAnimation>* animations,
             Memc<XMaterial>* materials, Memc<Int>* part_material_index) {
  ImportEmpty(mesh, skeleton, animations, materials, part_material_index);
  if (!name.is()) return false;
  CritSectLock                  lock(D.lock);
  CAllocateHierarchy            alloc;
  D9::D3DXFRAME*                loaded = null;
  D9::ID3DXAnimationController* controller = null;
  if (D9::D3DXLoadMeshHierarchyFromXW(name(), D9::D3DXMESH_SYSTEMMEM, D3D, &alloc, null, &loaded, &controller) < 0 ||
      !loaded) {
    if (controller) controller->Release();
    return mesh && ImportSingleMesh(name, *mesh);
  }
  Frame* root = static_cast<Frame*>(loaded);
  ForEachContainer(root, [&](Frame*, MeshContainer* c) {
    if (c->pSkinInfo) BuildSkeleton(root, *c);
  });
  if (controller) SampleAnimations(root, controller);
  Outputs out{mesh, animations, materials, part_material_index, Skeleton()};
  Merge(root, out);
  if (mesh) mesh->setBox();
  D9::D3DXFrameDestroy(root, &alloc);
  if (controller) controller->Release();
  if (mesh) {
    mesh->skeleton(&out.skeleton);
    mesh->skeleton(null);
  }
  if (skeleton) *skeleton = out.skeleton;
  if (materials) {
    ImportFixPaths(*materials, name);
    for (Int i = 0; i < materials->elms(); i++) {
      XMaterial& m = (*materials)[i];
      if (!m.name.is() && !m.color_map.is()) m.name = TextInt(i);
    }
  }
  return true;
}
} // namespace MV
