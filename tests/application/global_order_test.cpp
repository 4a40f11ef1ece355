// The construction order of the global objects: probe globals at chosen
// rows, defined here in scrambled order, are built by their row and
// destroyed in the reverse order after a singleton built on first use; the
// state to run first is constant data; Exit destroys nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "application/state.h"
#include "base/exit.h"
#include "base/global_order.h"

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
                      PAKS,      IMAGES,         TEXT_DS,    SHADERS,       SHADER_IMAGES, SHADER_PARAMS, RENDERER,
                      CAMERA,    TIME,           KEYBOARD,   FONTS,         MESHES,        MATERIALS,    PHYS_BODIES,
                      VTX_IND_BUF, VTX_DECL_MAP, CLOTH_MESHES, ANIMATIONS,  DESTRUCT_MESHES, SKELETONS,  PROCESS_NAME_LOADER,
                      CPU,       ENUMS,          GUI_STYLES, JOYPAD,        SCRIPT_KEYWORDS, NET_WORLDS, LAST};
  for (size_t i = 1; i < sizeof(rows) / sizeof(rows[0]); i++) EXPECT_LT(rows[i - 1], rows[i]) << i;
  EXPECT_GT(GAME, 100); // the run-time library's own priorities stay below
  EXPECT_LE(LAST, 65535);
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
