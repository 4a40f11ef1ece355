// The model editor's hooks of a tool window that is one global object with a
// create(): built hidden, hidden, shown (activated, or only shown) and asked
// whether it shows, through MEHooks' four tables at the window's tool index.
#pragma once
#include "edit/asset/model_editor.h"

namespace MV::Edit {
template <auto& W> struct ToolWindowHooks {
  static void Create() { W.create(); }
  static void Hide() { W.hide(); }
  static void Show(Bool activate) {
    if (activate) W.activate();
    else W.show();
  }
  static Bool Visible() { return W.is(GO_WINDOW) && W.visible(); }
};

template <auto& W> void InstallToolWindow(Int tool) {
  ModelEditor::Hooks& h = MEHooks;
  h.toolCreate[tool] = ToolWindowHooks<W>::Create;
  h.toolHide[tool] = ToolWindowHooks<W>::Hide;
  h.toolShow[tool] = ToolWindowHooks<W>::Show;
  h.toolVisible[tool] = ToolWindowHooks<W>::Visible;
}
} // namespace MV::Edit
