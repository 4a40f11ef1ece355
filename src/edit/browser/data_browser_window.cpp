// The data browser's window: its construction with every control, the
// seven auxiliary windows and the drop menu, the layout for the current
// screen, showing and hiding, the settings node and the shut-down.
//
// Index: button functions · create · resize · visible · del · settings.
#include <initializer_list>

#include "application/window_helpers.h"
#include "base/mlt.h"
#include "base/os.h"
#include "base/password.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/browser/data_browser.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/main_menu.h"
#include "file/data_path.h"
#include "file/xml_data.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "net/version_control_protocol.h"

namespace MV::Edit {
// The thread ends before its connection is deleted, so it cannot be left using a connection that
// is gone.
DataBrowser::ServerLink::~ServerLink() {
  thread.del(-1);
  connection.del();
}

// The links, the filter tabs and the file server reach the browser through these back pointers, so
// they are set before create() or any thread can need them.
DataBrowser::DataBrowser() {
  for (ServerLink* l : {&browseLink, &uploadLink, &downloadLink}) l->browser = this;
  filterTabs.browser = this;
  fileServer.browser = this;
}

// --- button functions -----------------------------------------------------------------
static DataBrowser& Self(Ptr user) { return *static_cast<DataBrowser*>(user); }

// Passes the parent folder and, as the second argument, the name of the folder being left. PakUp()
// does the same for the pak path.
static void LocalUp(Ptr user) {
  DataBrowser& b = Self(user);
  b.setPath(GetPath(b.localPath), GetBase(b.localPath));
}
static void ServerUp(Ptr user) {
  DataBrowser& b = Self(user);
  // An empty path is the top of the server's tree, from which there is nowhere to go up.
  if (b.serverPath.is()) b.setServerPath(GetPath(b.serverPath));
}
static void PakUp(Ptr user) {
  DataBrowser& b = Self(user);
  b.setPakPath(GetPath(b.pakPath), GetBase(b.pakPath));
}
// A typed path is taken only when it names a drive or a folder; anything
// else leaves the line as typed.
static void PathTyped(Ptr user) {
  DataBrowser& b = Self(user);
  const Str text = b.pathLine();
  // Handled before the lookup, since an empty line names nothing that info.get() could find.
  if (!text.is()) {
    b.setPath(S);
    return;
  }
  FileInfo info;
  if (info.get(text) && (info.type == FSTD_DRIVE || info.type == FSTD_DIR)) b.setPath(text);
}
static void DataPressed(Ptr user) { Self(user).setPath(Str(DataPath())); }
static void DesktopPressed(Ptr user) { Self(user).setPath(SystemPath(SP_DESKTOP)); }
static void ModelPressed(Ptr user) {
  DataBrowser& b = Self(user);
  // The hook may be unset. That case and an empty element path end the same way, in the data
  // folder.
  const Str elm = Editors.model.elementPath ? Editors.model.elementPath() : Str();
  if (!elm.is()) b.setPath(Str(DataPath()));
  else b.setPath(GetPath(elm), GetBase(elm));
}
static void ExplorePressed(Ptr user) {
  DataBrowser& b = Self(user);
  // An empty path stands for the list of drives, which has no folder to open.
  if (b.localPath.is()) OSLaunch(b.localPath);
}
// Shared by the filter tabs and the custom filter line. Each change filters the full stores again,
// so rows hidden by the previous filter can come back.
static void FilterChanged(Ptr user) {
  DataBrowser& b = Self(user);
  b.applyFilter(b.localList, b.local, true);
  b.applyFilter(b.serverList, b.server, true);
  b.applyFilter(b.listingList, b.listing, true);
}
static void VerifyPressed(Ptr user) { Self(user).verifyPaths.start(Self(user).localPath); }
// Each object flips its own state instead of following the button's value. That works because
// create() hides the listing region and leaves the title and the file buttons shown; from then on
// every run swaps the two groups. A run that does not match a change of the toggle would leave
// them the wrong way round.
static void ListAllPressed(Ptr user) {
  DataBrowser& b = Self(user);
  for (GuiObj* o : std::initializer_list<GuiObj*>{&b.listingRegion, &b.serverTitle, &b.renameButton, &b.touchButton,
                                                  &b.createFolderButton, &b.removeButton})
    o->hidden() ? o->show() : o->hide();
  b.listAll();
}
static void RenamePressed(Ptr user) { Self(user).rename(); }
static void TouchPressed(Ptr user) { Self(user).touch(); }
static void CreateFolderPressed(Ptr user) { Self(user).createFolder(); }
static void RemovePressed(Ptr user) { Self(user).remove(); }
static void ReplacePressed(Ptr user) { Self(user).replace(); }
static void SyncPressed(Ptr user) {
  DataBrowser& b = Self(user);
  // Repeats the test by which update() shows the button, as the connection or the path can change
  // between that frame and the press.
  if (b.dataServerConnected() && StartsPath(b.localPath(), DataPath())) b.requestSync(b.serverPath);
}
static void ConnectServerPressed(Ptr) {
  if (Window* w = Of(Editors.connect.window)) w->activate();
}
static void ConnectEditorPressed(Ptr user) { Self(user).connectWindow.activate(); }
// Serves the button and also del(), which calls it directly to drop the connection and the rows
// that came from it.
static void DisconnectPressed(Ptr user) {
  DataBrowser& b = Self(user);
  b.disconnect();
  b.serverListed = false;
  // List before store, here and for the history, because the list refers to the rows in the store.
  b.serverList.clear(), b.server.clear();
  b.historyList.clear(), b.history.clear();
  // Runs after the server rows are gone, so the local rows are no longer measured against the old
  // listing.
  b.compare();
}
static void ConnectEditorConfirmed(Ptr user) { Self(user).connectEditor(); }
static void HostPressed(Ptr user) { Self(user).hostPressed(); }
static void HostToggled(Ptr user) { Self(user).hostToggled(); }
static void TouchYes(Ptr user) { Self(user).touchConfirmed(); }
static void RemoveYes(Ptr user) { Self(user).removeConfirmed(); }
static void ReplaceYes(Ptr user) { Self(user).replaceConfirmed(); }
static void NoPressed(Ptr user) {
  // Each "No" carries its window as the user pointer's owner: the window is
  // the button's parent.
  Button* no = static_cast<Button*>(user);
  if (no->parent()) no->parent()->hide();
  // The user pointer is the button here and not the browser, so the browser is reached through the
  // global object.
  Browser.activateList();
}
// Strips the label so that only the address reaches the clipboard. The text must match the label
// hostToggled() puts in front, or it would be copied too.
static void CopyLocal(Ptr user) { ClipSet(SkipStart(Self(user).localAddress(), u"Local Address: ")); }
static void CopyGlobal(Ptr user) { ClipSet(SkipStart(Self(user).globalAddress(), u"Global Address: ")); }
static void ResolvePressed(Ptr user) {
  DataBrowser& b = Self(user);
  b.globalAddress.set(u"Global Address: ");
  b.copyGlobal.show();
  b.resolveButton.hide();
}
// The toggle has already changed by now; resize() reads it and lays out the large or the small
// preview.
static void PreviewBig(Ptr user) { Self(user).resize(); }
static void PreviewDraw(Viewport& v) { Self(v.tag).drawPreview(); }
static void SkeletonPressed(Ptr user) { Self(user).skeletonPicker.load(); }
static void SkeletonChosen(Str path, Ptr user) { Self(user).selectSkeleton(path); }

// Uses only the first dropped name, since the browser can show one folder at a time. The drop menu
// calls this after drop() has stored the names.
static void DropSetPath() {
  if (Browser.droppedNames.elms()) {
    const Str first = Browser.droppedNames[0];
    Browser.setPath(GetPath(first), GetBase(first));
  }
}
static void DropOpen() {
  if (Browser.droppedNames.elms()) OpenFile(Browser.droppedNames[0], true);
}
static void DropCopy() { Browser.copyDropped(); }

// --- create -------------------------------------------------------------------------
static constexpr CChar* ListTip = u"Press RMB to go folder up\nPress MMB to list all files from current level and sub-folders";

// Drives get an empty cell; files and folders show their local modification time.
static Str DateText(CPtr data) {
  const DataBrowser::File& f = *static_cast<const DataBrowser::File*>(data);
  return f.type == FSTD_DRIVE ? Str() : f.modifyTimeLocal.asText(true);
}
static Str OperationText(CPtr data) {
  return static_cast<const DataBrowser::File*>(data)->operationTime.asText(true);
}
// Blank for folders, drives and a negative size. An empty file passes the test with 0 and does
// show its size.
static Str SizeColumn(CPtr data) {
  const DataBrowser::File& f = *static_cast<const DataBrowser::File*>(data);
  return f.type == FSTD_FILE && f.size >= 0 ? SizeText(f.size) : Str();
}

// The members the lists show.
template <typename M> static Int Off(M DataBrowser::File::*m) { return ListColumn::MemberOffset(m); }

// Tells a list which members of File hold a row's type, description, colours and alpha mode, so
// changing those members changes how the row is drawn.
static void ListRoles(List<DataBrowser::File>& l) {
  l.setElmType(&DataBrowser::File::type)
      .setElmDesc(&DataBrowser::File::desc)
      .setElmTextColor(&DataBrowser::File::textColor)
      .setElmImageColor(&DataBrowser::File::imageColor)
      .setElmAlphaMode(&DataBrowser::File::alphaMode);
  // The limits mirror each other: 0.8333333 is 1 / 1.2, so the list can shrink by the same factor
  // as it can grow.
  l.zoomMin = 0.8333333f, l.zoomMax = 1.2f;
  l.flags |= LIST_SORTABLE | LIST_SCALABLE;
}

// The windows are created hidden and become children of the desktop, not of the browser's main
// window. Hiding main therefore does not hide them, and visible() has to do it one by one.
static void AuxWindow(Window& w, const Rect& r, const Str& title) {
  w.create(r, title).level(1);
  w.button[2].show();
  w.hide();
  if (Gui.desktop()) *Gui.desktop() += w;
}

static void Question(DataBrowser& b, Window& w, Text& q, const Str& text, Button& yes, Button& no,
                     void (*yes_func)(Ptr)) {
  AuxWindow(w, Rect(-0.5f, -0.2f, 0.5f, 0.2f), S);
  // The buttons are centred on the quarters of the client width. At a width of 1, Yes spans 0.11
  // to 0.39 and No 0.61 to 0.89. The window must exist first, as its client size is read here.
  const Flt cw = w.clientSize().x;
  w += q.create(Vec2(cw / 2, -0.1f), text);
  w += yes.create(Rect(cw / 4 - 0.14f, -0.285f, cw / 4 + 0.14f, -0.215f), MLT(u"Yes", LANG_POLISH, u"Tak"))
           .func(yes_func, &b);
  // Receives itself as the user pointer, so one NoPressed() can serve every question by hiding the
  // parent of the button.
  w += no.create(Rect(3 * cw / 4 - 0.14f, -0.285f, 3 * cw / 4 + 0.14f, -0.215f), MLT(u"No", LANG_POLISH, u"Nie"))
           .func(NoPressed, &no);
}

// Builds everything once; p is the top left corner. Positions inside a parent run to the right
// and, with negative y, downwards. Much of what is created without a real rectangle gets it from
// resize() at the end, so the order matters: parents before children, and controls after those
// whose rectangles they read.
void DataBrowser::create(GuiObj& parent, const Vec2& p) {
  // 1.-2.
  regionStyle = Gui.regionStyle;
  // Only the browser's own copy of the style is darkened. It is a member because main keeps a
  // pointer to it.
  regionStyle.back_color = ColorBrightness(0.8f);
  // Made larger than the screen by 4 in both directions; resize() later moves the window but does
  // not change its size.
  parent += main.create(Rect(p.x, p.y - (2 * D.h() + 4), p.x + 2 * D.w() + 4, p.y));
  main.style = &regionStyle;

  // 3. The top row.
  main += localUp.create(Rect(0.02f, -0.07f, 0.11f, -0.02f), u"Up").func(LocalUp, this);
  main += pathLine.create(Rect(0.11f, -0.07f, 1.63f, -0.02f)).func(PathTyped, this);
  pathLine.desc(u"Drag and drop a file or folder here to set its path");
  Flt x = pathLine.rect.max.x;
  const Flt top = pathLine.rect.max.y;
  // Places a button to the right of the previous one and advances x. The path line ends at 1.63,
  // so Data takes 1.63 to 1.76, Desktop ends at 1.94 and Model Editor at 2.17; Explore starts at
  // 2.20 after its gap of 0.03.
  auto row = [&](Button& b, Flt gap, Flt w, CChar* text, void (*f)(Ptr), CChar* tip) {
    main += b.create(Rect(x + gap, top - 0.05f, x + gap + w, top), text).func(f, this);
    b.desc(tip);
    x = b.rect.max.x;
  };
  row(dataButton, 0, 0.13f, u"Data", DataPressed, u"Set Path to Data Folder");
  row(desktopButton, 0, 0.18f, u"Desktop", DesktopPressed, u"Set Path to User Desktop");
  row(modelButton, 0, 0.23f, u"Model Editor", ModelPressed, u"Set Path to currently edited element in Model Editor");
  row(exploreButton, 0.03f, 0.25f, u"Explore", ExplorePressed, u"Open current path in System Explorer");

  // 4.-6. The filters.
  static CChar* const tabs[] = {u"Images", u"Materials", u"Meshes", u"Objects", u"Skeletons", u"Animations",
                                u"PhysBodies", u"Worlds"};
  const Vec2 u(localUp.rect.min.x, localUp.rect.min.y);
  // Placed from the Up button: with its corner at 0.02, -0.07 the tabs span 0.02 to 1.72 across
  // and -0.13 to -0.08 down. The 8 must equal the number of entries in the array above.
  main += filterTabs.create(Rect(u.x, u.y - 0.06f, u.x + 1.7f, u.y - 0.01f), 0, const_cast<CChar**>(tabs), 8);
  filterTabs.func(FilterChanged, this);
  filterTabs.desc(u"File Filter\nUse LMB to select\nUse RMB to select and automatically list all files from current "
                  u"level and sub-folders");
  const Rect& t = filterTabs.rect;
  main += filterLine.create(Rect(t.max.x + 0.02f, t.max.y - 0.05f, t.max.x + 0.45f, t.max.y)).func(FilterChanged, this);
  filterLine.desc(u"Custom filter");
  // Hangs below the filter tabs, at -0.175 to -0.135, and in turn gives the Verify button its
  // place.
  main += listAllButton.create(Rect(t.min.x, t.min.y - 0.045f, t.min.x + 0.45f, t.min.y - 0.005f), u"List All Files")
              .func(ListAllPressed, this);
  listAllButton.mode = BUTTON_TOGGLE;
  listAllButton.desc(u"List all files from current level and sub-folders");
  const Rect& la = listAllButton.rect;
  main += verifyButton.create(Rect(la.max.x + 0.35f, la.max.y - 0.04f, la.max.x + 0.6f, la.max.y), u"Verify Paths")
              .func(VerifyPressed, this);
  verifyButton.desc(
      u"Verify paths for all resources from current level and sub-folders.\n\nThis loads all resources and verifies, "
      u"that they access other files only from Data folder,\nand not files outside of Data folder.\n\nThis is "
      u"required when publishing your game, to make sure that all resources will use only files from the data "
      u"folder,\nwhich you will need to include in the game package as folder or pak file.");

  // 7. The regions and their titles.
  for (Region* r : {&localRegion, &serverRegion, &historyRegion}) {
    // Created without a rectangle; resize() gives the regions theirs and centres the titles above
    // them.
    main += r->create();
    r->barSize = 0.04f;
    r->slidebar[0].scrollOptions(0.75f, 0, true);
    r->slidebar[1].scrollOptions(0.75f, 0, true);
  }
  main += localTitle.create(Vec2(0, 0), u"Local");
  main += serverTitle.create(Vec2(0, 0), u"Server");
  main += historyTitle.create(Vec2(0, 0), u"History");

  // 8. The preview.
  main += preview.create(PreviewDraw, this);
  preview.browser = this;
  preview.desc(u"Press LMB to rotate the camera\nPress 2xLMB to open the file\nPress MMB to toggle preview size");
  preview.from = 0.01f, preview.range = 200;
  main += previewTitle.create(Vec2(0, 0), u"Preview");
  static CChar* const channel_tabs[] = {u"RGBA", u"RGB", u"A"};
  main += channels.create(Rect(0, -0.05f, 0.3f, 0), 0, const_cast<CChar**>(channel_tabs), 3);
  channels.set(0, true);
  // Starts hidden like the material images and the skeleton button, which share the lower edge of
  // the preview.
  channels.hide();
  for (MaterialImage& m : materialImages) {
    main += m.create(Rect(0, -0.15f, 0.15f, 0));
    m.browser = this;
    m.hide();
  }
  main += skeletonButton.create(u"Select Skeleton").func(SkeletonPressed, this);
  skeletonButton.hide();
  main += previewBig.create(u"<<").func(PreviewBig, this);
  previewBig.mode = BUTTON_TOGGLE;

  // 9.-10.
  main += listingRegion.create();
  listingRegion.barSize = 0.04f;
  listingRegion.slidebar[0].scrollOptions(0.75f, 0, true);
  listingRegion.slidebar[1].scrollOptions(0.75f, 0, true);
  // Must start hidden, because ListAllPressed() flips visibility instead of setting it.
  listingRegion.hide();
  const Rect& vp = verifyButton.rect;
  main += serverUp.create(Rect(vp.max.x + 0.64f, vp.min.y, vp.max.x + 0.76f, vp.max.y), u"Up").func(ServerUp, this);
  serverUp.hide();
  main += pakUp.create(u"Up").func(PakUp, this);
  pakUp.hide();
  // Takes the exact place of the Verify button.
  main += verifyProgress.create(verifyButton.rect);
  verifyProgress.hide();

  // 11. The lists.
  nameSort = MemberDesc(DATA_STR, UInt(Off(&File::name)), sizeof(Str));
  // Names are ordered by the key this function makes, not by the raw text. The descriptor is a
  // member because the columns of several lists keep its address, while the column arrays below
  // are only local.
  nameSort.asTextFunc = FileNameSortKey;
  // The Size cells are text made by a function, so sorting goes by the number itself, read as 8
  // bytes. As text, 1000 would come before 900.
  sizeDesc = MemberDesc(DATA_INT, UInt(Off(&File::size)), 8);
  packedDesc = MemberDesc(DATA_INT, UInt(Off(&File::packedSize)), 8);
  {
    ListColumn c[5];
    c[0] = ListColumn(&File::icon, 0.04f, u"");
    c[1] = ListColumn(&File::name, 0.4f, u"Name");
    c[1].sort = &nameSort;
    c[2] = ListColumn(SizeColumn, 0.15f, u"Size");
    c[2].sort = &sizeDesc;
    c[3] = ListColumn(DateText, 0.32f, u"Date Modified");
    c[4] = ListColumn(&File::ext, 0.1f, u"Ext");
    localRegion += localList.create(c, 5);
  }
  {
    // update() shows and hides columns 2 and 4 of this list by index, so a column inserted before
    // them means changing those calls too.
    ListColumn c[6];
    c[0] = ListColumn(&File::icon, 0.04f, u"");
    c[1] = ListColumn(&File::name, 0.4f, u"Name");
    c[1].sort = &nameSort;
    c[2] = ListColumn(SizeColumn, 0.15f, u"Size");
    c[2].sort = &sizeDesc;
    c[3] = ListColumn(DateText, 0.32f, u"Date Modified");
    c[4] = ListColumn(&File::user, 0.2f, u"User");
    c[5] = ListColumn(&File::ext, 0.1f, u"Ext");
    serverRegion += serverList.create(c, 6);
  }
  {
    ListColumn c[3];
    c[0] = ListColumn(DateText, 0.32f, u"Date Modified");
    c[1] = ListColumn(&File::user, 0.2f, u"User");
    c[2] = ListColumn(OperationText, 0.32f, u"Operation Time");
    historyRegion += historyList.create(c, 3);
  }
  {
    ListColumn c[4];
    // Shows the image that File::shown points to, found by its offset in the row. Whoever deletes
    // a row's image has to refresh that pointer, as releaseThumbnails() does with setShown().
    c[0] = ListColumn(DATA_IMAGE_PTR, Off(&File::shown), sizeof(Image*), 0.3f, u"Preview");
    c[1] = ListColumn(&File::name, 0.5f, u"Name");
    c[1].sort = &nameSort;
    c[2] = ListColumn(&File::path, 1.21f, u"Path");
    c[3] = ListColumn(&File::ext, 0.1f, u"Ext");
    listingRegion += listingList.create(c, 4);
  }
  for (List<File>* l : {&localList, &serverList, &historyList, &listingList}) ListRoles(*l);
  for (List<File>* l : {&localList, &serverList, &historyList}) l->elmHeight(0.038f).textSize(0, 1);
  // Taller rows than in the other lists, and a fixed image size, to make room for the thumbnails.
  listingList.elmHeight(0.06f).textSize(0.038f, 0).imageSize(0.3f, 0);
  localList.desc(ListTip);
  serverList.desc(ListTip);
  listingList.desc(u"Press RMB to go folder up\nPress MMB to close file listing\nPress Ctrl+MouseWheel to zoom");

  // 12. Operations and connections.
  auto op = [&](Button& b, CChar* text, void (*f)(Ptr), CChar* tip) {
    // Gives a button its text and function only; its place in the bottom row comes from resize().
    main += b.create(text).func(f, this);
    if (tip) b.desc(tip);
  };
  op(renameButton, u"Rename (F2)", RenamePressed, null);
  op(touchButton, u"Touch (F4)", TouchPressed,
     u"Touching an element sets its modification time to current time.\nThanks to this, files will be marked as "
     u"\"newer\" and will always overwrite the server files.");
  op(createFolderButton, u"Create Folder (F7)", CreateFolderPressed, null);
  op(removeButton, u"Delete (Del)", RemovePressed, null);
  op(replaceButton, u"Replace (F6)", ReplacePressed, null);
  op(syncButton, u"Sync current Level with Server", SyncPressed, null);
  op(connectServerButton, u"Connect to Data Server", ConnectServerPressed,
     u"Connecting to Data Server allows you to synchronize data files of your computer with the files on the server.");
  op(connectEditorButton, u"Connect to Editor", ConnectEditorPressed,
     u"Connecting to other instance of Editor allows you to perform file operations on the computer where Editor is "
     u"located.");
  op(disconnectButton, u"Disconnect", DisconnectPressed, null);
  op(hostButton, u"Host", HostPressed,
     u"Host Editor-to-Editor direct connection,\nallowing other clients to operate on files of your computer.");

  // 13.
  main += downloadProgress.create();
  main += uploadProgress.create();

  // 14. Rename, create folder and the three questions.
  AuxWindow(renameWindow, Rect(-0.6f, -0.07f, 0.6f, 0.07f), S);
  // Fills the client area with a margin of 0.01 on each side, which is why the window is created
  // before its text line.
  renameWindow += renameLine.create(Rect(0.01f, -renameWindow.clientSize().y + 0.01f,
                                         renameWindow.clientSize().x - 0.01f, -0.01f));
  AuxWindow(createFolderWindow, Rect(-0.6f, -0.07f, 0.6f, 0.07f), u"Create Folder");
  createFolderWindow += createFolderLine.create(Rect(0.01f, -createFolderWindow.clientSize().y + 0.01f,
                                                     createFolderWindow.clientSize().x - 0.01f, -0.01f));
  Question(*this, touchWindow, touchQuestion,
           u"Are you sure you wish to touch selected item?\nAll sub-folders and files will have their\nmodification "
           u"time updated.",
           touchYes, touchNo, TouchYes);
  Question(*this, removeWindow, removeQuestion,
           MLT(u"Are you sure you wish to recycle selected item?", LANG_POLISH,
               u"Czy na pewno chcesz przenieść zaznaczony element do kosza?"),
           removeYes, removeNo, RemoveYes);
  Question(*this, replaceWindow, replaceQuestion,
           u"Are you sure you wish to copy and replace\ndestination with selected item?", replaceYes, replaceNo,
           ReplaceYes);

  // 15. Connect to an editor.
  AuxWindow(connectWindow, Rect(-0.5f, -0.18f, 0.5f, 0.18f),
            MLT(u"Connect to Editor", LANG_GERMAN, u"Mit Editor verbinden", LANG_POLISH, u"Połącz z Edytorem"));
  // Half the height of a text line. Each line is centred on the y of its label: around -0.05 it
  // spans about -0.077 to -0.023.
  const Flt lh = 0.026666665f;
  connectWindow += addressText.create(
      Vec2(0.23f, -0.05f), MLT(u"Editor Address", LANG_GERMAN, u"Editor-Adresse", LANG_POLISH, u"Adres Edytora"));
  connectWindow += editorAddress.create(Rect(0.47f, -0.05f - lh, 0.95f, -0.05f + lh));
  connectWindow += connectPasswordText.create(Vec2(0.23f, -0.13f), u"Connection Password");
  connectWindow += connectPassword.create(Rect(0.47f, -0.13f - lh, 0.95f, -0.13f + lh));
  connectPassword.password(true);
  const Flt ccw = connectWindow.clientSize().x;
  connectWindow += connectButton.create(
      Rect(ccw / 2 - 0.175f, -0.265f, ccw / 2 + 0.175f, -0.195f),
      MLT(u"Connect", LANG_GERMAN, u"Verbinden", LANG_POLISH, u"Połącz", LANG_RUSSIAN, u"Подключиться",
          LANG_PORTUGUESE, u"Conectar")).func(ConnectEditorConfirmed, this);

  // 16. Host.
  AuxWindow(hostWindow, Rect(-0.75f, -0.33f, 0.75f, 0.33f), u"Host Editor-to-Editor Connection");
  const Flt hw = hostWindow.clientSize().x;
  hostWindow += hostWarning.create(Vec2(hw / 2, -0.09f),
                                   u"Warning: Clients will have full access (read/write) to the selected path!\nUse "
                                   u"a safe folder with a secure connection password.");
  hostWindow += shareFolderText.create(Vec2(0.23f, -0.21f), u"Folder to Share");
  hostWindow += shareFolder.create(Rect(0.47f, -0.21f - lh, 1.35f, -0.21f + lh));
  hostWindow += hostPasswordText.create(Vec2(0.23f, -0.29f), u"Connection Password");
  // A new random password is proposed each time the window is built; the user may replace it until
  // hosting starts.
  hostWindow += hostPassword.create(Rect(0.47f, -0.29f - lh, 1.35f, -0.29f + lh),
                                    Str(RandomPassword(6, true, true, false)));
  hostPassword.selectAll();
  hostPassword.kbSet();
  hostWindow += hostToggle.create(Rect(hw / 2 - 0.15f, -0.405f, hw / 2 + 0.15f, -0.335f),
                                  MLT(u"Host", LANG_POLISH, u"Hostuj"))
                    .func(HostToggled, this);
  hostToggle.mode = BUTTON_TOGGLE;
  // A copy of the default text style with a different alignment. It is a member because both
  // address texts keep its address.
  addressStyle = Gui.textStyles[0];
  addressStyle.align = Vec2(1, 0);
  hostWindow += localAddress.create(Vec2(0.3f, -0.45f), S, &addressStyle);
  hostWindow += globalAddress.create(Vec2(0.3f, -0.53f), S, &addressStyle);
  hostWindow += copyLocal.create(Rect(1, -0.475f, 1.15f, -0.425f), u"Copy").func(CopyLocal, this);
  hostWindow += copyGlobal.create(Rect(1, -0.555f, 1.15f, -0.505f), u"Copy").func(CopyGlobal, this);
  // Shares its rectangle with the Copy button above. ResolvePressed() hides one as it shows the
  // other, so they do not overlap on screen.
  hostWindow += resolveButton.create(Rect(1, -0.555f, 1.15f, -0.505f), u"Resolve").func(ResolvePressed, this);
  for (GuiObj* o : std::initializer_list<GuiObj*>{&localAddress, &globalAddress, &copyLocal, &copyGlobal,
                                                  &resolveButton})
    o->hide();

  // 17.-18.
  skeletonPicker.create(u"skel", Str(DataPath()), S, SkeletonChosen, null, this);
  skeletonPicker.hide();
  verifyPaths.create();
  icons.createWhite();
  {
    Node<CMenuElm> n;
    // These functions get no user pointer, so they work on the global browser and the names that
    // drop() stored in it.
    n.New().create(u"Set Path to Element", DropSetPath);
    n.New().create(u"Open Element", DropOpen);
    n.New().create(u"Copy Elements to Current Location", DropCopy);
    dropMenu.create(n);
    if (Gui.desktop()) *Gui.desktop() += dropMenu;
    dropMenu.hide();
  }

  // 20.
  {
    // The index pak is loaded under the lock it shares with the results of the link threads.
    CritSectLock lock(linkLock);
    if (!indexPak.load(indexPakPath())) indexPak.del(); // a damaged index leaves the disk alone
  }
  // Set before the calls below, because resize() returns at once while it is false.
  created = true;
  setPath(Str(DataPath()));
  localList.activate();
  resize();
}

// --- resize -------------------------------------------------------------------------
void DataBrowser::resize() {
  if (!created) return;
  // 1.
  main.pos(Vec2(MainMenu.rect.min.x, MainMenu.rect.max.y));
  // 2.
  const Flt right = Max(2 * D.w() - 0.02f, preview.rect.min.x + 0.1f);
  // The distance from the window's top to the bottom of the screen, less 0.26 for the rows above
  // and below the lists. With D.h() at 1 and the window's top at 0.95 this is 1.69. The lists then
  // reach from -0.18 to -1.87, and the bottom row ends at -1.93, just above the screen edge at
  // -1.95.
  const Flt height = main.rect.max.y + D.h() - 0.26f;
  // 3.-4.
  const Flt top = filterTabs.rect.min.y - 0.05f;
  const Rect L(filterTabs.rect.min.x, top - height, filterTabs.rect.min.x + 1.05f, top);
  const Rect S(L.max.x, L.min.y, L.max.x + 1.1f, L.max.y);
  // The lower 30 percent of the height goes to the history, the rest to the preview. For lists
  // from -1.87 to -0.18 the split is at -1.363; the history stops 0.05 below it to leave room for
  // its title.
  const Flt  split = S.min.y + 0.3f * (S.max.y - S.min.y);
  const Rect Hi(S.max.x, S.min.y, right, split - 0.05f);
  Rect       V(S.max.x, split, right, S.max.y);
  // The large preview starts at the server list's lower left corner, so it covers that list and
  // the history as well.
  if (previewBig()) V.min = S.min;
  localRegion.setRect(L);
  serverRegion.setRect(S);
  historyRegion.setRect(Hi);
  preview.setRect(V);
  // The lists depend on the size of their regions, so they are told only after the regions have
  // their new rectangles.
  for (List<File>* l : {&localList, &serverList, &historyList, &listingList}) l->parentRectChanged();
  // 5.
  auto title = [](Text& t, const Rect& r) { t.setPos(Vec2((r.min.x + r.max.x) / 2, r.max.y + 0.02f)); };
  title(localTitle, L);
  title(serverTitle, S);
  title(historyTitle, Hi);
  title(previewTitle, V);
  // Read after the preview title has been moved, because the size button and the pak's Up button
  // sit to its right and left.
  const Flt c = previewTitle.rect.min.x, m = previewTitle.rect.min.y + 0.005f;
  previewBig.setRect(Rect(c + 0.09f, m - 0.0225f, c + 0.19f, m + 0.0225f));
  pakUp.setRect(Rect(c - 0.19f, m - 0.0225f, c - 0.09f, m + 0.0225f));
  // 6.
  channels.setRect(Rect(V.min.x, V.min.y, V.min.x + 0.3f, V.min.y + 0.05f));
  // Lays the images side by side from the preview's lower left corner, each 0.15 wide: the third
  // runs from 0.30 to 0.45 beyond the left edge.
  for (Int i = 0; i < 6; i++)
    materialImages[i].setRect(Rect(V.min.x + 0.15f * i, V.min.y, V.min.x + 0.15f * (i + 1), V.min.y + 0.15f));
  const Flt vc = (V.min.x + V.max.x) / 2;
  skeletonButton.setRect(Rect(vc - 0.15f, V.min.y + 0.01f, vc + 0.15f, V.min.y + 0.06f));
  previewRegion.setRect(V);
  // 7.
  listingRegion.setRect(Rect(L.min.x, L.min.y, Min(S.max.x, V.min.x), L.max.y));
  // 8. The bottom row.
  const Flt rt = L.min.y - 0.01f;
  Flt       x = L.min.x;
  // Puts a button to the right of the last one and advances x. Starting at 0.02, Rename ends at
  // 0.26, Touch at 0.48, Create Folder at 0.83 and Delete at 1.07.
  auto      place = [&](Button& b, Flt gap, Flt w) {
    b.setRect(Rect(x + gap, rt - 0.05f, x + gap + w, rt));
    x = b.rect.max.x;
  };
  place(renameButton, 0, 0.24f);
  place(touchButton, 0.02f, 0.2f);
  place(createFolderButton, 0.02f, 0.33f);
  place(removeButton, 0.02f, 0.22f);
  const Flt alt = x + 0.05f;
  // Three alternatives start at the same x, and update() shows the one that fits the connection
  // state. From 1.12, Replace and Sync both end at 1.90, which lets one Disconnect at 1.92 to 2.12
  // serve either; the two Connect buttons fill the same stretch.
  x = alt, place(replaceButton, 0, 0.78f);
  x = alt, place(syncButton, 0, 0.78f), place(disconnectButton, 0.02f, 0.2f);
  x = alt, place(connectServerButton, 0, 0.49f), place(connectEditorButton, 0.02f, 0.49f);
  // 9.
  const Flt k = Mid((1.25f - D.w()) * 2 + 0.12f, 0.f, 0.12f), bw = 0.3f - k;
  // The bars narrow on narrow screens. With D.w() from 1.31 upwards k is 0 and they are 0.3 wide;
  // at 1.28 k is 0.06 and the width 0.24; from 1.25 downwards k stays at 0.12, giving 0.18.
  downloadProgress.setRect(Rect(Hi.min.x, rt - 0.03f, Hi.min.x + bw, rt));
  uploadProgress.setRect(Rect(Hi.min.x, rt - 0.06f, Hi.min.x + bw, rt - 0.03f));
  hostButton.setRect(Rect(Hi.min.x + bw + 0.02f, rt - 0.05f, Hi.min.x + bw + 0.12f, rt));
}

// --- visible, del -------------------------------------------------------------------
void DataBrowser::visible(Bool on) {
  if (!created) return;
  if (on) {
    main.show();
    // These settings belong to the whole display and not to the browser, so they are applied at
    // each showing.
    D.ambientPower(0.3f);
    D.bloomOriginal(1.0f).bloomScale(0.3f).bloomContrast(1.0f).bloomCut(0.3f);
    // Takes the keyboard only when nothing or just the desktop has it, so showing the browser does
    // not steal the focus from another control.
    if (!Gui.kb() || Gui.kb() == Gui.desktop()) main.kbSet();
  } else {
    main.hide();
    // They are children of the desktop and would stay on screen after main is hidden.
    for (Window* w : {&renameWindow, &replaceWindow, &removeWindow, &createFolderWindow, &touchWindow,
                      &connectWindow, &hostWindow})
      w->hide();
  }
}

// Returns the keyboard to the list that had it last. localFocus keeps its value while an auxiliary
// window holds the focus, since update() changes it by the lists and the connection state.
void DataBrowser::activateList() {
  if (localFocus) localList.activate();
  else serverList.activate();
}

void DataBrowser::releaseThumbnails() {
  for (Int i = 0; i < listing.elms(); i++) {
    File& f = listing[i];
    // Only images in render target mode are dropped; rows whose image is in another mode keep it.
    if ( f.image.mode() == IMAGE_RT_TEXTURE) {
      f.icon.clear();
      f.image.del();
      // Called after the deletion, so the shown pointer is worked out again without the deleted
      // image.
      f.setShown();
      // Both flags are cleared so that the thumbnail can be requested and made again.
      f.thumbRequested = false, f.thumbDone = false;
    }
  }
}

// The order is from activity to data: hosting and the connection end first, then the windows and
// the icon work stop, and only then are the rows and images they used released.
void DataBrowser::del() {
  if (hostToggle()) hostToggle.set(false, true);
  fileServer.del();
  DisconnectPressed(this);
  for (Window* w : {&renameWindow, &touchWindow, &createFolderWindow, &removeWindow, &replaceWindow}) w->del();
  skeletonPicker.del();
  verifyPaths.del();
  // Stopped before its queues are deleted, so no further work is taken from them.
  icons.stop();
  icons.white.del();
  {
    CritSectLock lock(icons.lock);
    icons.results.del();
    icons.requests.del();
  }
  {
    CritSectLock lock(previewLock);
    // Resets the remembered preview under its own lock, so no preview counts as current any more.
    previewPath.clear(), previewSize = -1;
  }
  clearPreview(); // device images go with the display
  animPose.del(), animSkeleton.del();
  // Every row holds cache images (its icon) that go with the display.
  for (List<File>* l : {&localList, &serverList, &historyList, &pakList, &listingList}) l->clear();
  for (Memb<File>* m : {&local, &server, &history, &pak, &listing}) m->clear();
  {
    // Listings that arrived but were not yet taken by update() are dropped here, under the lock
    // the link threads use.
    CritSectLock lock(linkLock);
    serverListing.clear(), historyListing.clear();
  }
  recursiveFind.del();
  // From here on update(), resize(), visible() and drop() do nothing until create() runs again.
  created = false;
}

// --- settings ------------------------------------------------------------------------
void DataBrowser::saveSettings(XmlData& xml) const {
  XmlNode& node = xml.nodes.New();
  node.name = u"DataBrowser";
  XmlNode& connect = node.nodes.New();
  connect.name = u"ConnectToEditor";
  // An empty address is not written, and neither is the password, so a saved file holds the
  // address at most.
  if (editorAddress().is()) connect.params.New().set(u"Address", editorAddress());
}

// Each missing level ends the call early and leaves the address line as it was, so settings
// without this node are accepted.
void DataBrowser::loadSettings(XmlData& xml) {
  XmlNode* node = xml.findNode(u"DataBrowser");
  if (!node) return;
  XmlNode* connect = node->findNode(u"ConnectToEditor");
  if (!connect) return;
  XmlParam* address = connect->findParam(u"Address");
  if (!address || !address->value.is()) return;
  editorAddress.set(address->value);
  // The address is filled in now, and the password, which saveSettings() does not store, is what
  // remains to be typed.
  connectPassword.activate();
}

Str DataBrowser::indexPakPath() {
  Str d = DataPath();
  // The slash has to go so the index lands beside the data folder and not inside it:
  // "D:/Game/Data/" gives "D:/Game/Data.index.pak" instead of "D:/Game/Data/.index.pak".
  d.tailSlash(false);
  return d + u".index.pak";
}
} // namespace MV::Edit
