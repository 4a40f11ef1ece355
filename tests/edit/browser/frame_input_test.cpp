// The data browser's frame: one shortcut a frame, going up, the controls
// of the connection state, the host toggle, drops, the settings node, the
// window's layout.
#include <gtest/gtest.h>

#include "application/mouse.h"
#include "application/window_helpers.h"
#include "base/app.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "browser_frame.h"
#include "edit/shell/main_menu.h"
#include "file/xml_data.h"
#include "graphics/display.h"
#include "gui/gui.h"

using namespace MV;

namespace browser_frame_test {
// Feeds keys, mouse moves, drops and button pushes to the browser and checks its windows,
// controls, focus, colours and layout. Input takes effect in a frame, so a pushed button is
// followed by frame() before its result is read. FrameInput works without a connection. Connected
// imitates one by setting the links' level and handing over a server listing under the lock, which
// the next frame picks up and compares with the local list.
class FrameInput : public MVTest::BrowserFrame {};

TEST_F(FrameInput, OneShortcutAFrameInOrder) {
  ASSERT_TRUE(Pick("b.obj"));
  // Both keys arrive in one frame: F2 opens its window and Del is dropped, not kept for the next
  // frame.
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
  // With the focus in a text line, Del belongs to the text and must not open the remove window for
  // the selected file.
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
  // F6 is the replace key; with no connection it opens nothing and the focus stays on the local
  // side.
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
  // notes.txt exists but is a file, so hosting has to fail on the kind of path and not on a
  // missing one.
  B().shareFolder.set(dataStr("notes.txt"), true);
  B().hostPassword.activate();
  press({KB_ENTER});
  frame();
  EXPECT_FALSE(B().hostToggle());
  bool told = false;
  for (auto& [title, text] : messages()) told |= title == "Error" && text == "Specified path is not a folder or drive.";
  EXPECT_TRUE(told);
  // The folder line can be edited again, so the user can correct the path.
  EXPECT_FALSE(B().shareFolder.disabled());
}

TEST_F(FrameInput, DropsOnThePathLineAndOnTheLists) {
  auto centre = [](GuiObj& o) {
    // screenPos() is the upper left corner and y grows upwards, so half the height is subtracted
    // to reach the centre.
    const Vec2 lu = o.screenPos();
    return Vec2(lu.x + o.rect.w() / 2, lu.y - o.rect.h() / 2);
  };
  mouseTo(centre(B().pathLine));
  // Lets the browser see the new mouse position first, because where a drop goes depends on what
  // is under the mouse.
  frame();
  drop({std::u16string(dataStr("Sub/inner.gfx")())});
  EXPECT_TRUE(EqualPath(B().localPath, dataStr("Sub")));
  EXPECT_EQ(Cur(), "inner.gfx");

  mouseTo(centre(B().localRegion));
  frame();
  // Over the list the names are collected in order and the drop menu asks what to do; the current
  // folder is not changed as it is on the path line.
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
  // Emptied before loading, so the address checked below can come from nowhere but the saved node.
  B().editorAddress.set(S, true);
  B().loadSettings(saved);
  EXPECT_EQ(Name(B().editorAddress()), "10.0.0.2:7000");
}

TEST_F(FrameInput, WindowLayout) {
  const Rect& m = B().main.rect;
  EXPECT_NEAR(m.max.x - m.min.x, 2 * D.w() + 4, 1e-4);
  EXPECT_NEAR(m.max.y - m.min.y, 2 * D.h() + 4, 1e-4);
  // Copies, not references: the layout changes below and the old places are needed for comparison.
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

namespace browser_frame_test {
// The links are authorised by hand: what a login would leave behind.
class Connected : public MVTest::BrowserFrame {
 protected:
  // A level of 1 is what a successful login gives. The flag picks the kind of server: true for a
  // data server, false for another editor.
  void connect(bool data_server) {
    for (auto* l : {&B().browseLink, &B().uploadLink, &B().downloadLink}) l->level = 1;
    B().dataServer = data_server;
  }
  void TearDown() override {
    // Undone before the base class tears down, so its work does not meet links that look logged in
    // with no connection behind them.
    for (auto* l : {&B().browseLink, &B().uploadLink, &B().downloadLink}) l->level = 0;
    B().dataServer = false;
    MVTest::BrowserFrame::TearDown();
  }
  // A server listing as the link thread hands it over.
  void arrive(std::initializer_list<std::pair<const char*, DateTime>> files) {
    CritSectLock lock(B().linkLock);
    B().serverListing.clear();
    for (auto& [name, time] : files) {
      auto& f = B().serverListing.New();
      f.name = Str(name);
      f.type = FSTD_FILE;
      f.exists = true;
      f.modifyTimeUTC = time;
      f.setDesc();
    }
    // Set while the lock is still held, so whoever sees the flag under the lock also finds the
    // listing complete.
    B().listingArrived = true;
  }
  // A fixed day and hour with the minute free, to line up with the times of the fixture's files:
  // At(3) equals the local a10.mesh. Clearing first leaves no stray value in the fields not set
  // here.
  static DateTime At(int minute) {
    DateTime t;
    t.zero();
    t.year = 2020, t.month = 5, t.day = 1, t.hour = 12, t.minute = Byte(minute);
    return t;
  }
};

TEST_F(Connected, ComparisonWithADataServerColoursBothSides) {
  connect(true);
  frame();
  EXPECT_TRUE(B().connectServerButton.hidden());
  EXPECT_FALSE(B().disconnectButton.hidden());
  EXPECT_FALSE(B().syncButton.hidden()) << "the local path is the data folder";
  EXPECT_TRUE(B().replaceButton.hidden());
  EXPECT_FALSE(B().serverList.columnVisible(2)) << "no Size from a data server";
  EXPECT_TRUE(B().serverList.columnVisible(4)) << "but the User";
  // a2.mesh is minute 2 locally; a10.mesh minute 3.
  arrive({{"a10.mesh", At(3)}, {"a2.mesh", At(40)}, {"server_only.gfx", At(1)}});
  frame();
  EXPECT_TRUE(B().serverListed);
  const Color green(0, 160, 0, 255), red(255, 0, 0, 255), black(0, 0, 0, 255);
  EXPECT_EQ(Row(B().serverList, "a2.mesh")->textColor, green) << "later on the server";
  EXPECT_EQ(Row(B().localList, "a2.mesh")->textColor, red);
  EXPECT_EQ(Row(B().serverList, "server_only.gfx")->textColor, green) << "missing locally";
  EXPECT_EQ(Row(B().localList, "b.obj")->textColor, green) << "missing on the server";
  EXPECT_EQ(Row(B().localList, "a10.mesh")->textColor, black) << "the same time";
  EXPECT_EQ(Row(B().serverList, "a10.mesh")->textColor, black);

  // Inside a world folder any time difference of a pak is a difference.
  B().setPath(dataStr("Town.world"));
  // By the ordinary rule the local file, ten minutes later, would be green and the server's red.
  // Here both turn yellow, with no side preferred.
  arrive({{"h.pak", At(0)}}); // the local one is minute 10
  frame();
  const Color yellow(220, 220, 0, 255);
  EXPECT_EQ(Row(B().localList, "h.pak")->textColor, yellow);
  EXPECT_EQ(Row(B().serverList, "h.pak")->textColor, yellow);

  // Disconnecting empties the server side and takes the colours back.
  B().disconnectButton.push();
  frame();
  EXPECT_EQ(B().serverList.elms(), 0);
  EXPECT_FALSE(B().serverListed);
  EXPECT_EQ(Row(B().localList, "h.pak")->textColor, black);
  EXPECT_FALSE(B().connectServerButton.hidden());
}

TEST_F(Connected, ReplaceAsksWhileConnectedToAnEditor) {
  // Connected to an editor, not a data server, so the replace controls show and the Size column
  // takes the place of User.
  connect(false);
  frame();
  EXPECT_FALSE(B().replaceButton.hidden());
  EXPECT_FALSE(B().serverUp.hidden());
  EXPECT_TRUE(B().serverList.columnVisible(2));
  EXPECT_FALSE(B().serverList.columnVisible(4));
  ASSERT_TRUE(Pick("b.obj"));
  frame();
  EXPECT_TRUE(B().localFocus);
  press({KB_F6});
  ASSERT_FALSE(B().replaceWindow.hidden());
  EXPECT_EQ(Name(B().replaceWindow.title), "Replace \"b.obj\"");
  EXPECT_TRUE(EqualPath(B().replaceLocalPath, dataStr("b.obj")));
  EXPECT_EQ(Name(B().replaceServerPath), Name(B().serverPath + u"/b.obj"));
  B().replaceYes.push();
  frame();
  EXPECT_TRUE(B().replaceWindow.hidden());
  // Yes just records the request and its paths; the local file is untouched at this point.
  EXPECT_TRUE(B().elmRequestUpload);
  EXPECT_TRUE(EqualPath(B().elmRequestLocal, dataStr("b.obj")));
  EXPECT_EQ(file("b.obj"), "b.obj") << "the copy itself waits for the reply";
}
} // namespace browser_frame_test

namespace browser_frame_test {
TEST_F(FrameInput, RightButtonOnAFilterTabListsAllFiles) {
  auto& tab = B().filterTabs.tab(3);
  const Vec2 lu = tab.screenPos();
  mouseTo(Vec2(lu.x + tab.rect.w() / 2, lu.y - tab.rect.h() / 2));
  frame();
  // Puts the focus on the local list, where a right press could also mean going a folder up; the
  // path check below shows that the tab took the press.
  B().localList.activate();
  button(1, true);
  frame();
  button(1, false);
  frame();
  EXPECT_EQ(B().filterTabs(), 3);
  EXPECT_TRUE(B().listAllButton());
  EXPECT_FALSE(B().listingRegion.hidden());
  EXPECT_TRUE(EqualPath(B().localPath, dataStr())) << "the press is not also a folder up";
  // Again on the selected tab: both off.
  button(1, true);
  frame();
  button(1, false);
  frame();
  // -1 means that no tab is selected.
  EXPECT_EQ(B().filterTabs(), -1);
  EXPECT_FALSE(B().listAllButton());
  EXPECT_TRUE(B().listingRegion.hidden());
}

TEST_F(FrameInput, FourthMouseButtonTogglesTheWindowSize) {
  // The starting state is read, not assumed, so the test holds whether the window begins maximized
  // or not.
  const bool before = WindowMaximized(App.hwnd());
  button(3, true);
  frame();
  button(3, false);
  frame();
  EXPECT_NE(WindowMaximized(App.hwnd()), before);
}
} // namespace browser_frame_test
