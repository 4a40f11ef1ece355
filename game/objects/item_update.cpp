#include "objects/item_object.h"

using namespace MV;

Bool ItemObject::update() {
  if (used) return false;
  return Game::Item::update();
}
