/*
 * Filters overlapped objects by type and weight.
 */
#include "characters/object_hit_detect.h"

#include "objects/item_object.h"

using namespace MV;

// Null or a non-item clears hitFound; a search reporting nothing keeps its old value.
Bool ObjectHitDetect::hit(Int /*group*/, Ptr /*user*/, Game::Obj* obj) {
  const auto* item = dynamic_cast<ItemObject*>(obj);
  hitFound = item && item->weight >= LIGHTEST_BLOW;
  return !hitFound;
}
