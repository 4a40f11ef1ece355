// XAnimation: an animation as a model importer hands it over, with its name.
#pragma once
#include "animation/animation.h"
#include "base/str.h"

namespace MV {
struct File;

struct XAnimation {
  Str       name;
  Animation anim;

  // The plug-in record: version 0, the name, then the animation's own
  // tagged stream. False for another version or damaged data.
  Bool load(File& f);
};
} // namespace MV
