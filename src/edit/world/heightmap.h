// Edit::Heightmap: the editable terrain of one area - a square grid of
// vertices (a power of two plus one, 3 .. 129 on a side) with a height, an
// optional colour and up to three weighted materials each. Four soft images
// hold them, pixel (x, y) being vertex (x, y), x along the world's x axis
// and y along z; the material bytes index the heightmap's own palette.
// Neighbouring areas share their border vertices.
//
// Section index: resolution; images and palette; vertex access; creation
// (create, from a quarter, from four); records.
#pragma once
#include "edit/world/material_palette.h"
#include "graphics/image.h"
#include "math/vec.h"
#include "math/vec_int.h"

namespace MV {
struct Mesh;
namespace Game {
struct WorldSettings;
}

namespace Edit {
struct HeightmapWorkspace; // heightmap_build.h

struct Heightmap {
  // --- resolution ---
  static constexpr Int MIN_RES = 3, MAX_RES = 129;
  // v clamped to 2 .. 129, rounded to the nearest power of two p (doubled
  // above 1.5 p), plus one.
  static Int Resolution(Int v);
  static Bool ValidResolution(Int res); // 3 .. 129 and a power of two plus one

  // --- images and palette ---
  Image           heights;   // F32: height / area size
  Image           colors;    // R8G8B8 or empty (every vertex white)
  Image           mtrlIndex; // B8G8R8A8: bytes 0..2 palette indices of the three slots, byte 3 kept
  Image           mtrlBlend; // F32_3: the slots' weights, summing to 1 unless all 0
  MaterialPalette palette;

  // One material combination of the last mesh build: combination i is part
  // i of every level. Only the key survives a copy.
  struct Combo {
    UInt  key = 0; // bytes 0..2: palette indices, descending, 0 where fewer; byte 3: 0
    Bool  used = false;
    Int   vtxs = 0, tris = 0, quads = 0; // of the level being built
    Int   ofsPos = -1, ofsNrm = -1, ofsTex0 = -1, ofsTex1 = -1, ofsColor = -1, ofsMaterial = -1;
    Byte* vtxData = null;
    Byte* indData = null;
    Int   vtxSize = 0, written = 0;
    Bool  bit16 = true, packedNrm = false;
  };
  Memc<Combo> combos;
  using Workspace = HeightmapWorkspace;

  Bool is() const { return heights.is(); }
  Int  resolution() const { return heights.x(); }
  Int  materials() const { return palette.elms(); }
  MaterialPtr material(Int i) const { return palette.at(i); }

  // --- vertex access ---
  Flt  height(Int x, Int y) const { return heights.pixelF(x, y); }
  void height(Int x, Int y, Flt h) { heights.pixelF(x, y, h); }
  Color color(Int x, Int y) const; // white without a colour image or outside it
  // Nothing outside; white on an empty colour image creates none.
  void color(Int x, Int y, const Color& c);
  VecB4 index(Int x, Int y) const; // the four index bytes
  void  index(Int x, Int y, const VecB4& i);
  Vec   blend(Int x, Int y) const;
  void  blend(Int x, Int y, const Vec& w);
  void setMaterial(Int x, Int y, const MaterialPtr& m0, Flt w0, const MaterialPtr& m1, Flt w1, const MaterialPtr& m2,
                   Flt w2);
  Bool getMaterial(Int x, Int y, MaterialPtr& m0, Flt& w0, MaterialPtr& m1, Flt& w1, MaterialPtr& m2, Flt& w2) const;

  // --- creation ---
  // Neighbours at (x-1, z), (x+1, z), (x, z-1), (x, z+1) and the four
  // diagonals, any of them null: their touching borders and materials are
  // taken over, the heights only with `smooth`.
  Heightmap& create(Int res, Flt height, const MaterialPtr& material, Bool smooth, const Heightmap* l,
                    const Heightmap* r, const Heightmap* b, const Heightmap* f, const Heightmap* lb,
                    const Heightmap* lf, const Heightmap* rb, const Heightmap* rf);
  // Heights and colours cubic, materials nearest; corners stay corners.
  Heightmap& resize(Int res);
  // One quarter of src (the middle line kept), for an area half as large.
  Heightmap& createFromQuarter(const Heightmap& src, Bool right, Bool forward, const Game::WorldSettings& s);
  // Four old areas (a at (2x, 2z), b (2x+1, 2z), c (2x, 2z+1), d (2x+1, 2z+1),
  // any null) into one twice as large.
  Heightmap& createFromQuad(const Heightmap* a, const Heightmap* b, const Heightmap* c, const Heightmap* d,
                            const Game::WorldSettings& s);
  Heightmap& copyFrom(const Heightmap& src);
  Heightmap& del();

  // --- mesh build (heightmap_build.cpp) ---
  // The terrain mesh in area units, max(1, 4 - quality) levels with
  // crack-free borders against the neighbours (null: missing; another
  // resolution counts as missing). False when a part's buffers could not be
  // made (the build still completes). ws: the caller's workspace (one per
  // thread), or null for one of the call's own.
  Bool build(Mesh& mesh, Int quality, Flt texScale, Bool ambientOcclusion, Bool removeUnused, Bool createBase,
             Workspace* ws, const Heightmap* l, const Heightmap* r, const Heightmap* b, const Heightmap* f,
             const Heightmap* lb, const Heightmap* lf, const Heightmap* rb, const Heightmap* rf);
  Bool build(Mesh& mesh, Int quality, Flt texScale, Bool ambientOcclusion, const Heightmap* l, const Heightmap* r,
             const Heightmap* b, const Heightmap* f, const Heightmap* lb, const Heightmap* lf, const Heightmap* rb,
             const Heightmap* rf);
  void updateNormals(Mesh& mesh, Int quality, const Heightmap* l, const Heightmap* r, const Heightmap* b,
                     const Heightmap* f) const;
  void updateBox(Mesh& mesh) const;
  // Drops the combinations no level used (with their parts) and the palette
  // entries no key holds, renumbering keys and vertex bytes.
  void removeUnusedCombos(Mesh& mesh);
  void remapVtxMaterials(Int removed);

  // --- records ---
  // version 0, the four image bodies (colours R8G8B8, weights quantised to
  // R8G8B8), Int palette count and the material names.
  Bool save(File& f) const;
  // False for another version, a damaged image or a bad palette count (what
  // was read is kept); false with everything emptied for images of the
  // wrong shape or a resolution the mesh build cannot take.
  Bool load(File& f);

 private:
  void resizeImages(Int n); // to n x n without normalising
  void translateIndex(const Heightmap& src, Int sx, Int sy, Int dx, Int dy);
};
} // namespace Edit
} // namespace MV
