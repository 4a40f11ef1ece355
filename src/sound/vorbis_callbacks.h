// The vorbisfile callbacks over an engine File (the decoder's data source):
// read, seek, close and tell. InitSound fills the table once; until then Ogg
// Vorbis streams do not open.
#pragma once
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace MV {
extern ov_callbacks SoundVorbisCallbacks;
void FillSoundVorbisCallbacks();
} // namespace MV
