// ObjectGrass: hidden in snow and fall, and its record.
#include "objects/object_grass.h"

#include <cstring>

#include "file/file.h"
#include "objects/environment_presets.h"

using namespace MV;

void ObjectGrass::create(Game::ObjParams& p) {
  Game::Static::create(p);
  // The weather is asked for at each drawPrepare and not stored here, so the patch comes back by
  // itself when the weather kind changes.
  flag = false;
}

UInt ObjectGrass::drawPrepare() {
  const Int kind = GetEnvironmentPresets().weatherKind;
  if (kind == WEATHER_SNOW || kind == WEATHER_FALL) return 0;
  return Game::Static::drawPrepare();
}

Bool ObjectGrass::save(File& f) {
  if (!Game::Static::save(f)) return false;
  f.put(values, VALUES);
  return f.writeOK();
}

Bool ObjectGrass::load(File& f) {
  if (!Game::Static::load(f)) return false;
  // Read into a local first, so a short record leaves the old values; the static state before them
  // is already replaced by then.
  Byte read[VALUES];
  if (!f.get(read, VALUES)) return false;
  std::memcpy(values, read, VALUES);
  flag = false;
  return true;
}
