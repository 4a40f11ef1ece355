// TextureRole: which map an image file holds, told by its name, so that the
// material editor can import several dropped pictures together ("wall.png"
// the colour, "wall.nrm.png" or "wall_normal.png" its normal map).
#pragma once
#include "base/str.h"

namespace MV::Edit {
enum TEXTURE_ROLE : Int {
  TEXTURE_COLOR,
  TEXTURE_ALPHA,
  TEXTURE_NORMAL,
  TEXTURE_BUMP,
  TEXTURE_SPECULAR,
  TEXTURE_GLOW,
  TEXTURE_ROLE_NUM,
};

// By the second-to-last extension of the file name ("rock.h.tga"), else by
// the end of the name before its extension ("Rock_Normal.PNG"), ignoring
// case; the last extension never counts ("rock.bmp" is a colour map).
TEXTURE_ROLE TextureRole(const Str& name);

// The cube face a file names by its second-to-last extension: 0 to 5 for
// "r", "l", "u", "d", "f", "b" (any case), -1 for none.
Int CubeFace(const Str& name);
} // namespace MV::Edit
