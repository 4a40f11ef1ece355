// Model and texture importers, font and shader builders that take a Str by
// value: each gets the script's copy (the operation owns it; the script's
// string never changes).
// The lists name these with via=; a method's object comes first.
#pragma once
#include "animation/animation.h"
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "base/str.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/shader_compile.h"
#include "import/import.h"
#include "import/import_3ds.h"
#include "import/import_ase.h"
#include "import/import_b3d.h"
#include "import/import_bvh.h"
#include "import/import_dae.h"
#include "import/import_fbx.h"
#include "import/import_ms3d.h"
#include "import/import_obj.h"
#include "import/import_ogre.h"
#include "import/import_psk.h"
#include "import/import_vrml.h"
#include "import/import_x.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"

namespace MV::Departure {
// Gives script bindings plain functions over the engine's import, font and shader operations,
// since an overloaded method or one called on an object is awkward to bind directly. Control goes
// straight through: the by-value Str parameters are built at the call, handed on in the same
// order, and destroyed once the call is over. Objects, lists and outputs travel as references or
// pointers, so the engine works on the caller's own. Nothing is tested here; a null pointer or an
// engine result passes through unchanged.
inline Bool ImageImportCubeTryCopy(Image& o, Str a0, Str a1, Str a2, Str a3, Str a4, Str a5, Int a6, Int a7, Bool a8) { return o.ImportCubeTry(a0, a1, a2, a3, a4, a5, a6, a7, a8); }
inline void ImageImportCubeCopy(Image& o, Str a0, Str a1, Str a2, Str a3, Str a4, Str a5, Int a6, Int a7, Bool a8) { o.ImportCube(a0, a1, a2, a3, a4, a5, a6, a7, a8); }
inline Bool MaterialImportReflectionCopy(Material& o, Str a0, Str a1, Bool a2, Bool a3) { return o.importReflection(a0, a1, a2, a3); }
// The second importReflection overload needs its own name here. The nine arguments select it,
// where the four of the form above select the other.
inline Bool MaterialImportReflectionCopy2(Material& o, Str a0, Str a1, Str a2, Str a3, Str a4, Str a5, Str a6, Bool a7, Bool a8) { return o.importReflection(a0, a1, a2, a3, a4, a5, a6, a7, a8); }
inline Bool MaterialImportLightMapCopy(Material& o, Str a0, Str a1, Bool a2, Bool a3) { return o.importLightMap(a0, a1, a2, a3); }
inline Bool MaterialImportDetailCopy(Material& o, Str a0, Str a1, Str a2, Str a3, Bool a4, Bool a5) { return o.importDetail(a0, a1, a2, a3, a4, a5); }
inline Bool MaterialImportMacroCopy(Material& o, Str a0, Str a1, Bool a2, Bool a3) { return o.importMacro(a0, a1, a2, a3); }
// All seven texts have one type, so two of them swapped would still compile; their order must
// match the engine's declaration.
inline Bool MaterialImportTexturesCopy(Material& o, Str a0, Str a1, Str a2, Str a3, Str a4, Str a5, Str a6, Bool a7, Bool a8) { return o.importTextures(a0, a1, a2, a3, a4, a5, a6, a7, a8); }
// Only the text is copied; the image and the parameters are the caller's own objects.
inline Bool FontCreateCopy(Font& o, Image& a0, Str a1, Bool a2, const FontCreateParams& a3) { return o.create(a0, a1, a2, a3); }
inline Bool FontMakeCopy(Image& a0, Str a1, Str a2, Int a3, Bool a4, Flt a5, Flt a6, CHARSET_TYPE a7) { return FontMake(a0, a1, a2, a3, a4, a5, a6, a7); }
// Unlike a0 and a1, a4 is a pointer and is not copied: whatever is written through it lands in the
// caller's Str.
inline Bool ShaderCompileTryCopy(Str a0, Str a1, SHADER_MODEL a2, Memc<ShaderMacro>* a3, Str* a4) { return ShaderCompileTry(a0, a1, a2, a3, a4); }
inline void ShaderCompileCopy(Str a0, Str a1, SHADER_MODEL a2, Memc<ShaderMacro>* a3) { ShaderCompile(a0, a1, a2, a3); }
// Takes one Animation, as the B3D, BVH and MS3D forms do; the FBX, X, PSA and Ogre forms take a
// list of XAnimation instead.
inline Bool ImportDAECopy(Str a0, Mesh* a1, Skeleton* a2, Animation* a3, Memc<XMaterial>* a4, Memc<Int>* a5) { return ImportDAE(a0, a1, a2, a3, a4, a5); }
inline Bool ImportFBXCopy(Str a0, Mesh* a1, Skeleton* a2, Memc<XAnimation>* a3, Memc<XMaterial>* a4, Memc<Int>* a5) { return ImportFBX(a0, a1, a2, a3, a4, a5); }
inline Bool ImportXCopy(Str a0, Mesh* a1, Skeleton* a2, Memc<XAnimation>* a3, Memc<XMaterial>* a4, Memc<Int>* a5) { return ImportX(a0, a1, a2, a3, a4, a5); }
inline Bool ImportASECopy(Str a0, Mesh* a1, Memc<XMaterial>* a2, Memc<Int>* a3) { return ImportASE(a0, a1, a2, a3); }
inline Bool ImportOBJCopy(Str a0, Mesh* a1, Memc<XMaterial>* a2, Memc<Int>* a3) { return ImportOBJ(a0, a1, a2, a3); }
// The level comes by reference, so a caller must have one; the importers' Mesh pointers have no
// such demand in their type.
inline Bool ExportOBJCopy(Str a0, MeshLod& a1) { return ExportOBJ(a0, a1); }
inline Bool Import3DSCopy(Str a0, Mesh* a1, Memc<XMaterial>* a2, Memc<Int>* a3) { return Import3DS(a0, a1, a2, a3); }
inline Bool ImportB3DCopy(Str a0, Mesh* a1, Skeleton* a2, Animation* a3, Memc<XMaterial>* a4, Memc<Int>* a5) { return ImportB3D(a0, a1, a2, a3, a4, a5); }
inline Bool ImportBVHCopy(Str a0, Skeleton* a1, Animation* a2) { return ImportBVH(a0, a1, a2); }
inline Bool ImportMS3DCopy(Str a0, Mesh* a1, Skeleton* a2, Animation* a3, Memc<XMaterial>* a4, Memc<Int>* a5) { return ImportMS3D(a0, a1, a2, a3, a4, a5); }
// This form has no animation operand; the PSA form below takes the animation list, with a skeleton
// but no mesh.
inline Bool ImportPSKCopy(Str a0, Mesh* a1, Skeleton* a2, Memc<XMaterial>* a3, Memc<Int>* a4) { return ImportPSK(a0, a1, a2, a3, a4); }
inline Bool ImportPSACopy(Str a0, Skeleton* a1, Memc<XAnimation>* a2) { return ImportPSA(a0, a1, a2); }
inline Bool ImportWRLCopy(Str a0, Mesh* a1) { return ImportWRL(a0, a1); }
inline Bool ImportOgreCopy(Str a0, Mesh* a1, Skeleton* a2, Memc<XAnimation>* a3, Memc<XMaterial>* a4, Memc<Int>* a5) { return ImportOgre(a0, a1, a2, a3, a4, a5); }
// Shares its operand list with the FBX, X and Ogre forms, so animations arrive here as a list too.
inline Bool ImportCopy(Str a0, Mesh* a1, Skeleton* a2, Memc<XAnimation>* a3, Memc<XMaterial>* a4, Memc<Int>* a5) { return Import(a0, a1, a2, a3, a4, a5); }
} // namespace MV::Departure
