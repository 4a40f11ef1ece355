// The fur length window: the fur-length brush's mode (its two tabs) and
// level (its slider), which the brush reads each frame.
//
// Section index: globals; window; hooks.
#include "base/global_order.h"
#include "edit/asset/mesh_tool_windows.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/tool_window_hooks.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- globals -------------------------------------------------------------------------------------
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) FurLength FurLengthWin;

// --- window --------------------------------------------------------------------------------------
FurLength::~FurLength() = default;

void FurLength::create() {
  Window::create(Rect(D.w() - 0.5f, 0.45f, D.w(), 0.8f), u"Fur Length Control");
  Window::hide();
  Gui += *this;
  button[2].show();
  const Flt w = clientSize().x;
  CChar* modes[2] = {u"Increase/Decrease", u"Set To Level"};
  *this += tabs.create(Rect(0.04f, -0.2f + 0.04f, w - 0.04f, -0.04f), 0, modes, 2);
  tabs.valid(true);
  tabs.set(INCREASE_DECREASE, true);
  *this += slider.create(Rect(0.04f, -0.34f + 0.04f, w - 0.04f, -0.2f - 0.04f), 0.5f);
}

// --- hooks ---------------------------------------------------------------------------------------
namespace {
Int FurTab() { return FurLengthWin.tabs(); }
Flt FurLevel() { return FurLengthWin.slider(); }
} // namespace

void InstallFurLength() {
  InstallToolWindow<FurLengthWin>(ModelEditor::TOOL_FUR_LENGTH);
  MEHooks.furTab = FurTab;
  MEHooks.furLevel = FurLevel;
}
} // namespace MV::Edit
