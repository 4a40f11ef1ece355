// The sound layer's globals, in the order the program constructs them (and
// the reverse in which it destroys them): the record lists, the thread and
// its lock, the song list and the two music managers.
#include "base/memb.h"
#include "sound/music.h"
#include "sound/playing_sound.h"
#include "sound/sound_lock.h"

namespace MV {
Meml<PlayingSound>  SoundRecords;
Meml<PlayingSound*> ActiveSounds;
Thread              SoundThread;
CritSect            SoundLock;
Memb<MusicSong>     MusicSongs(32);
MusicManager        Music(VOLUME_MUSIC), Ambient(VOLUME_AMBIENT);
} // namespace MV
