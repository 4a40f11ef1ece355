// Inside the stand-in: the one utility library "NxGetUtilLib" hands out.
#pragma once
#include "platform/physx/nx_util.h"

namespace Platform::PhysX::Detail {
NxUtilLib& UtilLib();
} // namespace Platform::PhysX::Detail
