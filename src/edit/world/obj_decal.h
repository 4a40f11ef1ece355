// Edit::ObjDecal: the companion of world objects whose type is a decal or a
// mesh overlay. It holds the decal as the object shows it in the editor's
// overlay pass; the world build takes its decal (or, for a mesh overlay,
// its material and matrix) from here.
#pragma once
#include "edit/world/obj_class.h"
#include "mesh/decal.h"

namespace MV::Edit {
struct ObjDecal : ObjClass {
  Decal decal;

  // Limited to the terrain; at DecalMatrix of the object's final matrix;
  // the object's material.
  void create(Game::ObjParams& params) override;
  void setShader() override;
  UInt drawPrepare() override { return DRAW_OVERLAY; }
  void drawOverlay() override;

  static constexpr UInt DRAW_OVERLAY = 0x20;
  // The decal's matrix for an object's final matrix: its axes at half
  // length, y and z exchanged and the new y reversed.
  static Matrix DecalMatrix(const Matrix& object);
};
// Registers the companion for the types "OBJ_DECAL" and "OBJ_MESH_OVERLAY"
// by name: it follows whichever type enumeration is loaded when an object
// takes its class.
void InstallObjDecal();
} // namespace MV::Edit
