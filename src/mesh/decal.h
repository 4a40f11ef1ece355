// Decal: a material projected onto whatever scene surfaces lie inside a
// unit box (-1..1 on each axis) placed by a matrix. Drawn as the box volume
// in a screen-space pass that reads the scene's position target, so it
// paints terrain, walls and objects alike. Body: decal.cpp.
#pragma once
#include "math/matrix.h"
#include "math/vec4.h"
#include "mesh/material.h"

namespace MV {
struct File;
struct ShaderTech;

struct Decal {
  Bool        terrain_only = false; // limited to the surfaces marked in the stencil
  Vec4        color{1, 1, 1, 1};    // multiplies the material
  Matrix      matrix = MatrixIdentity; // box to world (animated: to the owner's space)
  MaterialPtr _material;
  ShaderTech* technique[2] = {null, null}; // normal pass, palette pass

  Decal() = default;

  const MaterialPtr& material() const { return _material; }
  Decal&             material(const MaterialPtr& material); // and the techniques again

  // matrix = decal box in the owner's space, for drawAnimated(owner, ...).
  Decal& setMatrix(const Matrix& owner, const Matrix& decal);

  void drawStatic(Flt alpha) const;
  void drawAnimated(const Matrix& owner, Flt alpha) const; // at matrix * owner

  // The record: version 0, terrain_only, colour, matrix, material name.
  Bool save(File& f) const;
  // False with every field zero for another version or data cut short;
  // false (logged) for a material the cache cannot load.
  Bool load(File& f);

 private:
  void validate();
  void clear();
  void draw(const Matrix& world, Flt alpha) const;
};
} // namespace MV
