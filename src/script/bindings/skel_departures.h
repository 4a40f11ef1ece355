// Skeleton and animation forms that the engine declares otherwise than
// scripts name them (a const object handing out its own members for
// writing, a reference where the engine gives a pointer, a save whose
// result scripts do not see). The lists name these with via=; a method's
// object comes first.
#pragma once
#include "animation/anim_keys.h"
#include "animation/animation.h"
#include "animation/cskeleton.h"
#include "animation/motion.h"
#include "animation/skel_anim.h"
#include "animation/skeleton.h"
#include "file/file.h"
#include "script/script_fault.h"

namespace MV::Departure {
// --- animated skeleton: bones and points by index or name -------------------------------------
// The index is the script's to keep inside the skeleton; outside it the
// script faults before any bone is reached.
inline CSkelBone& CSkeletonBoneAt(const CSkeleton& s, Int i) {
  return const_cast<CSkeleton&>(s).bone(ScriptIndex(i, s.bones()));
}
inline OrientP& CSkeletonPointAt(const CSkeleton& s, Int i) {
  return const_cast<OrientP&>(s.point(ScriptIndex(i, s.points())));
}
// A missing name ends the program inside getBoneI / getPointI.
inline CSkelBone& CSkeletonGetBone(const CSkeleton& s, CChar8* name) { return const_cast<CSkeleton&>(s).getBone(name); }
inline OrientP&   CSkeletonGetPoint(const CSkeleton& s, CChar8* name) { return const_cast<CSkeleton&>(s).getPoint(name); }
inline CSkelBone* CSkeletonFindBone(const CSkeleton& s, CChar8* name) { return const_cast<CSkeleton&>(s).findBone(name); }
inline OrientP*   CSkeletonFindPoint(const CSkeleton& s, CChar8* name) { return const_cast<CSkeleton&>(s).findPoint(name); }
// getSkelAnim ends the program for a missing name, so the pointer is never null here.
inline SkelAnim& CSkeletonGetSkelAnim(const CSkeleton& s, const Str& name) { return *s.getSkelAnim(name); }

// --- animated skeleton: the engine takes these arguments as const ------------------------------
inline CSkeleton& CSkeletonCreateFrom(CSkeleton& s, CSkeleton& src) { return s.create(src); }
inline CSkeleton& CSkeletonAnimateRef(CSkeleton& s, SkelAnim& a, Flt time, Flt blend, Bool replace) {
  return s.animate(a, time, blend, replace);
}
inline CSkeleton& CSkeletonAnimatePtr(CSkeleton& s, SkelAnim* a, Flt time, Flt blend, Bool replace) {
  return s.animate(a, time, blend, replace);
}
inline CSkeleton& CSkeletonAnimateMotion(CSkeleton& s, Motion& m, Bool replace) { return s.animate(m, replace); }
inline void       CSkeletonSave(CSkeleton& s, File& f) { s.save(f); }

// --- key tracks and bound animations: the engine reads the skeleton as const -------------------
inline AnimKeys& AnimKeysRotToOrn(AnimKeys& k, Skeleton& s, Int bone, Bool loop) { return k.convertRotToOrn(s, bone, loop); }
inline AnimKeys& AnimKeysOrnToRot(AnimKeys& k, Skeleton& s, Int bone, Bool loop) { return k.convertOrnToRot(s, bone, loop); }
inline SkelAnim& SkelAnimCreate(SkelAnim& a, Skeleton& s, Animation& anim) { return a.create(s, anim); }
} // namespace MV::Departure
