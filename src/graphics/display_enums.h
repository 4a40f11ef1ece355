// The display's enumerations: shader models, reset results, the screen's
// aspect modes, the field-of-view modes, and the kinds of the render settings.
#pragma once
#include "base/types.h"

namespace MV {
enum SHADER_MODEL : Int {
  SM_UNKNOWN = 0,
  SM_GL      = 1,
  SM_2       = 2,
  SM_3       = 3,
  SM_4       = 4,
  SM_4_1     = 5,
  SM_5       = 6,
};

enum RESET_RESULT : Int {
  RESET_OK                   = 0,
  RESET_DEVICE_NOT_CREATED   = 1,
  RESET_CUSTOM_LOST_FAILED   = 2,
  RESET_CUSTOM_RESET_FAILED  = 3,
  RESET_DEVICE_RESET_FAILED  = 4,
  RESET_RENDER_TARGET_FAILED = 5,
};
// "RESET_OK" .. "RESET_RENDER_TARGET_FAILED", "RESET_UNKNOWN" for any other value.
CChar8* ResetResultName(Int result);

// Which half size of the screen space is 1.
enum ASPECT_MODE : Int {
  ASPECT_Y       = 0, // the height: y runs -1..1
  ASPECT_X       = 1, // the width
  ASPECT_SMALLER = 2, // the smaller of the two
};

// How the field of view is given: 0..2 perspective angles, 3..5 orthographic
// half sizes. The other axis follows from the view's aspect.
enum FOV_MODE : Byte {
  FOV_Y        = 0, // vertical angle given
  FOV_X        = 1, // horizontal angle given
  FOV_XY       = 2, // both angles given
  FOV_ORTHO_Y  = 3, // vertical half size given
  FOV_ORTHO_X  = 4, // horizontal half size given
  FOV_ORTHO_XY = 5, // both half sizes given
};

enum TEXTURE_USAGE : Int { TEX_USE_NEVER, TEX_USE_SINGLE, TEX_USE_MULTI }; // multi: always
enum BUMP_MODE : Int { BUMP_FLAT, BUMP_NORMAL, BUMP_PARALLAX, BUMP_RELIEF };
// Mode 2 keeps at most 4 shadow maps in the display's counts; the light
// passes draw it with stencil shadow volumes.
enum SHADOW_MODE : Int { SHADOW_NONE, SHADOW_MAP, SHADOW_MAP_4, SHADOW_STENCIL = SHADOW_MAP_4 };
enum AMBIENT_MODE : Int { AMBIENT_FLAT, AMBIENT_LOW, AMBIENT_MED, AMBIENT_HIGH, AMBIENT_ULTRA };
enum MOTION_MODE : Int { MOTION_NONE, MOTION_CAMERA, MOTION_CAMERA_OBJECT };
enum DOF_MODE : Int { DOF_NONE, DOF_SIMPLE, DOF_HIGH };
enum EDGE_DETECT_MODE : Int { EDGE_DETECT_NONE, EDGE_DETECT_THIN, EDGE_DETECT_FAT };
enum EDGE_SOFTEN_MODE : Int { EDGE_SOFTEN_NONE, EDGE_SOFTEN_SOFTEN, EDGE_SOFTEN_SOFTEN_F, EDGE_SOFTEN_FXAA, EDGE_SOFTEN_MLAA };
} // namespace MV
