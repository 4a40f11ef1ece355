// The GUI editor's test fixture: the editor with the GUI editor and the
// style editors installed, switched to the GUI editor, with helpers to put
// the mouse over the desktop, to reach a property row and to read files.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

#include "edit/gui/gui_editor.h"
#include "edit/shell/editor.h"
#include "edit/shell/main_menu.h"
#include "gui/gui.h"
#include "gui/msg_box.h"
#include "testing/editor_frame.h"

namespace MVTest {
class GuiEditorFrame : public EditorFrame {
 protected:
  // A spot of the desktop that no editor window covers.
  static constexpr float FREE_X = -0.5f, FREE_Y = 0.1f;

  void hooks() override { MV::Edit::RegisterGuiEditor(); }
  void SetUp() override {
    EditorFrame::SetUp();
    MV::Edit::Mode(MV::Edit::MODE_GUI);
    frame();
  }
  void TearDown() override {
    frame();           // requests become boxes
    MV::MsgBoxesDel(); // no box of this test covers the next one's desktop
    EditorFrame::TearDown();
  }

  static MV::Edit::GuiElements& elements() { return MV::Edit::GuiEditor::elements; }
  static MV::Edit::GuiObjs2&    objs() { return MV::Edit::GuiEditor::objs; }

  // The row of a caption in the property window of a kind.
  static MV::Property& row(MV::GUI_OBJ_TYPE type, const char* caption) {
    return Row(MV::Edit::GuiEditor::prop_wins[type].props, caption);
  }
  static MV::Property& Row(MV::Memx<MV::Property>& rows, const char* caption) {
    for (MV::Int i = 0; i < rows.elms(); i++)
      if (Utf8(rows[i].name()) == caption) return rows[i];
    ADD_FAILURE() << "no row " << caption;
    return rows[0];
  }
  // Types into a text row as a user does: the text, then the change is applied.
  void typeRow(MV::GUI_OBJ_TYPE type, const char* caption, const MV::Str& text) {
    row(type, caption).textline.set(text);
    frame();
  }

  // Inserts an object of the kind at p with the "LeftWin" key.
  MV::GuiObj* insertAt(MV::GUI_OBJ_TYPE type, const MV::Vec2& p) {
    for (MV::Int i = 0; i < MV::Edit::GuiEditor::TYPES; i++)
      if (MV::Edit::GuiEditor::types[i] == type) elements().type_tabs.set(i, true);
    mouseTo(p);
    frame();
    key(219, true);
    frame();
    key(219, false);
    frame();
    return elements().sel;
  }

  // A function key as the window procedure receives it (Keyboard::f).
  void vkey(int vk) const { PW::PostMessageW(Window(), PW::WM_KEYDOWN, PW::WPARAM(vk), 0); }
  // Hovers for a frame first, as a hand does, then clicks.
  void hoverClick(const MV::Vec2& p, int b = 0) {
    mouseTo(p);
    frame();
    click(p, b);
  }


  std::string readBytes(const std::string& name) const {
    std::ifstream in(data.path() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};
} // namespace MVTest
