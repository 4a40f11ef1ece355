/*
 * Saves placed objects' matrices behind a version number and reads the menu prop's id.
 */
#include "objects/world_classes.h"


using namespace MV;

Bool PlacedObj::save(File& f) {
  if (!Obj::save(f)) return false;
  f.cmpUIntV(0);
  f << _matrix;
  return f.writeOK();
}

Bool PlacedObj::load(File& f) {
  if (!Obj::load(f)) return false;
  UInt   ver;
  Matrix m;
  // Only version 0 is taken, and a failed read leaves _matrix as it was.
  if (!f.getUIntV(ver) || ver != 0 || !f.get(&m, sizeof(Matrix))) return false;
  _matrix = m;
  return true;
}

void PropObj::create(Game::ObjParams& params) {
  if (const Param* p = params.findParam("id")) id = p->asInt();
  Game::Animatable::create(params);
}
