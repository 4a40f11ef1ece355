// bloodObject: creation, the flow and its fade, the blended draw, the
// saved parameters.
#include "objects/blood_object.h"

#include "base/time.h"
#include "file/file.h"
#include "game/param.h"
#include "graphics/renderer.h"
#include "graphics/shader_param.h"
#include "mesh/mesh.h"
#include "objects/saved_template.h"

using namespace MV;

// Runs one blood object from creation to fade: startFlow arms it, update advances the flow and
// publishes it to the shader, drawBlend draws it while active, and load rebuilds it through
// create.
void bloodObject::create(Game::ObjParams& p) {
  Game::Static::create(p);
  params = p;
  if (_mesh && _mesh->parts.elms())
    if (Material* m = _mesh->parts[0].material(0)()) m->user_type = USER_TYPE;
  const Param* n = p.findParam("name");
  name = n ? n->asText() : Str();
}

void bloodObject::startFlow(Flt seconds) {
  flow = 1;
  flowTimer = 0;
  active = true;
  endTime = Time.time() + seconds;
}

Bool bloodObject::update() {
  if (!active) return true;
  const Flt dt = Time.d();
  if (Time.time() > endTime) {
    // Falls by one per second, so startFlow(5) flows for five seconds and is gone about a second
    // later.
    flow -= dt;
    if (flow < 0) active = false;
  }
  flowTimer += dt;
  if (ShaderParam* sp = FindShaderParam("BloodFlow")) sp->set(Vec2(flow, flowTimer * 0.06f));
  return true;
}

void bloodObject::drawBlend() {
  if (!active || Renderer() != RM_BLEND || !_mesh) return;
  // The lock is global, so it is cleared right after the draw.
  MaterialLock = _material();
  _mesh->drawBlend(_matrixScaled, nullptr);
  MaterialLock = nullptr;
}

Bool bloodObject::save(File& f) { return params.save(f) && f.writeOK(); }

Bool bloodObject::load(File& f) {
  // Read into a local first: a failed read leaves this object unchanged.
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  create(p);
  // create leaves the flow fields alone, so they are reset here.
  active = false;
  flow = 1;
  flowTimer = 0;
  return true;
}
