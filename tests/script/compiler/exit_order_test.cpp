// A program that builds and runs a script and draws a frame with lights
// ends normally: its globals (the keywords and the symbol cache, the draw
// and light lists, the caches below them) are destroyed in the reverse of
// their rows without a sanitizer report, which would end the process with
// another code.
#include <gtest/gtest.h>

#include <cstdlib>

#include "edit/code/code_parser.h"
#include "edit/code/keywords.h"
#include "graphics/light.h"
#include "graphics/renderer.h"
#include "script/compile_and_run.h"
#include "testing/manual_clock.h"
#include "testing/stand_in_display.h"

namespace exit_order_test {
using namespace MV;

void LitScene() {
  if (Renderer() != RM_PREPARE) return;
  LightPoint(5, Vec(0, 1, 3), Vec(1, 1, 1), 0, 0).add(false, null);
  LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0, 0, 0).add(false, null);
}

TEST(ExitOrderDeathTest, AProgramThatRanAScriptAndDrewLightsEndsCleanly) {
  EXPECT_EXIT(
      {
        SetUpKeywords();
        Edit::UseCodeParser();
        Int ran = 0;
        {
          MVTest::ManualClock clock;
          Memc<ScriptSourceText> texts;
          ScriptSourceText&      s = texts.New();
          s.path = u"main.cpp";
          s.text = u"int n; int count(){static int k; return ++k;}\nvoid Main(){n=count()+count();}\n";
          ScriptRunReport report;
          RunScriptTexts(texts, false, report);
          for (Int i = 0; i < report.afterMain.elms(); i++)
            if (report.afterMain[i].name == u"n" && report.afterMain[i].value == u"3") ran = 1;
        }
        {
          MVTest::StandInDisplay display;
          RendererHooksSet();
          Renderer(LitScene);
        }
        std::exit(ran ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}
} // namespace exit_order_test
