// The construction order of the global objects: probe globals at chosen
// rows, defined here in scrambled order, are built by their row and
// destroyed in the reverse order after a singleton built on first use; the
// state to run first is constant data; Exit destroys nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "application/state.h"
#include "base/exit.h"
#include "base/global_order.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace global_order_test {
// Constant data: usable before any global is constructed.
constinit char ProbeBuilt[16] = {};
constinit int  ProbeCount = 0;
constinit bool StateNextWasMain = false;
constinit bool ProbeTraceOn = false; // destructions are written to stderr once a test sets it

void ProbeTrace(char c) {
  if (ProbeTraceOn) std::fputc(c, stderr);
}

struct Probe {
  char name;
  explicit Probe(char n) : name(n) {
    if (ProbeCount < 15) ProbeBuilt[ProbeCount++] = n;
    if (n == 'G') StateNextWasMain = StateNext == &StateMain; // before the states' rows
  }
  ~Probe() { ProbeTrace(name); }
};

// Scrambled on purpose: the rows decide, not the order of definition.
Probe ProbeLast('Z');                                                           // outside the rows: after them
MV_GLOBAL_ORDER(GlobalOrder::LAST) Probe ProbeNetRow('N');                       // the last row's end
MV_GLOBAL_ORDER(GlobalOrder::Row(8, 15)) Probe ProbeAfterDisplay('D');           // with row 8, after the display
MV_GLOBAL_ORDER(GlobalOrder::GAME) Probe ProbeGame('G');                         // a game static
MV_GLOBAL_ORDER(GlobalOrder::Row(25, 15)) Probe ProbeAfterKeyboard('K');
MV_GLOBAL_ORDER(GlobalOrder::Row(1)) Probe ProbeFirstRow('A');                   // beside StateExit

struct ProbeSingleton {
  ~ProbeSingleton() { ProbeTrace('S'); }
  static ProbeSingleton& Get() {
    static ProbeSingleton s; // registers its destruction now, during the run
    return s;
  }
};

TEST(GlobalOrder, GlobalsAreBuiltByTheirRows) {
  EXPECT_STREQ(ProbeBuilt, "GADKNZ");
  EXPECT_TRUE(StateNextWasMain); // a program that selects no state runs StateMain
}

TEST(GlobalOrder, TheRowsFollowTheTable) {
  using namespace GlobalOrder;
  const int rows[] = {GAME,      STATE_EXIT,     STATE_MAIN, SOUND_RECORDS, ACTIVE_SOUNDS, SOUND_THREAD, SOUND_LOCK,
                      MOUSE,     MUSIC_SONGS,    MUSIC,      AMBIENT,       DISPLAY,       APP,          EMPTY_STR,
                      PAKS,      IMAGES,         TEXT_DS,    SHADERS,       SHADER_IMAGES, SHADER_PARAMS, TECH_MAPS,
                      RENDERER,  CAMERA,         PHYSICS,    PHYSICS_LINK,  PHYSICS_REPORTS, TIME,        KEYBOARD,
                      FONTS,     MESHES,         MATERIALS,  PHYS_BODIES,   LIGHT_LISTS,   LIGHTS_KEPT,  VTX_IND_BUF,
                      VTX_DECL_MAP, PARTICLES_AND_SKY, CLOTH_MESHES, ANIMATIONS, DESTRUCT_MESHES, SKELETONS,
                      PROCESS_NAME_LOADER, CPU, ENUMS, TOUCHES, GUI_STYLES, DRAW_LISTS, WHEELS, JOYPAD,
                      SCRIPT_KEYWORDS, SCRIPT_PREPROC_KEYWORDS, SCRIPT_SYMBOLS, NET_WORLDS, CONTROLLER_HIT_REPORT, LAST};
  for (size_t i = 1; i < sizeof(rows) / sizeof(rows[0]); i++) EXPECT_LT(rows[i - 1], rows[i]) << i;
  EXPECT_GT(GAME, 100); // the run-time library's own priorities stay below
  EXPECT_LE(LAST, 65535);
}

// The definitions in the sources carry their rows: each global below is
// defined once, with MV_GLOBAL_ORDER of its row, in the file named.
std::string SourceText(const std::string& file) { return MVTest::ReadFile(std::string(MV_SOURCE_DIR) + "/" + file); }

// Every name declared by a statement that starts with MV_GLOBAL_ORDER (or a
// file's shorthand "#define X MV_GLOBAL_ORDER(...)"), with its row.
std::map<std::string, std::string> RowsOfDefinitions(const std::string& text) {
  std::map<std::string, std::string> markers; // text that opens a statement -> row
  const std::regex                   order("MV_GLOBAL_ORDER\\(GlobalOrder::([A-Z_]+)\\) ");
  const std::regex                   shorthand("#define ([A-Z_]+) MV_GLOBAL_ORDER\\(GlobalOrder::([A-Z_]+)\\)");
  for (std::sregex_iterator i(text.begin(), text.end(), shorthand), e; i != e; ++i) markers[(*i)[1].str() + " "] = (*i)[2];
  std::map<std::string, std::string> rows;
  std::istringstream                 lines(text);
  std::string                        line, statement, row;
  while (std::getline(lines, line)) {
    std::string rest = line;
    if (row.empty()) {
      std::smatch m;
      if (std::regex_search(line, m, order) && m.position(0) == 0) row = m[1], rest = m.suffix();
      for (const auto& [marker, r] : markers)
        if (line.rfind(marker, 0) == 0) row = r, rest = line.substr(marker.size());
      statement.clear();
    }
    if (row.empty()) continue;
    statement += rest + " ";
    if (line.find(';') == std::string::npos && line.find('{') == std::string::npos) continue;
    // The declarators: words after the type, before an initialiser.
    const std::string decl = statement.substr(0, statement.find_first_of("{=("));
    const std::regex  name("([A-Za-z_][A-Za-z0-9_]*)(\\[[A-Z_]+\\])? *(,|;|$)");
    for (std::sregex_iterator i(decl.begin(), decl.end(), name), e; i != e; ++i) rows[(*i)[1]] = row;
    row.clear();
  }
  return rows;
}

TEST(GlobalOrder, TheEngineGlobalsCarryTheirRows) {
  struct Row {
    const char* file;
    const char* global; // the defined name
    const char* row;    // the GlobalOrder constant
  } rows[] = {
      {"src/physics/physics_world.cpp", "Physics", "PHYSICS"},
      {"src/physics/physx_link.cpp", "PhysX", "PHYSICS_LINK"},
      {"src/physics/physics_step.cpp", "ContactModify", "PHYSICS_REPORTS"},
      {"src/physics/physics_step.cpp", "TriggerReport", "PHYSICS_REPORTS"},
      {"src/mesh/default_shader.cpp", "ForwardTechs", "TECH_MAPS"},
      {"src/mesh/default_shader.cpp", "BlendLightTechs", "TECH_MAPS"},
      {"src/graphics/light.cpp", "FrameLights", "LIGHT_LISTS"},
      {"src/graphics/light_limit.cpp", "LightsKept", "LIGHTS_KEPT"},
      {"src/graphics/particles.cpp", "ParticlesCache", "PARTICLES_AND_SKY"},
      {"src/application/touch.cpp", "Touches", "TOUCHES"},
      {"src/mesh/draw_lists.cpp", "DrawInstances", "DRAW_LISTS"},
      {"src/mesh/draw_lists.cpp", "SolidList", "DRAW_LISTS"},
      {"src/mesh/draw_lists.cpp", "BlendList", "DRAW_LISTS"},
      {"src/mesh/draw_lists.cpp", "ObjOverlayList", "DRAW_LISTS"},
      {"src/mesh/draw_lists.cpp", "AreaPaletteList", "DRAW_LISTS"},
      {"src/physics/wheels.cpp", "Wheels", "WHEELS"},
      {"src/edit/code/keywords.cpp", "Keywords", "SCRIPT_KEYWORDS"},
      {"src/edit/code/keywords.cpp", "PreprocKeywords", "SCRIPT_PREPROC_KEYWORDS"},
      {"src/edit/code/symbol_cache.cpp", "Symbols", "SCRIPT_SYMBOLS"},
      {"src/physics/kinematic_controller.cpp", "ControllerHitReport", "CONTROLLER_HIT_REPORT"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.file) + ": " + r.global);
    const std::map<std::string, std::string> rowOf = RowsOfDefinitions(SourceText(r.file));
    ASSERT_TRUE(rowOf.count(r.global)) << "defined without a row";
    EXPECT_EQ(rowOf.at(r.global), r.row);
  }
}

TEST(GlobalOrderDeathTest, TheExitListDestroysInReverseAfterTheFirstUseSingletons) {
  EXPECT_EXIT(
      {
        ProbeTraceOn = true;
        ProbeSingleton::Get();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "^SZNKDAG$");
}

TEST(GlobalOrderDeathTest, ExitDestroysNoGlobal) {
  EXPECT_EXIT(
      {
        ProbeTraceOn = true;
        ProbeSingleton::Get();
        Exit(u"Stopped on purpose");
      },
      testing::ExitedWithCode(255), "^[^SZNKDAG]*Stopped on purpose[^SZNKDAG]*$");
}
} // namespace global_order_test
