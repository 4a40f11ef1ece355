// The game run headless on its generated data set, as scripts/run.sh runs
// it: the program beside its "data" folder, the documents and data folders
// in a home of the test's own, a scenario driving it. The data set is
// written once for the program by the generator itself.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// <temp>/data from the generator and <temp>/vedrin beside it.
struct Install {
  MVTest::TempDir dir;
  std::string     problem;

  Install() {
    const MVTest::ProgramRun gen = MVTest::RunProgram({MV_GAMEDATA, dir.file("data")});
    if (gen.code != 0) {
      problem = "mvgamedata: " + gen.err;
      return;
    }
    std::error_code ec;
    fs::copy_file(MV_VEDRIN, dir.file("vedrin"), ec);
    if (ec) problem = "can't copy the program: " + ec.message();
  }
};
Install* Installed = nullptr;

class Play : public testing::Test {
 protected:
  static void SetUpTestSuite() { Installed = new Install(); }
  static void TearDownTestSuite() {
    delete Installed;
    Installed = nullptr;
  }
  void SetUp() override { ASSERT_EQ(Installed->problem, ""); }

  // A run with its own home; "{d}" in the arguments is the install folder.
  static MVTest::ProgramRun Run(const std::string& home, std::vector<std::string> args) {
    const std::string d = Installed->dir.path(), h = d + "/" + home;
    std::vector<std::string> argv{d + "/vedrin"};
    for (std::string& a : args) {
      for (size_t at; (at = a.find("{d}")) != std::string::npos;) a.replace(at, 3, d);
      argv.push_back(a);
    }
    MVTest::ProgramOptions o;
    o.env = {"HOME=" + h, "XDG_CONFIG_HOME=" + h + "/.config", "XDG_DATA_HOME=" + h + "/.local/share",
             "XDG_DOCUMENTS_DIR=" + h + "/Documents", SanitizerOptions()};
    return MVTest::RunProgram(argv, o);
  }
  // The address sanitizer keeps a call stack of every allocation and free
  // for its reports; a run allocates every frame, and the 30 frames it
  // walks by default were a twenty-fifth of a run's processor time. Five
  // still name the allocating code; every check stays. Options given to
  // the test come after, so they win.
  static std::string SanitizerOptions() {
    const char* given = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=malloc_context_size=5") + (given && *given ? std::string(":") + given : "");
  }
  static std::string SaveFolder(const std::string& home) {
    return Installed->dir.file(home) + "/Documents/Vedrin/saves/";
  }
};

// The summary without the lines that depend on timing.
std::string WithoutTimes(const std::string& summary) {
  std::string out, line;
  for (size_t at = 0; at < summary.size();) {
    const size_t end = summary.find('\n', at);
    line = summary.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? summary.size() : end + 1;
    if (line.rfind("frame time ", 0) == 0 || line.rfind("loading screen: ", 0) == 0 || line.rfind("sounds played: ", 0) == 0)
      continue;
    out += line + "\n";
  }
  return out;
}

// A PNG's pixels as RGB, empty when it cannot be read.
std::vector<png_byte> Rgb(const std::string& file) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) return {};
  img.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) return {};
  return rgb;
}
// Pixels brighter than black (a channel above 8).
long LitPixels(const std::vector<png_byte>& rgb) {
  long lit = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) lit += rgb[i] > 8 || rgb[i + 1] > 8 || rgb[i + 2] > 8;
  return lit;
}
// Pixels of two pictures of one size that differ (a channel by more than 2).
long ChangedPixels(const std::vector<png_byte>& a, const std::vector<png_byte>& b) {
  if (a.size() != b.size()) return -1;
  long changed = 0;
  for (size_t i = 0; i + 2 < a.size(); i += 3) {
    bool d = false;
    for (size_t c = 0; c < 3; c++) d |= std::abs(int(a[i + c]) - int(b[i + c])) > 2;
    changed += d;
  }
  return changed;
}

bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}
// True when `entry` stands whole in one of the text's comma-separated
// lists: it ends where the list's next entry or the line ends.
bool HasEntry(const std::string& text, const std::string& entry) {
  for (size_t at = text.find(entry); at != std::string::npos; at = text.find(entry, at + 1)) {
    const size_t end = at + entry.size();
    if (end == text.size() || text[end] == ',' || text[end] == '\n') return true;
  }
  return false;
}

// The player's settings for a quick run on the reference rasteriser: a
// small window at the lowest detail.
void QuickSettings(const std::string& save_folder) {
  fs::create_directories(save_folder);
  ASSERT_TRUE(MVTest::WriteFile(save_folder + "config.txt",
                                "detail = 0\nresolution = 160, 120\nfullscreen = 0\nsound = 1\nsoundVolume = 0.500\n"
                                "music = 1\nmusicVolume = 0.200\ninvertMouse = 0\nsensetivity = 0.500\nvsync = 1\n"));
}

TEST_F(Play, TheDefaultScenarioRunsToItsEndAndTwoRunsAgree) {
  const std::string scenario = std::string(MV_SOURCE_DIR) + "/game/scenarios/default.txt";
  std::string       first;
  for (const char* home : {"home1", "home2"}) {
    SCOPED_TRACE(home);
    QuickSettings(SaveFolder(home));
    const MVTest::ProgramRun r = Run(home, {"--debug-menu", "--scenario", scenario, "--shots", "{d}/shots"});
    ASSERT_EQ(r.code, 0) << "signal " << r.signal << "\nout:\n" << r.out << "\nerr:\n" << r.err;
    EXPECT_EQ(r.err, "");
    // The intro, the menu, the story's opening; back to the menu and the
    // first day's play; back to the menu and a new game; back to the menu
    // again and into play by the load window; the game ended by its own
    // quit. Then six new games: the tutorial, a rainy day, a snowy day,
    // day 9, the night of day 5, and day 17 played on to the end of the
    // story, whose end returns to the main menu; last an extra level from
    // there.
    EXPECT_TRUE(HasLine(r.out, "states: intro menu gameplay menu gameplay menu gameplay menu gameplay menu gameplay "
                               "menu gameplay menu gameplay menu gameplay menu gameplay menu gameplay menu gameplay"))
        << r.out;
    EXPECT_TRUE(HasLine(r.out, "load: succeeded")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "scenario: completed")) << r.out;
    EXPECT_EQ(r.out.find("save size: none"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("draw calls: 0\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("sounds played: 0\n"), std::string::npos) << "the music plays";
    EXPECT_NE(r.out.find("frame time gameplay: median"), std::string::npos) << r.out;
    // The story's opening, cutscene 1, played to its end by itself (the
    // report after it finds no cutscene running).
    EXPECT_NE(r.out.find("\ncutscenes started: 1\ncutscene values: 1 (7, 30)\ncutscene: none\n"), std::string::npos)
        << r.out;
    // On the first day the player locked the fridge with the padlock while
    // Mary was past the fourth point of her round and switched the
    // thermostat on: her script started cutscene 3, which played to its end
    // (her video and narration) and opened the first chapter's trip to the
    // tutorial room with its next day. The fuse went into the fuse box and
    // its light came on.
    // On day 2 the knob went into the stove, which opened its gas.
    EXPECT_TRUE(HasLine(r.out, "put: padlock on fridge (locked), ovenKnob on Oven (all it takes), fuse in its trigger "
                               "(light on)"))
        << r.out;
    // Back from the tutorial room on day 0 the player woke (41) by Mary dead
    // by the fridge; with the padlock pocketed her death started her
    // follow-up, cutscene 4, which played to its end and began day 1 and
    // (its own clock's next day) day 2, whose Gene's introduction started.
    // The profile's second game began at chapter 2, whose day wakes the player
    // with cutscene 41 (its shot held through the day's title, ended by the
    // scenario); Gene's introduction, cutscene 5, follows it (ended by the
    // scenario, it comes back once more before the save), and again after
    // the load of the autosave (ended by the scenario, which hands Gene
    // over). With the matches taken and the gas open his walk to the stove
    // started cutscene 6 with its values (7, 30), ended by the scenario before
    // cutscene 2. With 41 ended, the day's own autosave and chapter save
    // (which wait for 41 to end) are made; the harness's save is the
    // profile's autosave.
    EXPECT_TRUE(HasLine(r.out, "cutscenes started: 1, 3, 41, 4, 5, 41, 5, 5, 5, 6, 2")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "cutscene values: 1 (7, 30), 3 (9, 30), 41 (7, 30), 4 (7, 30), 5 (7, 30), 41 (7, 30), "
                               "5 (7, 30), 5 (7, 30), 5 (7, 30), 6 (7, 30), 2 (0, 0)"))
        << r.out;
    EXPECT_TRUE(MVTest::Exists(SaveFolder(home) + "Ana/autosave.sav"));
    EXPECT_TRUE(MVTest::Exists(SaveFolder(home) + "Ana/Chapter 02.sav"));
    // The player walked from the north wall to the table, took the cup and
    // the notebook beside it (the journal opened once), kept them through
    // the save and the load, and took the key; after the
    // day he opened the cellar door with it and pocketed it; on the way to
    // the safe he threw the vase; there he took a photo with the camera and
    // played the music box, pocketing both, and dialled the safe open: he
    // ends by the safe, hands empty, the matches and the stove's knob also
    // pocketed. The cutscene started at
    // the end shut both doors again (silently) and stays at the one step
    // the held space bar skipped.
    EXPECT_TRUE(HasLine(r.out, "player: at 11.3, 11.0")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "inventory: 7 items, hands empty, window closed")) << r.out;
    // The vase broke on the floor by the east wall, within the butler's
    // hearing on his way outside it; one photo; one play of the music box.
    EXPECT_NE(r.out.find("\nitems: vase broke at "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", heard by Butler\n"), std::string::npos) << r.out;
    EXPECT_TRUE(HasLine(r.out, "photos: 1 taken")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "music box: played once")) << r.out;
    // The hall's switch put its light out, and the cutscene's start put it
    // back on (every switch's lights are on in a scene); the TV stays on.
    EXPECT_TRUE(HasLine(r.out, "usables: hallSwitch on (lights on), tv on")) << r.out;
    // The butchery's door stays locked: Jed is out of play before day 4;
    // Tom's door stays locked below day 6.
    for (const char* door : {"butchery closed locked", "sexroom closed locked",
                             "parlour closed, fridge closed, safe closed, cellar closed, study closed, pantry closed, "
                             "hall closed, maindoor01 closed"})
      EXPECT_TRUE(HasEntry(r.out, door)) << door << "\n" << r.out;
    // The characters' walks: Mary is out of play from chapter 2 on (the day-1
    // target); Agnes waits where she sits; the butler, going back and forth,
    // opened the large door across his way; Tom's script keeps him in his
    // room below day 6, at point 7 of "uncletom" (his spawn's one step of the
    // walk it then breaks off left the point index at 1). Ivor works on day 2
    // at his place (action 6 held at "janitor02"); Jed, out of play before
    // his day, stands where he was placed by his saw; Jovita is out of play
    // on day 2 where she was placed, stopped; Gene stopped by the stove for
    // his cutscene, which placed him at the stove's point of his walk.
    for (const char* chr : {"Guest01 state 2 at 29.0, 12.0 point 0", "Janitor state 9 at 8.0, 28.0 point 0", "Butcher state 2 at 7.0, 21.0 point 0",
                            "Maid02 state 2 at 16.0, 18.0 point 0",
                            "agnes state 2 at 0.6, 6.0 point 0", "Tom state 2 at 1.0, 13.0 point 1"})
      EXPECT_TRUE(HasEntry(r.out, chr)) << chr << "\n" << r.out;
    EXPECT_TRUE(HasLine(r.out, "character doors: Butler parlour")) << r.out;
    // Gene sat in his chair once handed over (Tom's script keeps him in his
    // room, out of the chair at the end of his old walk).
    EXPECT_TRUE(HasLine(r.out, "character chairs: Guest01 sat on geneChair")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "cutscene: 2 at step 1")) << r.out;
    // The player ends in the house's east half: it and the west half it
    // sees stay drawn, the porch does not.
    EXPECT_TRUE(HasLine(r.out, "rooms: 1 shown, 2 shown, 3 hidden")) << r.out;
    // The opening's night; the first day and its trip to the tutorial room,
    // back to day 0's night, the police's day 1 and day 2; then the chapter's
    // day 2 and the day passed at the clock's high speed: night falls with
    // day 2's night preset and day returns with the day's.
    EXPECT_NE(r.out.find("world: day 0 day summerday > day 0 night night3 > day 0 day summerday > day 0 day hell > "
                         "day 0 day summerday > day 0 night night3 > day 1 day summerday > day 2 day summerday > "
                         "day 2 night nightstorm > day 2 day summerday > "),
              std::string::npos)
        << r.out;
    // The new games: day 0 goes to the tutorial room (its hell), day 11 is the
    // storm's, day 7 the winter's.
    // The lesson hands back to day 0 (no day passes): the main world's day
    // (its wake-up scene), then its first night again.
    EXPECT_NE(r.out.find(" > day 0 night hell > day 0 day summerday > day 0 night night3 > day 11 "), std::string::npos)
        << r.out;
    // Wayne's day-11 set-up turns the storm's day into its night (his clock
    // at 1:30). Chapter 9 wakes on day 8 in the tutorial room, whose lesson
    // hands back to day 9.
    EXPECT_NE(r.out.find(" > day 11 day nightstorm > day 11 night nightstorm > day 7 day winter > day 8 day cloudy > day 8 day hell > day 8 day "
                         "cloudy > day 9 day spring > "),
              std::string::npos)
        << r.out;
    // Lucifer's first lesson: every hint in its order, then the hand-back.
    EXPECT_TRUE(HasLine(r.out, "tutorial 1: hints 8, 9, 10, 11, 21, 12, 13, 0, handed back")) << r.out;
    // The rain falls on wet ground; the player wakes under the hall's
    // ceiling at "start", but his wake-up scene's view from "roomCam" is out
    // under the open sky: dry, then wet. The scene ended where it holds him,
    // he walks on under the ceiling and stays wet while the rain screen
    // fades, then dries; the snowy day's flakes fall on the snow ground.
    EXPECT_NE(r.out.find("\nweather: clear > rain, wet ground, open sky, player dry > rain, wet ground, open sky, player "
                         "wet > rain falling, wet ground, open sky, player wet > rain falling, wet ground, sheltered, "
                         "player wet > rain falling, wet ground, sheltered, player drying > rain falling, wet ground, "
                         "sheltered, player dry > snow falling, snow ground > clear\n"),
              std::string::npos)
        << r.out;
    // Day 9: the three rocks went into their triggers in Antonio's lawn; the
    // mower broke on them, telekinesis took it and mind control sent him in
    // front of it, where his script started cutscene 21 (23, 30), still
    // running at the quit; he stands there, arrived. The fourth lesson was
    // handed back before it began. The four games before it woke the player
    // five times (41): a wake-up scene now plays, so each wake is its own.
    EXPECT_NE(r.out.find("\nput: padlock on fridge (locked), ovenKnob on Oven (all it takes), fuse in its trigger "
                         "(light on), rock in its trigger (in), rock2 in its trigger (in), rock3 in its trigger (in)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\ncutscene values: 1 (7, 30), 3 (9, 30), 41 (7, 30), 4 (7, 30), 5 (7, 30), 41 (7, 30), "
                         "5 (7, 30), 5 (7, 30), 5 (7, 30), 6 (7, 30), 2 (0, 0), 41 (7, 30), 41 (7, 30), 41 (7, 30), "
                         "41 (7, 30), 41 (7, 30), 21 (23, 30)\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(HasLine(r.out, "cutscene: 21 at step 0")) << r.out;
    // The mower's scene poses him in front of it: in the scene's state.
    EXPECT_TRUE(HasEntry(r.out, "characters: Gardener state 23 at 25.0, 6.2 point 2")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "tutorial 4: hints none, handed back")) << r.out;
    // Seven times 15 % of chores: one completed, the spirit board freed
    // first, the music box and the tricycle still waiting.
    EXPECT_TRUE(HasLine(r.out, "chores: 1 completed (spiritBoard), 5% toward the next, 2 waiting")) << r.out;
    // The night of day 5 (a new profile "Dan" in the place of Cid's, deleted):
    // day 5 wakes with cutscene 41; the clock runs into the night; the
    // detective's watch begins, his yard light is broken, the rat poison held
    // and pocketed, and the night ends on the morning of day 6 (the cloudy
    // preset, then the day's own), waking with 41 again; its two saves are
    // written and both load back (the load line above). After the loads the
    // butler's day 6 starts cutscene 14, again after each load. Its seating
    // puts the household at the world's origin and sends each to a dining
    // chair round the dinner table: they are on their way (the chair's state
    // 26) at the quit (the detective's place on his way moved a tenth of a
    // metre with the run's day-11 changes). Day 17 follows as a day of its
    // own: the burning house's night, the next day (18) it begins and the
    // final world's night; last the extra level's arena under its own
    // preset, then the one its completed wave drew.
    EXPECT_NE(r.out.find(" > day 9 day spring > day 5 day cloudy > day 5 night nightstorm > day 6 day cloudy > day 6 "
                         "day winterevening > day 17 day summerday > day 17 night nightstorm > day 18 day summerday > "
                         "day 18 night nightstorm > day 0 day extra > day 0 day spring\n"),
              std::string::npos)
        << r.out;
    // The extra level, entered from the main menu the end of the story
    // returned to: its first wave of eight priests, one struck by the
    // barrel, four burnt by the self-combustion, the rest catch the player;
    // the run's score is the arena's best on file (above the generator's 50;
    // the second run finds the first one's and makes the same).
    EXPECT_TRUE(HasLine(r.out, "extra level 1: 1 waves, up to 8 priests, 4 burnt, 1 struck, caught, best on file 300"))
        << r.out;
    EXPECT_NE(r.out.find("\ncutscene values: 1 (7, 30), 3 (9, 30), 41 (7, 30), 4 (7, 30), 5 (7, 30), 41 (7, 30), "
                         "5 (7, 30), 5 (7, 30), 5 (7, 30), 6 (7, 30), 2 (0, 0), 41 (7, 30), 41 (7, 30), 41 (7, 30), "
                         "41 (7, 30), 41 (7, 30), 21 (23, 30), 41 (7, 30), 41 (7, 30), 14 (18, 30), 14 (18, 30)\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(HasEntry(r.out, "Police01 state 26 at 1.3, 4.5 point 0")) << r.out;
    // (Both loads above read them back.)
    for (const char* save : {"Dan/autosave.sav", "Dan/Chapter 05c.sav"})
      EXPECT_TRUE(MVTest::Exists(SaveFolder(home) + save)) << save;
    // Day 17 (a new profile "Eve" in the place of Ben's, deleted) opens no
    // wake-up scene. The deputy's speech asked for the autosave; each lifted
    // statue drew a shot, which broke its cross (strictly in their order),
    // the fourth put the lights out and the fan broke loose: only then does
    // holding the fan start cutscene 34 (21, 30), still running at the
    // report after it.
    EXPECT_TRUE(HasLine(r.out, "cutscene values: 1 (7, 30), 3 (9, 30), 41 (7, 30), 4 (7, 30), 5 (7, 30), 41 (7, 30), "
                               "5 (7, 30), 5 (7, 30), 5 (7, 30), 6 (7, 30), 2 (0, 0), 41 (7, 30), 41 (7, 30), "
                               "41 (7, 30), 41 (7, 30), 41 (7, 30), 21 (23, 30), 41 (7, 30), 41 (7, 30), 14 (18, 30), 14 (18, 30), "
                               "34 (21, 30)"))
        << r.out;
    EXPECT_TRUE(HasLine(r.out, "cutscene: 34 at step 0")) << r.out;
    EXPECT_TRUE(MVTest::Exists(SaveFolder(home) + "Eve/autosave.sav"));
    // The end of the story in Eve's game: the fan's scene ended with the
    // deputy's death, whose follow-up 35 (7, 30) burnt the house; its next
    // day woke the player (41), and the final world's first priest started
    // 39 (7, 30), played to its end; the two priests' deaths brought the
    // pillar down and 40 (7, 30), also played to its end; the pillar held
    // over the Father on the death spot killed him, and his death started
    // the end, 36 (23, 30), which returned to the main menu: no scene runs
    // at the report after it.
    EXPECT_NE(r.out.find("\ncutscene values: 1 (7, 30), 3 (9, 30), 41 (7, 30), 4 (7, 30), 5 (7, 30), 41 (7, 30), "
                         "5 (7, 30), 5 (7, 30), 5 (7, 30), 6 (7, 30), 2 (0, 0), 41 (7, 30), 41 (7, 30), "
                         "41 (7, 30), 41 (7, 30), 41 (7, 30), 21 (23, 30), 41 (7, 30), 41 (7, 30), 14 (18, 30), 14 (18, 30), "
                         "34 (21, 30), 35 (7, 30), 41 (7, 30), 39 (7, 30), 40 (7, 30), 36 (23, 30)\ncutscene: none\n"),
              std::string::npos)
        << r.out;
    for (const char* shot :
         {"intro.png", "menu.png", "loading.png", "play-start.png", "inventory.png", "after-load.png", "continued.png",
          "next-day.png", "safe-open.png", "journal.png", "peek.png", "fixed.png", "marker-shot.png", "skip.png",
          "walk.png", "look.png", "first-day.png", "fuse.png", "birthday.png", "mary-death-after.png", "police.png"}) {
      const std::string png = MVTest::ReadFile(Installed->dir.file("shots/") + shot);
      EXPECT_EQ(png.substr(1, 3), "PNG") << shot;
    }
    // The pause menu's options window and its key bindings, shown once each;
    // the tutorial room's, the rain's, the chore's, the snow's, the lawn's,
    // the night's end's, the morning's, the tearoom's, the credits' and the
    // arena's pictures.
    for (const char* shot : {"options.png", "keys.png", "tutorial-profile.png", "tutorial-end.png", "rain-sheltered.png",
                             "chore.png", "snow.png", "lawn.png", "night-end.png", "morning.png", "tearoom.png",
                             "credits.png", "extra-level.png"})
      EXPECT_EQ(MVTest::ReadFile(Installed->dir.file("shots/") + shot).substr(1, 3), "PNG") << shot;
    // The marker shot took the picture away from the fixed shot of the view.
    const auto shot = [](const char* name) { return MVTest::ReadFile(Installed->dir.file("shots/") + name); };
    EXPECT_NE(shot("marker-shot.png"), shot("fixed.png"));
    // The pictures follow the scene: an eighth of the picture at least
    // changes when the view pitches down after the walk and when the look
    // from the marker replaces the close look at the opened safe (the HUD
    // alone changes far less), and the marker's shot of the yard shows it.
    const auto rgb = [](const char* name) { return Rgb(Installed->dir.file("shots/") + name); };
    EXPECT_GT(ChangedPixels(rgb("walk.png"), rgb("look.png")), 160 * 120 / 8);
    EXPECT_GT(ChangedPixels(rgb("peek.png"), rgb("safe-open.png")), 160 * 120 / 8);
    EXPECT_GT(LitPixels(rgb("marker-shot.png")), 160 * 120 / 4);
    // The fuse box's camera shows the shack in place of the house's room.
    EXPECT_GT(ChangedPixels(rgb("first-day.png"), rgb("fuse.png")), 160 * 120 / 8);
    if (first.empty()) first = WithoutTimes(r.out);
    else EXPECT_EQ(WithoutTimes(r.out), first);
  }
}

TEST_F(Play, ABadScenarioEndsWithCodeTwoNamingItsLine) {
  const struct {
    const char* what;
    const char* text;
    const char* message;
  } rows[] = {
      {"an unknown action", "5 quit\n7 jump\n", "line 2: unknown action 'jump'"},
      {"a frame going back", "9 press Space\n# later\n4 quit\n", "line 3: frame 4 comes before frame 9"},
      {"a button that does not exist", "3 click Nowhere\n", "line 1: no GUI button 'Nowhere'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string file = Installed->dir.file("bad.txt");
    ASSERT_TRUE(MVTest::WriteFile(file, row.text));
    const MVTest::ProgramRun r = Run("home-bad", {"--scenario", file});
    EXPECT_EQ(r.code, 2) << r.out << r.err;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
  }
  // The game that started (for the button) wrote the default settings into
  // a home that had none.
  EXPECT_NE(MVTest::ReadFile(SaveFolder("home-bad") + "config.txt"), "");
}
} // namespace
