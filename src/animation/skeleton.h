// Skeleton: a character's bind pose as an ordered list of bones (SkelBone)
// and named points (SkelPoint) attached to them.
//
// Sections: bone and point records; Skeleton (lookups, files, geometry,
// hierarchy editing).
#pragma once
#include "animation/skel_anim.h"
#include "base/cache.h"
#include "base/memc.h"
#include "base/mems.h"
#include "math/orient.h"
#include "math/vec.h"

namespace MV {
struct Str;
struct File;
struct Matrix;
struct CSkeleton;
struct Color;

enum BONE_FLAG : Byte {
  BONE_RAGDOLL = 1, // ragdolls are built from these bones
};

// One bone; these 84 bytes are also the bone record of skeleton files.
struct SkelBone {
  Vec   dir{0, 0, 1};    // unit direction from the joint toward the bone's end
  Vec   perp{0, 1, 0};   // unit, perpendicular to dir: the roll reference
  Vec   pos{0, 0, 0};    // the joint (start) in model space
  Char8 name[32] = {};   // zero-terminated
  Byte  parent = 255;    // parent bone index; 255 = none
  Byte  flag = 0;        // BONE_FLAG
  Byte  _padding[2] = {};
  Flt   length = 0.3f;   // along dir
  Flt   width = 0.2f;    // thickness as a fraction of length
  Flt   frac = 0.3f;     // fraction of length where the bone is widest

  Vec to() const { return pos + dir * length; } // the bone's end
  Vec center() const { return pos + dir * (length * 0.5f); }
  Orient  orient() const { return Orient(dir, perp); }
  OrientP orientP() const { return OrientP(pos, dir, perp); }

  // pos as a point, dir and perp by the axes; length follows dir's scaling.
  SkelBone& transform(const Matrix& m);
  SkelBone& setFromTo(const Vec& from, const Vec& to);
  void      draw(const Color& color) const; // animation/skeleton_draw.cpp
};
static_assert(sizeof(SkelBone) == 84);

// A named place on a bone for mounting items and effects; 72 bytes, the
// point record of skeleton files.
struct SkelPoint {
  Vec   dir{0, 0, 1};
  Vec   perp{0, 1, 0};
  Vec   pos{0, 0, 0};
  Char8 name[32] = {}; // zero-terminated
  Byte  bone = 255;    // the bone it is attached to; 255 = none
  Byte  _padding[3] = {};

  OrientP orientP() const { return OrientP(pos, dir, perp); }
  void    orientP(const OrientP& o) { dir = o.dir, perp = o.perp, pos = o.pos; }
};
static_assert(sizeof(SkelPoint) == 72);

struct Skeleton {
  Mems<SkelBone>  bones;
  Mems<SkelPoint> points;
  // Bindings of animations to this skeleton by animation file name; emptied
  // whenever the bones are replaced, since its entries hold bone indexes.
  mutable Cache<SkelAnim> skelAnims;

  Skeleton();
  Skeleton(const Skeleton& src);
  Skeleton& operator=(const Skeleton& src); // the bindings are not copied
  ~Skeleton() { skelAnims.del(); }

  Bool is() const { return bones.elms() || points.elms(); }
  Skeleton& del();

  // Searches run from the last element to the first, ignoring case: among
  // equal names the highest index wins. -1 / null when absent; the get forms
  // end the program instead.
  Int        findBoneI(CChar8* name) const;
  Int        findPointI(CChar8* name) const;
  SkelBone*  findBone(CChar8* name) const;
  SkelPoint* findPoint(CChar8* name) const;
  Int        getBoneI(CChar8* name) const;
  Int        getPointI(CChar8* name) const;
  SkelBone&  getBone(CChar8* name) const { return bones[getBoneI(name)]; }
  SkelPoint& getPoint(CChar8* name) const { return points[getPointI(name)]; }
  // Bone i (0 or more), the array first grown with default bones up to it.
  SkelBone&  getBoneNew(Int i);

  // "SKEL" files: versions 0..2 are read, 2 is written. A failed load leaves
  // the skeleton empty.
  Bool save(File& f) const;
  Bool load(File& f);
  Bool save(const Str& name) const;
  Bool load(const Str& name);

  Skeleton& move(const Vec& v);
  Skeleton& scale(const Vec& s);
  Skeleton& transform(const Matrix& m);
  Skeleton& mirrorX();
  Skeleton& mirrorY();
  Skeleton& mirrorZ();
  Skeleton& fromZUpRightHanded();
  // The current pose becomes the bind pose (animation/cskeleton.cpp).
  Skeleton& setFromPose(const CSkeleton& pose);
  // Bones and points, each kind only when its colour is not transparent.
  void draw(const Color& bone_color, const Color& point_color) const;

  // Parent steps between two bones through their nearest common ancestor;
  // indexes that name no bone are the virtual root above all top-level
  // bones; 255 when no meeting is found.
  Int hierarchyDistance(Int a, Int b) const;
  // Removes bone i; its children and points move to its parent. The remap
  // table (old index -> new, at least 256 entries) goes to `remap`.
  Skeleton& removeBone(Int i, Memc<Byte>* remap = null);
  // Parents before children (depth first); unreachable bones are dropped.
  Skeleton& sortBones(Memc<Byte>* remap = null);
  Skeleton& setBoneLengths();
  // Up to two skinning matrix numbers (bone + 1) for a vertex at pos, with
  // the weight of the first.
  void nearestBones(const Vec& pos, Flt* weight, Byte* matrix, Int pair_mode) const;

  // Reports bone and point names that occur more than once (a lookup by name
  // finds only one of them) in a "Warning" message box; changes nothing and
  // shows nothing for a clean skeleton (animation/skeleton_validate.cpp).
  void validate() const;
};

// Empties the Animations cache, then the Skeletons cache.
void DelAnimationsSkeletonsCache();
} // namespace MV
