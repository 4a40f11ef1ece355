// The game's pictures, GUI designs and sounds: the loading-screen pictures
// and the "LoadingBar" design, the images the gameplay frame names, short
// PCM WAVE sounds and, where the game names ".ogg", Ogg Vorbis.
#include <cmath>

#include "base/text_compare.h"
#include "edit/gui/gui_objs2.h"
#include "file/file.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "game_data_parts.h"
#include "ground_kinds.h"
#include "graphics/image.h"
#include "sound_files.h"

using namespace MV;

namespace MVGameData {
namespace {
// --- pictures ----------------------------------------------------------------------------------

// A picture of soft noise over a gradient of `base`, from the seed.
bool WritePicture(Out& out, const std::string& name, Int w, Int h, const Color& base, uint64_t seed, Bool alpha) {
  Image  img;
  Seeded rnd(seed);
  if (!img.createSoftTry(w, h, 1, IMAGE_R8G8B8A8)) return out.done(name, false);
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++) {
      const Flt shade = 0.6f + 0.3f * Flt(y) / Flt(h) + 0.1f * rnd.unit();
      const Byte a = alpha ? Byte(255 * std::min(1.0f, 2.0f * std::min(Flt(x), Flt(w - 1 - x)) / Flt(w))) : 255;
      img.color(x, y, Color(Byte(base.r * shade), Byte(base.g * shade), Byte(base.b * shade), a));
    }
  return out.saveTexture(name, img);
}

bool WritePictures(Out& out) {
  for (Int n = 1; n <= 10; n++)
    if (!WritePicture(out, "hud/LoadingScreens/loadingscreen" + std::to_string(n) + ".gfx", 64, 48,
                      Color(Byte(60 + 15 * n), 70, Byte(160 - 10 * n), 255), uint64_t(100 + n), false))
      return false;
  return WritePicture(out, "hud/menu/vedrinlogoalpha.gfx", 64, 32, Color(230, 210, 160, 255), 201, true) &&
         WritePicture(out, "gfx/black.gfx", 4, 4, Color(0, 0, 0, 255), 202, false) &&
         WritePicture(out, "gfx/rainbump.gfx", 32, 32, Color(128, 128, 255, 255), 203, false) &&
         WritePicture(out, "gui/progress/back.gfx", 32, 8, Color(40, 40, 40, 255), 204, false) &&
         WritePicture(out, "gui/progress/bar.gfx", 32, 8, Color(200, 170, 90, 255), 205, false);
}

// The loading screen's design: the progress object "LoadingBar".
bool WriteProgressDesign(Out& out) {
  const std::string name = "gui/progress/progressbar.gobj";
  Edit::GuiObjs2    objs;
  Progress&         bar = static_cast<Progress&>(*objs.New(GO_PROGRESS));
  bar.create(Rect(-0.5f, -0.03f, 0.5f, 0.03f));
  bar.backColor = Color(30, 30, 30, 200);
  bar.progressColor = Color(200, 170, 90, 255);
  bar.rectColor = Color(0, 0, 0, 255);
  bar.imageMode = 1;
  bar.backImage.require(u"gui/progress/back.gfx");
  bar.progressImage.require(u"gui/progress/bar.gfx");
  objs.named(&bar)->setName(u"LoadingBar");
  // The HUD's meter windows: the journal notice with its notebook picture,
  // and the detection meter with the chores bar.
  Window& note = static_cast<Window&>(*objs.New(GO_WINDOW));
  note.create(Rect(0, -0.16f, 0.16f, 0), u"");
  objs.named(&note)->setName(u"NoteWindow");
  GuiImage& notebook = static_cast<GuiImage&>(*objs.New(GO_IMAGE));
  ImagePtr  book;
  book.require(u"hud/mainhud/hud_hand.gfx");
  notebook.create(Rect(0.02f, -0.14f, 0.14f, -0.02f), book);
  note += notebook;
  objs.named(&notebook)->setName(u"notebook");
  Window& meters = static_cast<Window&>(*objs.New(GO_WINDOW));
  meters.create(Rect(-0.4f, 0.62f, 0.4f, 0.8f), u"");
  objs.named(&meters)->setName(u"Window");
  const struct {
    const char16_t* name;
    Flt             y;
    Color           color;
  } BARS[] = {{u"ProgressInGame", -0.05f, Color(220, 60, 40, 255)}, {u"Chores", -0.12f, Color(90, 200, 120, 255)}};
  for (const auto& b : BARS) {
    Progress& m = static_cast<Progress&>(*objs.New(GO_PROGRESS));
    m.create(Rect(0.05f, b.y - 0.04f, 0.75f, b.y));
    m.backColor = Color(30, 30, 30, 200);
    m.progressColor = b.color;
    meters += m;
    objs.named(&m)->setName(b.name);
  }
  File f;
  if (!f.writeTry(out.path(name))) return out.done(name, false);
  objs.save(f);
  return out.done(name, f.close());
}

// --- sounds ------------------------------------------------------------------------------------

constexpr int RATE = 22050;

// A short tone: `ms` milliseconds of a pitch from the name's seed, with a
// fade at both ends so that it does not click.
std::vector<int16_t> Tone(int ms, uint64_t seed) {
  Seeded              rnd(seed);
  const double        hz = 220.0 * (1 + rnd.range(0, 12) / 6.0);
  const int           n = RATE * ms / 1000;
  std::vector<int16_t> s(size_t(n), 0);
  for (int i = 0; i < n; i++) {
    const double fade = std::min(1.0, std::min(i, n - 1 - i) / (RATE * 0.01));
    s[size_t(i)] = int16_t(std::lround(8000 * fade * std::sin(2 * M_PI * hz * i / RATE)));
  }
  return s;
}

uint64_t NameSeed(const std::string& name) {
  uint64_t h = 1469598103934665603ull;
  for (char c : name) h = (h ^ uint8_t(c)) * 1099511628211ull;
  return h;
}

bool HasExtension(const std::string& name, const char16_t* ext) {
  return name.size() > 4 && Equal(Str(name.substr(name.size() - 4).c_str())(), ext);
}
bool HasSoundExtension(const std::string& name) { return HasExtension(name, u".ogg") || HasExtension(name, u".wav"); }

bool WriteSound(Out& out, const std::string& name, int ms) {
  const std::vector<int16_t> tone = Tone(ms, NameSeed(name));
  SndTest::Bytes             bytes;
  const bool ogg = HasExtension(name, u".ogg");
  if (ogg) {
    bytes = SndTest::VorbisBytes(RATE, 1, int64_t(tone.size()), [&](int64_t i, int) { return tone[size_t(i)] / 32768.0f; },
                                 int(NameSeed(name) & 0x7FFFFFFF));
  } else {
    bytes = SndTest::WaveFile(1, RATE, 16, SndTest::Pcm16(tone));
  }
  File f;
  if (!f.writeTry(out.path(name))) return out.done(name, false);
  f.put(bytes.data(), Int(bytes.size()));
  return out.done(name, f.close());
}

bool WriteSounds(Out& out) {
  for (const char* name : {"sound/mouseClick.wav", "Sound/sfx/ui_inv_open.wav"})
    if (!WriteSound(out, name, 80)) return false;
  for (const std::string& name : EffectSounds())
    if (!WriteSound(out, name, 200)) return false;
  for (const std::string& name : FootstepSounds())
    if (!WriteSound(out, name, 60)) return false;
  for (const std::string& name : PlayerSounds())
    if (!WriteSound(out, name, 60)) return false;
  for (const std::string& name : ItemSounds())
    if (!WriteSound(out, name, 150)) return false;
  // The music of every situation, as the music tables name it.
  GameMusic music;
  music.load();
  std::vector<std::string> songs;
  for (const MusicTheme& theme : music.themes)
    for (Int i = 0; i < theme.songs(); i++) {
      const std::string song = std::string(Str8(theme.song(i))());
      bool              seen = false;
      for (const std::string& s : songs) seen |= Equal(Str(s.c_str())(), Str(song.c_str())());
      if (!seen) songs.push_back(song);
    }
  // Two of the tables' names have no extension: no sound reader opens such a
  // name, so there is no file to make for them.
  for (const std::string& song : songs)
    if (HasSoundExtension(song) && !WriteSound(out, song, 400)) return false;
  // One voice line per speaker, as the voice list names them.
  for (Int c = 1; c < 48; c++)
    if (Localization::speakerPrefix(c).is() &&
        !WriteSound(out, "Sound/VoiceOvers_en/" + std::string(Str8(Localization::speakerName(c))()) + "_0.wav", 120))
      return false;
  return true;
}
} // namespace

bool WritePictureFile(Out& out, const std::string& name, Int w, Int h, const Color& base, uint64_t seed, Bool alpha) {
  return WritePicture(out, name, w, h, base, seed, alpha);
}
bool WriteToneSound(Out& out, const std::string& name, int ms) { return WriteSound(out, name, ms); }

bool WriteMedia(Out& out) { return WritePictures(out) && WriteSounds(out); }
bool WriteDesigns(Out& out) { return WriteProgressDesign(out) && WriteMenuDesigns(out); }
} // namespace MVGameData
