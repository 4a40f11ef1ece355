// The DirectSound objects shared across the sound layer's files: the
// device and the 3D listener of its primary buffer. Both are made by
// InitSound and released by ShutSound, under SoundLock.
#pragma once
#include "platform/dsound/dsound.h"

namespace MV {
namespace DS = Platform::DSound;

struct SoundDeviceObjects {
  DS::IDirectSound*           device = nullptr;
  DS::IDirectSound3DListener* listener = nullptr; // null when the 3D listener could not be made
};
extern SoundDeviceObjects SoundDevice;
} // namespace MV
