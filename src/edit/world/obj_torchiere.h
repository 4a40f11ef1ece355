// Edit::ObjTorchiere: the companion of world objects whose type is a
// torchiere, a standing lamp with a flame. It shows the lamp in the editor
// as it will stand in the game: the template's mesh as its body, the mesh
// that its "glow" parameter names as the lit shade (drawn with the body,
// casting no shadow), and the particle set that its "particles" parameter
// names as the flame, filed in the pass of the set's render mode.
#pragma once
#include "edit/world/obj_class.h"
#include "graphics/particles.h"
#include "math/matrix.h"

namespace MV::Edit {
struct ObjTorchiere : ObjClass {
  MeshPtr   body;
  MeshPtr   glow;
  Matrix    matrix = MatrixIdentity; // the object's final matrix when created
  Particles flame;

  // The body, shade and flame of the template (each left out where it
  // names none or its file does not load), at the template's final matrix.
  void create(Game::ObjParams& params) override;
  void update() override { flame.update(); }
  // Queues the body and the shade where they are in view; files the flame
  // by its render mode (0x200 blend, 0x4000 palette, 0x8000 second palette)
  // while it has particles.
  UInt drawPrepare() override;
  void drawShadow() override; // the body's
  void drawPalette() override { flame.draw(1); }
  void drawPalette1() override { flame.draw(1); }
  void drawBlend() override { flame.draw(1); }
  // The flame goes first, then the shade's mesh reference and then the
  // body's (members in reverse order), each pointer left null.
  ~ObjTorchiere() override = default;

  static constexpr UInt DRAW_BLEND = 0x200, DRAW_PALETTE = 0x4000, DRAW_PALETTE1 = 0x8000;
};
// Registers the companion for the type "OBJ_TORCHIERE" by name.
void InstallObjTorchiere();
} // namespace MV::Edit
