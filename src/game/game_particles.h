// Game::ObjParticles: a particle emitter placed in the world, a copy of a
// cached particle file named by the template's "particles", scaled and
// turned with the template. Game::ObjLightPoint and Game::ObjLightCone: one
// light of the renderer added every frame their area is active, from the
// template's "cast_shadows", "volumetric", "color" (and for the cone
// "angle" and "falloff"); drawPrepare(const Matrix&) adds the light at a
// place moved by a matrix, for classes that carry their light around.
//
// Saved states, after the base's and a variable-length 0:
//   particles: the "PRTC" form without the particle array;
//   point light: cast shadows (byte), range, position, colour (Flts) -
//     the volumetric amount is not part of it;
//   cone light: cast shadows (byte), range, volumetric, angle, falloff,
//     position, direction, colour (Flts).
#pragma once
#include "game/game_obj.h"
#include "graphics/particles.h"

namespace MV::Game {
struct ObjParticles : Obj {
  void   create(ObjParams& params) override;
  void   pos(const Vec& pos) override { _particles.matrix.pos = pos; }
  Vec    pos() override { return _particles.matrix.pos; }
  void   matrix(const Matrix& matrix) override { _particles.matrix = matrix; }
  Matrix matrix() override { return _particles.matrix; }
  Bool   update() override; // always true, whatever the particles report
  UInt   drawPrepare() override; // the bit of the particles' render mode
  void   drawBlend() override { _particles.draw(1); }
  void   drawPalette() override { _particles.draw(1); }
  void   drawPalette1() override { _particles.draw(1); }
  Bool   save(File& f) override;
  Bool   load(File& f) override;

  Particles&       particles() { return _particles; }
  const Particles& particles() const { return _particles; }

 protected:
  Particles _particles;
};

struct ObjLightPoint : Obj {
  void   create(ObjParams& params) override;
  void   pos(const Vec& pos) override { _pos = pos; }
  Vec    pos() override { return _pos; }
  void   matrix(const Matrix& matrix) override { _pos = matrix.pos; }
  Matrix matrix() override { return Matrix(_pos); } // identity axes
  Bool   update() override { return true; }
  UInt   drawPrepare() override; // adds the light: 0
  Bool   save(File& f) override;
  Bool   load(File& f) override;
  virtual void drawPrepare(const Matrix& matrix); // the light at pos * matrix

  Bool castShadows() const { return _castShadows; }
  Flt  range() const { return _range; }
  Flt  volumetric() const { return _volumetric; }
  const Vec& color() const { return _color; }

 protected:
  Bool _castShadows = true;
  Flt  _range = 0;
  Flt  _volumetric = 0;
  Vec  _pos{0, 0, 0};
  Vec  _color{1, 1, 1};

  void addLight(const Vec& pos);
};

struct ObjLightCone : Obj {
  void   create(ObjParams& params) override;
  void   pos(const Vec& pos) override { _pos = pos; }
  Vec    pos() override { return _pos; }
  // The position and the z axis as it is (not normalised).
  void   matrix(const Matrix& matrix) override { _pos = matrix.pos, _dir = matrix.z; }
  Matrix matrix() override { return Matrix(_pos); } // identity axes
  Bool   update() override { return true; }
  UInt   drawPrepare() override; // adds the light: 0
  Bool   save(File& f) override;
  Bool   load(File& f) override;
  // The light at pos * matrix, turned by the matrix's axes.
  virtual void drawPrepare(const Matrix& matrix);

  Bool castShadows() const { return _castShadows; }
  Flt  range() const { return _range; }
  Flt  volumetric() const { return _volumetric; }
  Flt  angle() const { return _angle; }
  Flt  falloff() const { return _falloff; }
  const Vec& dir() const { return _dir; }
  const Vec& color() const { return _color; }

 protected:
  Bool _castShadows = true;
  Flt  _range = 0;
  Flt  _volumetric = 0;
  Flt  _angle = 1;
  Flt  _falloff = 0.5f;
  Vec  _pos{0, 0, 0};
  Vec  _dir{0, 0, 1};
  Vec  _color{1, 1, 1};

  void addLight(const Vec& pos, const Vec& dir);
};
} // namespace MV::Game
