#include "cutscenes/cam_cutscene.h"

#include "game/param.h"
#include "objects/saved_template.h"

using namespace MV;

CamCutscene::CamCutscene() { _mesh.clear(); }

void CamCutscene::create(Game::ObjParams& p) {
  Game::Static::create(p);
  params = p;
  _mesh.clear();
  if (const Param* x = p.findParam("name")) name = x->asText();
  if (const Param* x = p.findParam("MoveType")) moveType = x->asEnum();
  if (const Param* x = p.findParam("MoveDir")) moveDir = x->asEnum();
}

Bool CamCutscene::save(File& f) { return params.save(f); }

// A saved game is the user's file: a placement the engine cannot take (its
// actor's creation would end the program) fails the load.
Bool CamCutscene::load(File& f) {
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  create(p);
  return true;
}
