// The readers Import dispatches to, one slot per foreign format. A slot is
// null while its reader is not part of the program; Import then returns
// false for that extension. Tests may put their own reader in a slot.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct Animation;
struct Mesh;
struct Skeleton;
struct XAnimation;
struct XMaterial;

struct ImportFormats {
  // Mesh, skeleton, one animation, materials, part material indexes.
  using SingleAnim = Bool (*)(const Str&, Mesh*, Skeleton*, Animation*, Memc<XMaterial>*, Memc<Int>*);
  // Mesh, skeleton, animations, materials, part material indexes.
  using Full = Bool (*)(const Str&, Mesh*, Skeleton*, Memc<XAnimation>*, Memc<XMaterial>*, Memc<Int>*);
  // Mesh, materials, part material indexes.
  using Geometry = Bool (*)(const Str&, Mesh*, Memc<XMaterial>*, Memc<Int>*);

  SingleAnim dae = null, b3d = null, ms3d = null;
  Bool (*bvh)(const Str&, Skeleton*, Animation*) = null;
  Full       fbx = null, x = null, ogre = null;
  Geometry   ase = null, obj = null, _3ds = null;
  Bool (*psk)(const Str&, Mesh*, Skeleton*, Memc<XMaterial>*, Memc<Int>*) = null;
  Bool (*psa)(const Str&, Skeleton*, Memc<XAnimation>*) = null;
  Bool (*wrl)(const Str&, Mesh*) = null;

  // The readers this program has (import_formats.cpp).
  ImportFormats();
};
extern ImportFormats ImportReaders;
} // namespace MV
