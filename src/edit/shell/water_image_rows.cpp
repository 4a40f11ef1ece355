// The water parameters' image rows.
#include "edit/shell/water_image_rows.h"

#include "graphics/water_params.h"

namespace MV::Edit {
namespace {
// Any slot other than 0 or 1 selects the fake reflection, matching the final else in
// WaterImageSet.
const ImagePtr& WaterSlot(const WaterParams& w, Int slot) {
  return slot == 0 ? w.diffuse() : slot == 1 ? w.normal() : w.fakeReflection();
}
} // namespace

Str WaterImageName(const WaterParams& w, Int slot) { return _Images.name(WaterSlot(w, slot)()); }

void WaterImageSet(WaterParams& w, Int slot, const Str& name) {
  if (WaterImageName(w, slot) == name) return;
  ImagePtr img;
  // An empty name skips the load, leaving a null image that clears the slot.
  if (name.is()) img.get(name());
  // The three images are set together, so the two untouched ones are passed back.
  if (slot == 0) w.images(img, w.normal(), w.fakeReflection());
  else if (slot == 1) w.images(w.diffuse(), img, w.fakeReflection());
  else w.images(w.diffuse(), w.normal(), img);
}
} // namespace MV::Edit
