// volumeFog (world object type 24): a box of coloured fog standing on its
// position, drawn by the game's render function in one weather type only.
// It has no mesh and no body: creation reads its parameters and nothing
// else. The box is axis-aligned whatever the template's rotation.
//
// Saved: the engine's static state, then the colour (4 bytes), the matrix
// (48), the size (12) and the weather type (4); a load does not replay the
// creation.
//
// Index: fields · virtual slots · drawing
#pragma once
#include "game/game_static.h"
#include "game/obj_params.h"
#include "math/color.h"
#include "math/obox.h"

struct volumeFog : MV::Game::Static {
  static constexpr MV::Int NO_WEATHER = -1; // without "weatherType": never drawn

  // --- fields ---
  MV::Matrix fogMatrix{MV::Vec(0, 0, 0), MV::Vec(0, 0, 0)}; // the template's final matrix; its position is used
  MV::Color  color{0, 0, 0, 255};                         // "col"; alpha is the density
  MV::Vec    size{1, 1, 1};                               // the template's three-axis scale
  MV::Int    weatherType = NO_WEATHER;                    // "weatherType"

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  // The fog's own place: the world files and streams it by this position
  // (the static base's matrix stays unset, as no mesh is created).
  void       pos(const MV::Vec& p) override { fogMatrix.pos = p; }
  MV::Vec    pos() override { return fogMatrix.pos; }
  void       matrix(const MV::Matrix& m) override { fogMatrix = m; }
  MV::Matrix matrix() override { return fogMatrix; }
  MV::Bool update() override { return true; }
  MV::UInt drawPrepare() override { return 0; }
  MV::Bool save(MV::File& f) override;
  // A record cut short fails.
  MV::Bool load(MV::File& f) override;

  // --- drawing ---
  // The volume: x and z centred on the position, y from it upwards, under
  // the identity matrix.
  MV::OBox box() const;
  // In the blend pass (render mode 9) while the presets' weather kind is
  // the volume's weather type: the box with the colour's alpha as density.
  void     drawFog();
};
