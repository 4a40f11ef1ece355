// The editor's bindings: its globals as scripts find them by name.
#include <gtest/gtest.h>

#include "edit/asset/model_editor.h"
#include "edit/asset/particles_editor.h"
#include "edit/asset/rename_window.h"
#include "edit/shell/editor.h"
#include "edit/shell/main_menu.h"
#include "edit/world/brush.h"
#include "edit/world/world_editor.h"
#include "script/script_table.h"
#include "testing/engine_text.h"

using namespace MV;

namespace bind_edit_test {
// Each editor global is the editor's own object (for the states: the
// pointer the editor selects them through), and with them the table holds
// every engine global scripts may name.
TEST(BindEditTest, TheEditorGlobalsAreTheEditorsObjects) {
  const struct Row {
    const char* name;
    const void* object;
  } rows[] = {
      {"MV.Edit.World", &Edit::World},         {"MV.Edit.ME", &Edit::ME},
      {"MV.Edit.PE", &Edit::PE},               {"MV.Edit.Brush", &Edit::Brush},
      {"MV.Edit.MainMenu", &Edit::MainMenu},   {"MV.Edit.RenameWin", &Edit::RenameWin},
      {"MV.Edit.StateEdit", &Edit::StateEdit}, {"MV.Edit.StateGame", &Edit::StateGame},
      {"MV.Edit.StateMiniMaps", &Edit::StateMiniMaps},
  };
  for (const Row& r : rows) EXPECT_EQ(FindScriptGlobal(MVTest::P(r.name)), r.object) << r.name;
  EXPECT_EQ(FindScriptGlobal(MVTest::P("MV.Edit.world")), nullptr); // letter case counts
  EXPECT_EQ(ScriptGlobalTableElms, 94);
}
} // namespace bind_edit_test
