// The editor's tools from scripts: forms whose operands or results differ
// from the engine operation's.
// - The viewport's getters read its members (the engine declares them const).
// - The palette, heightmap and block grid take the neighbours and libraries
//   the texts give as plain pointers and references and hand them on as the
//   engine's read-only forms; record writers drop the engine's answer.
// - A tab bar's tab by an index outside the tabs is the script fault.
// - The save-changes dialog's element setter fills the element's identity.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "edit/shell/image_controls.h"
#include "edit/shell/save_changes.h"
#include "edit/shell/viewport4.h"
#include "edit/world/blocks.h"
#include "edit/world/heightmap.h"
#include "edit/world/material_palette.h"
#include "script/script_fault.h"

namespace MV::Departure {
// --- material palette ---
inline Bool MaterialPaletteClean(Edit::MaterialPalette& o, Bool* used, Byte* remap) { return o.clean(used, remap); }
inline void MaterialPaletteSave(Edit::MaterialPalette& o, File& f) { o.save(f); }
inline void MaterialPaletteCompress(Edit::MaterialPalette& o, File& f, StrLibrary& lib) { o.compress(f, lib); }
inline void MaterialPaletteDecompress(Edit::MaterialPalette& o, File& f, StrLibrary& lib) { o.decompress(f, lib); }

// --- tab bar pictures ---
inline Edit::TabsImage& TabsImageImage(Edit::TabsImage& o, Int i, ImagePtr image) { return o.image(i, image); }
inline Edit::TabsImage::Tab& TabsImageTab(const Edit::TabsImage& o, Int i) { return o.tab(ScriptIndex(i, o.tabs())); }

// --- save-changes dialog ---
inline Edit::SaveChanges::Elm& SaveChangesElmSet(Edit::SaveChanges::Elm& o, const Str& name, const Str& displayName,
                                                 const UID& id, Ptr user) {
  o.name = name;
  o.displayName = displayName;
  o.id = id;
  o.user = user;
  return o;
}
inline void SaveChangesCreate(Edit::SaveChanges& o) { o.create(); }

// --- four-view viewport ---
inline Bool Viewport4DrawCube(Edit::Viewport4& o) { return o.drawCubeOn; }
inline Bool Viewport4DrawZoom(Edit::Viewport4& o) { return o.drawZoomOn; }
inline Bool Viewport4Fpp(Edit::Viewport4& o) { return o.fppOn; }
inline Bool Viewport4Lock(Edit::Viewport4& o) { return o.lockOn; }
inline Bool Viewport4Perspective(Edit::Viewport4& o) { return o.perspectiveOn; }
inline Bool Viewport4Horizontal(Edit::Viewport4& o) { return o.horizontalOn; }
inline Bool Viewport4Keyboard(Edit::Viewport4& o) { return o.keyboardOn; }
inline Int  Viewport4Sel(Edit::Viewport4& o) { return o.selected; }
inline Edit::Viewport4::MOVE_MODE Viewport4MoveMode(Edit::Viewport4& o) { return o.moveModeOn; }
inline Edit::Viewport4::View*     Viewport4Focus(Edit::Viewport4& o) { return o.focus_; }
inline Edit::Viewport4::View*     Viewport4Lit(Edit::Viewport4& o) { return o.lit(); }
inline Bool Viewport4Visible(Edit::Viewport4& o) { return o.visible(); }
inline void Viewport4Update(Edit::Viewport4& o) { o.update(); }

// --- heightmap ---
inline Edit::Heightmap& HeightmapCreate(Edit::Heightmap& o, Int res, Flt height, MaterialPtr material, Bool smooth,
                                        Edit::Heightmap* l, Edit::Heightmap* r, Edit::Heightmap* b, Edit::Heightmap* f,
                                        Edit::Heightmap* lb, Edit::Heightmap* lf, Edit::Heightmap* rb,
                                        Edit::Heightmap* rf) {
  return o.create(res, height, material, smooth, l, r, b, f, lb, lf, rb, rf);
}
inline void HeightmapResize(Edit::Heightmap& o, Int res) { o.resize(res); }
inline void HeightmapBuild(Edit::Heightmap& o, Mesh& mesh, Int quality, Flt texScale, Bool ambientOcclusion,
                           Edit::Heightmap* l, Edit::Heightmap* r, Edit::Heightmap* b, Edit::Heightmap* f,
                           Edit::Heightmap* lb, Edit::Heightmap* lf, Edit::Heightmap* rb, Edit::Heightmap* rf) {
  o.build(mesh, quality, texScale, ambientOcclusion, l, r, b, f, lb, lf, rb, rf);
}
inline void HeightmapSave(Edit::Heightmap& o, File& f) { o.save(f); }

// --- voxel blocks ---
inline void BlocksBuildMesh(Edit::Blocks& o, Flt texScale, Edit::BlocksOcclusion* occl, Edit::Blocks* l,
                            Edit::Blocks* r, Edit::Blocks* b, Edit::Blocks* f, Edit::Blocks* lb, Edit::Blocks* lf,
                            Edit::Blocks* rb, Edit::Blocks* rf) {
  o.buildMesh(texScale, occl, Edit::BlocksNeighbours{l, r, b, f, lb, lf, rb, rf});
}
inline void BlocksUpdateMesh(Edit::Blocks& o, Flt texScale, Edit::BlocksOcclusion* occl, const BoxI& box,
                             Edit::Blocks* l, Edit::Blocks* r, Edit::Blocks* b, Edit::Blocks* f, Edit::Blocks* lb,
                             Edit::Blocks* lf, Edit::Blocks* rb, Edit::Blocks* rf) {
  o.updateMesh(texScale, occl, box, Edit::BlocksNeighbours{l, r, b, f, lb, lf, rb, rf});
}
inline void BlocksSave(Edit::Blocks& o, File& f, Bool built) { o.save(f, built); }
inline void BlocksCompress(Edit::Blocks& o, File& f, StrLibrary& lib) { o.compress(f, lib); }
inline void BlocksDecompress(Edit::Blocks& o, File& f, StrLibrary& lib) { o.decompress(f, lib); }
} // namespace MV::Departure
