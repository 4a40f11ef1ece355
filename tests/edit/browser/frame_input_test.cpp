// The data browser's frame: one shortcut a frame, going up, the controls
// of the connection state, the host toggle, drops, the settings node, the
// window's layout.
#include <gtest/gtest.h>

#include "application/mouse.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "browser_frame.h"
#include "edit/shell/main_menu.h"
#include "file/xml_data.h"
#include "graphics/display.h"
#include "gui/gui.h"

using namespace MV;

namespace browser_frame_test {
class FrameInput : public MVTest::BrowserFrame {};

TEST_F(FrameInput, OneShortcutAFrameInOrder) {
  ASSERT_TRUE(Pick("b.obj"));
  press({KB_F2, KB_DEL});
  EXPECT_FALSE(B().renameWindow.hidden());
  EXPECT_TRUE(B().removeWindow.hidden());
  press({KB_ESC});
  EXPECT_TRUE(B().renameWindow.hidden()) << "Escape closes it";
  EXPECT_EQ(Gui.kb(), &B().localList) << "and the list has the focus again";

  press({KB_DEL, KB_F7});
  EXPECT_FALSE(B().removeWindow.hidden());
  EXPECT_TRUE(B().createFolderWindow.hidden());
  B().removeNo.push();
  frame();
  EXPECT_TRUE(B().removeWindow.hidden());
  EXPECT_TRUE(exists("b.obj"));
}

TEST_F(FrameInput, KeysTypedInALineAreNoCommands) {
  B().filterLine.activate();
  press({KB_DEL});
  EXPECT_TRUE(B().removeWindow.hidden());
}

TEST_F(FrameInput, BackspaceOnTheListingAtTheDataFolderDoesNothing) {
  B().listAllButton.push();
  frame();
  B().listingList.activate();
  press({KB_BACK});
  EXPECT_TRUE(EqualPath(B().localPath, dataStr()));
  // Elsewhere it goes up.
  B().setPath(dataStr("Sub"));
  B().listingList.activate();
  press({KB_BACK});
  EXPECT_TRUE(EqualPath(B().localPath, dataStr()));
}

TEST_F(FrameInput, ControlsWithoutAConnection) {
  frame();
  EXPECT_FALSE(B().connectServerButton.hidden());
  EXPECT_FALSE(B().connectEditorButton.hidden());
  for (GuiObj* o : std::initializer_list<GuiObj*>{&B().replaceButton, &B().syncButton, &B().disconnectButton,
                                                  &B().serverUp})
    EXPECT_TRUE(o->hidden());
  ASSERT_TRUE(Pick("b.obj"));
  press({KB_F6});
  EXPECT_TRUE(B().replaceWindow.hidden());
  EXPECT_TRUE(B().localFocus);
}

TEST_F(FrameInput, HostOnAFileSaysSoAndTurnsOff) {
  B().hostButton.push();
  frame();
  ASSERT_FALSE(B().hostWindow.hidden());
  EXPECT_TRUE(EqualPath(B().shareFolder(), dataStr())) << "the folder line takes the local path";
  EXPECT_EQ(B().hostPassword().length(), 6);
  B().shareFolder.set(dataStr("notes.txt"), true);
  B().hostPassword.activate();
  press({KB_ENTER});
  frame();
  EXPECT_FALSE(B().hostToggle());
  bool told = false;
  for (auto& [title, text] : messages()) told |= title == "Error" && text == "Specified path is not a folder or drive.";
  EXPECT_TRUE(told);
  EXPECT_FALSE(B().shareFolder.disabled());
}

TEST_F(FrameInput, DropsOnThePathLineAndOnTheLists) {
  auto centre = [](GuiObj& o) {
    const Vec2 lu = o.screenPos();
    return Vec2(lu.x + o.rect.w() / 2, lu.y - o.rect.h() / 2);
  };
  mouseTo(centre(B().pathLine));
  frame();
  drop({std::u16string(dataStr("Sub/inner.gfx")())});
  EXPECT_TRUE(EqualPath(B().localPath, dataStr("Sub")));
  EXPECT_EQ(Cur(), "inner.gfx");

  mouseTo(centre(B().localRegion));
  frame();
  drop({std::u16string(dataStr("a2.mesh")()), std::u16string(dataStr("b.obj")())});
  EXPECT_FALSE(B().dropMenu.hidden());
  ASSERT_EQ(B().droppedNames.elms(), 2);
  EXPECT_EQ(Name(B().droppedNames[1]), Name(dataStr("b.obj")));
}

TEST_F(FrameInput, SettingsNode) {
  XmlData xml;
  B().editorAddress.set(S, true);
  B().saveSettings(xml);
  XmlNode* node = xml.findNode(u"DataBrowser");
  ASSERT_TRUE(node);
  XmlNode* connect = node->findNode(u"ConnectToEditor");
  ASSERT_TRUE(connect);
  EXPECT_EQ(connect->findParam(u"Address"), nullptr) << "an empty address is not written";

  B().editorAddress.set(u"10.0.0.2:7000", true);
  XmlData saved;
  B().saveSettings(saved);
  B().editorAddress.set(S, true);
  B().loadSettings(saved);
  EXPECT_EQ(Name(B().editorAddress()), "10.0.0.2:7000");
}

TEST_F(FrameInput, WindowLayout) {
  const Rect& m = B().main.rect;
  EXPECT_NEAR(m.max.x - m.min.x, 2 * D.w() + 4, 1e-4);
  EXPECT_NEAR(m.max.y - m.min.y, 2 * D.h() + 4, 1e-4);
  const Rect s = B().serverRegion.rect, v = B().preview.rect;
  EXPECT_NEAR(B().localRegion.rect.max.x, s.min.x, 1e-5);
  EXPECT_NEAR(s.max.x - s.min.x, 1.1f, 1e-5);
  EXPECT_GT(v.min.y, s.min.y);
  // "<<" gives the preview the server's and the history's place.
  B().previewBig.push();
  frame();
  EXPECT_NEAR(B().preview.rect.min.x, s.min.x, 1e-5);
  EXPECT_NEAR(B().preview.rect.min.y, s.min.y, 1e-5);
  B().previewBig.push();
  frame();
  EXPECT_NEAR(B().preview.rect.min.x, v.min.x, 1e-5);
  EXPECT_NEAR(B().preview.rect.min.y, v.min.y, 1e-5);
  // The progress bars narrow on a narrow screen.
  const Flt k = Mid((1.25f - D.w()) * 2 + 0.12f, 0.f, 0.12f);
  EXPECT_NEAR(B().downloadProgress.rect.max.x - B().downloadProgress.rect.min.x, 0.3f - k, 1e-5);
}
} // namespace browser_frame_test
