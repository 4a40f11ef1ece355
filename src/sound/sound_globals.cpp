// The sound layer's globals, in the order the program constructs them (and
// the reverse in which it destroys them): the record lists, the thread and
// its lock, the song list and the two music managers.
#include "base/global_order.h"
#include "base/memb.h"
#include "sound/music.h"
#include "sound/playing_sound.h"
#include "sound/sound_lock.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::SOUND_RECORDS) Meml<PlayingSound> SoundRecords;
MV_GLOBAL_ORDER(GlobalOrder::ACTIVE_SOUNDS) Meml<PlayingSound*> ActiveSounds;
MV_GLOBAL_ORDER(GlobalOrder::SOUND_THREAD) Thread SoundThread;
MV_GLOBAL_ORDER(GlobalOrder::SOUND_LOCK) CritSect SoundLock;
MV_GLOBAL_ORDER(GlobalOrder::MUSIC_SONGS) Memb<MusicSong> MusicSongs(32);
MV_GLOBAL_ORDER(GlobalOrder::MUSIC) MusicManager Music(VOLUME_MUSIC);
MV_GLOBAL_ORDER(GlobalOrder::AMBIENT) MusicManager Ambient(VOLUME_AMBIENT);
} // namespace MV
