// Edit::Lake and Edit::River: the world's water as global editor objects,
// in the groups "Lakes" and "Rivers". A lake is a set of closed polygons
// whose inside is a flat surface with a depth (polygons inside others are
// its islands); a river is a graph of vertices with a radius each, joined by
// edges, whose surface is a ribbon along the edges. Each refers to a water
// parameters file, or to none for the main water object's parameters. The
// render object (WaterArea) is made at the first draw of the water pass,
// rebuilt by every change once made, and never copied.
//
// Records (entries of the groups' paks): the global object's base record,
// then cmpUIntV 0 and Flt depth; a lake: Int polygon count, per polygon an
// Int point count and the points (three Flt each); a river: Int vertex count
// with the vertices (Flt radius, three Flt position), Int edge count with
// the edges (two Int vertex indexes); last the parameters' file name
// (File::putStr; empty for none).
#pragma once
#include "base/memc.h"
#include "edit/world/obj_global.h"
#include "graphics/water_params.h"
#include "math/vec_int.h"

namespace MV {
struct Color;
struct MeshBase;
struct WaterArea;
}

namespace MV::Edit {
typedef CachePtr<WaterParams, WaterParamsCache> WaterParamsPtr;

struct Lake : ObjGlobal {
  Flt                   depth = 3;
  Memc<Memc<Vec>>       polys; // each in order around its outline
  WaterParamsPtr        params;
  WaterArea*            mesh = null; // owned

  Lake() = default;
  // Out of the world editor's selection and lit point; the render object goes.
  ~Lake() override;
  // Base, depth, polygons and parameters; the copy has no render object.
  Lake(const Lake& src) : ObjGlobal(src) { *this = src; }
  Lake& operator=(const Lake& src);

  Bool is() const override { return polys.elms() > 0; }
  void setChanged() override; // the base's, then the render object again when it exists
  void setArea() override;    // the x and z extent of every point
  Bool save(File& f) const override;
  // False for a failing base record or another version.
  Bool load(File& f, const UID& id, const DateTime& time) override;

  // The surface from the polygons of three points or more (the outer ones
  // filled, the ones inside them left open), every triangle facing up.
  void setRender();
  // In the water pass the surface (made when missing); in the overlay pass
  // the walls (with `fill` when it has alpha) and the outlines in `line`.
  void draw(const Color& line, const Color& fill);
  // The surface's triangles for the points (exposed for tests).
  static void BuildSurface(const Memc<Memc<Vec>>& polys, MeshBase& mesh);
};

struct River : ObjGlobal {
  struct Vtx {
    Flt radius; // half the width there
    Vec pos;
  };
  static_assert(sizeof(Vtx) == 16);

  Flt            depth = 3;
  Memc<Vtx>      vtxs;
  Memc<VecI2>    edges; // vertex index pairs, each inside vtxs and not a loop
  WaterParamsPtr params;
  WaterArea*     mesh = null; // owned

  River() = default;
  ~River() override;
  River(const River& src) : ObjGlobal(src) { *this = src; }
  River& operator=(const River& src);

  Bool is() const override { return vtxs.elms() > 0; }
  void setChanged() override;
  void setArea() override; // the x and z extent of the vertex positions (radii not included)
  Bool save(File& f) const override;
  // False for a failing base record or another version. An edge that
  // leaves the vertices or joins a vertex to itself is dropped.
  Bool load(File& f, const UID& id, const DateTime& time) override;

  void setRender();
  void draw(const Color& line, const Color& fill);
  // The ribbon's faces for the vertices and edges (exposed for tests).
  static void BuildSurface(const Memc<Vtx>& vtxs, const Memc<VecI2>& edges, MeshBase& mesh);
};

// The parameters of a file name: none for an empty name, else the cache's
// element (its empty element where the cache keeps one for a file it
// cannot load; never the end of the program).
WaterParamsPtr WaterParamsOf(const Str& name);
// The cache's name of the parameters, empty for none.
Str WaterParamsName(const WaterParamsPtr& params);
} // namespace MV::Edit
