// Edit::DataBrowser: the editor mode in which the user walks the folders of
// the computer (above all the data folder), filters element files by kind
// and text, renames, touches, recycles, creates and copies them, and sees
// them against a data server or another editor. One global object,
// Edit::Browser, constructed before main and alive until exit.
//
// Index: helpers · File · nested widgets · the link state · DataBrowser
// (members in construction order, operations) · the global and its entries.
#pragma once
#include <atomic>
#include <functional>
#include <vector>

#include "base/crit_sect.h"
#include "base/date_time.h"
#include "base/member_desc.h"
#include "base/memb.h"
#include "base/memc.h"
#include "base/str.h"
#include "base/thread.h"
#include "file/file_find.h"
#include "file/pak.h"
#include "animation/animation.h"
#include "animation/cskeleton.h"
#include "animation/skeleton.h"
#include "game/obj_params.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "gui/button.h"
#include "gui/cmenu.h"
#include "gui/gui_image.h"
#include "gui/gui_style.h"
#include "gui/list.h"
#include "gui/progress.h"
#include "gui/region.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "gui/text_line.h"
#include "gui/viewport.h"
#include "gui/window.h"
#include "gui/window_io.h"
#include "math/color.h"
#include "edit/browser/data_browser_sync.h"
#include "edit/browser/file_server.h"
#include "edit/browser/icon_loader.h"
#include "edit/browser/verify_paths.h"
#include "net/connection.h"

namespace MV {
struct XmlData;
}

namespace MV::Edit {
// --- helpers -----------------------------------------------------------------------
// The size text of the editor's file lists: "1000", "5,0 KB", "1,5 MB" ...
Str SizeText(Long size);
// Four lines about an image: its size ("64x32", a 3D image adding "x" and
// its depth), its mip maps, its type's name and its mode ("2D", "3D",
// "Cube", "Soft"; nothing for another mode).
Str ImageInfo(const Image& image);
// A pak inside a world folder: "pak" with ".world/" (or "\") in the path.
Bool IsWorldPak(const Str& path);
// Sets the modification time of `path` to now and, for a folder, of
// everything below it (the folder before its contents). Symbolic links are
// not walked. True when every time was set.
Bool TouchPath(const Str& path);

struct DataBrowser {
  // --- File: the element of every store and list ------------------------------------
  struct File {
    Image    image;  // the element's own thumbnail (listing only)
    ImagePtr icon;   // shown in the icon or "Preview" column
    Image*   shown = null; // what the "Preview" column draws: the own image when it has one, else the icon
    Str      name, ext, path, user, desc;
    DateTime modifyTimeLocal, modifyTimeUTC, operationTime, versionTime;
    Bool     exists = false, compressed = false, readOnlyOrHidden = false, newer = false, older = false,
             differs = false, thumbDone = false, thumbRequested = false, restorable = false;
    UInt       type = 0; // 1 drive, 2 folder, 3 file
    Int        spare = 0; // a pak entry's CRC-32
    Long       size = -1, packedSize = -1;
    Color      textColor{0, 0, 0, 255}, imageColor{255, 255, 255, 255};
    ALPHA_MODE alphaMode = ALPHA_BLEND;

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    void take(File& src);  // every field but the thumbnail image, which stays
    Str  fullPath() const; // path + "/" + name
    void setDesc();        // ext, the tool tip, the icon and the colour
    void setColor();       // textColor from the comparison flags
    // The local, server and history rows show no icon; rows of the
    // all-files listing show the static icon of their kind (setFileIcon).
    void setDefaultIcon() { icon.clear(), setShown(); }
    void setFileIcon();
    void setShown() { shown = image.is() ? &image : icon(); }
  };
  // The sort text of a name: every run of decimal digits as its value in
  // exactly 10 digits, so "a2" sorts before "a10".
  static Str FileNameSortKey(const Str& name);
  static Str FileNameSortKey(CPtr file); // of a File, for the list's Name column

  // --- nested widgets -----------------------------------------------------------------
  struct FilterTabs : Tabs {
    DataBrowser* browser = null;
    void update(const GuiPC& gpc) override; // the right button selects and lists all files
  };
  // The preview's viewport: the left button turns the camera and the wheel
  // zooms while held, a double click opens the file; untouched, the camera
  // settles back.
  struct Viewport : MV::Viewport {
    DataBrowser* browser = null;
    void         update(const GuiPC& gpc) override;
  };
  // One texture slot of a previewed material, under the preview; a double
  // click shows the texture's file in the listing.
  struct MaterialImage : GuiImage {
    static const Char* const SlotNames[6]; // "Base 0" .. "Lightmap"
    Str          name, file; // the slot's caption; the texture's full path, empty for none
    DataBrowser* browser = null;

    void set(const Str& name, const ImagePtr& texture, Bool alpha);
    void clear(); // no texture, hidden
    void update(const GuiPC& gpc) override;
    void draw(const GuiPC& gpc) override;
  };

  // --- the link state ------------------------------------------------------------------
  // One link to a data server or another editor (data_browser_link.cpp).
  // Only the link's own thread uses its connection: a request of another
  // thread (the browser's windows on the browse link) is handed to it.
  struct ServerLink {
    using Request = std::function<void(Connection&)>;

    Connection       connection;
    Bool             versionSent = false;
    std::atomic<Int> level{0}; // authorisation; above 0 when logged in
    Str              user, password;
    Thread           thread;
    DataBrowser*     browser = null;
    std::vector<Request> posted; // under the browser's linkLock, sent in the thread's next pass
    Socket           wake;       // a datagram here ends the thread's wait for the network
    Int              wakePort = 0;

    ~ServerLink();
    Bool authorized() const { return level > 0; }
    // Keeps the credentials, connects and starts the link's thread.
    Bool connect(const SockAddr& addr, const Str& user, const Str& password);
    // On the link's thread sends at once; from another thread hands the
    // request to the link's thread, which sends it without delay.
    void send(Request request);
    // The link's thread: the requests handed to it; true when there were any.
    Bool sendPosted();
    // The link's thread: waits up to ms for the network or a handed request.
    void wait(Int ms);
  };

  // The host's file server: what other editors write is reloaded here.
  struct FileServer : Edit::FileServer {
    DataBrowser* browser = null;
    void         fileUpdated(const Str& path) override;
  };

  // --- members, in construction order -----------------------------------------------
  Bool wasActive = true, serverListed = false, localFocus = true, authorized = false;
  MemberDesc nameSort, sizeDesc, packedDesc;
  Region     main;
  GuiStyle   regionStyle;
  FilterTabs filterTabs;
  Memb<File> local{32}, server{32}, history{32}, pak{32}, listing{32};
  List<File> localList, serverList, historyList, pakList, listingList;
  Region     localRegion, serverRegion, historyRegion, previewRegion, listingRegion;
  Button     localUp, serverUp, pakUp;
  Viewport   preview;
  Button     previewBig; // "<<"
  Text       localTitle, serverTitle, previewTitle, historyTitle;
  TextLine   pathLine, filterLine;
  Button     dataButton, desktopButton, modelButton, exploreButton, listAllButton, verifyButton, renameButton,
             touchButton, createFolderButton, removeButton, replaceButton, syncButton, connectEditorButton,
             connectServerButton, disconnectButton, hostButton, skeletonButton;
  Progress   downloadProgress, uploadProgress, verifyProgress;
  Str        localPath, serverPath, pakPath, spare, historyPath;
  Tabs       channels; // "RGBA", "RGB", "A"
  Pak        browsedPak;
  WindowIO   skeletonPicker;
  CMenu      dropMenu;
  Memc<Str>  droppedNames;
  Window     renameWindow, replaceWindow, removeWindow, createFolderWindow, touchWindow, connectWindow, hostWindow;
  TextLine   renameLine, createFolderLine, editorAddress, connectPassword, shareFolder, hostPassword;
  Text       replaceQuestion, removeQuestion, touchQuestion, addressText, connectPasswordText, shareFolderText,
             hostPasswordText, hostWarning, localAddress, globalAddress;
  TextDS     addressStyle; // the address lines start at their position
  Button     replaceYes, replaceNo, removeYes, removeNo, touchYes, touchNo, connectButton, hostToggle, copyLocal,
             copyGlobal, resolveButton;
  // Pending operations: set when asked for, used when confirmed.
  Str  renamePath, replaceLocalPath, replaceServerPath, removePath, touchPath;
  Bool renameLocal = true, replaceLocal = true, removeLocal = true, createLocal = true;
  Str  elmRequestLocal, elmRequestServer;
  Bool elmRequestUpload = true;
  // Shared with the link threads under linkLock.
  CritSect   linkLock;
  Bool       listingArrived = false, historyArrived = false, dataServer = false;
  Memb<File> serverListing{32}, historyListing{32};
  ServerLink browseLink, uploadLink, downloadLink;
  Memc<Str>  updatedFiles, createdDirs;
  Int        uploadsTotal = 0, uploadsDone = 0, downloadsTotal = 0, downloadsDone = 0;
  Pak        indexPak;
  // The synchronisation (data_browser_sync.cpp, data_browser_transfer.cpp),
  // also under linkLock: the current job, whose lists are the upload and
  // download links' queues, and the records between the threads.
  SyncJob                          job;
  Int                              pendingDownloads = 0; // requests sent on the download link, not yet answered
  Bool                             listAfterUploads = false; // the upload link lists the server folder again
  TransferQueue<Transfer>          received, prepared, ready;
  TransferQueue<PakHeaderReply>    pakHeaders;
  TransferQueue<PakFilesTransfer>  pakFilesReceived, pakFilesToSend;
  TransferQueue<PakFilesRequest>   pakFileRequests;
  CritSect                         threadsLock; // around starting and stopping the transfer and worker threads
  Thread                           transferThread; // after the lists: destroyed (stopped) before them
  Memb<Thread>                     workers{8};
  Flt        listingPoll = 0;
  BackgroundFileFind recursiveFind;
  Bool       created = false;
  FileServer fileServer;
  IconLoader icons; // thumbnails of the listing
  // The preview (data_browser_preview.cpp). Its path and size are taken
  // under previewLock, a lock of their own: the link threads hold linkLock
  // through whole replies, and the draw must not wait for them.
  CritSect        previewLock;
  Str             previewPath;
  Long            previewSize = -1;
  Flt             previewYaw = 0, previewPitch = 0, previewZoom = 1;
  Image           previewImage, previewImageCopy;
  Mesh            previewMesh; // or the ball that carries a previewed material
  Material        previewMaterial;
  Bool            materialPreviewed = false, guiStyleLoaded = false, textStyleLoaded = false;
  Particles       previewParticles;
  GuiStyle        previewGuiStyle;
  TextDS          previewTextStyle;
  Skeleton        previewSkeleton;
  Animation       previewAnimation;
  PhysBody        previewPhys;
  Game::ObjParams previewObj;
  Str             previewText;
  Font            previewFont;
  Region          pakRegion;
  MaterialImage   materialImages[6];
  Skeleton        animSkeleton; // chosen with "Select Skeleton" to play animations
  CSkeleton       animPose;
  using VerifyPaths = VerifyPathsWindow;
  VerifyPaths verifyPaths{*this};

  DataBrowser();
  ~DataBrowser(); // the link, transfer and worker threads end before the lists they use

  // --- the window (data_browser_window.cpp) ---
  void create(GuiObj& parent, const Vec2& pos);
  void resize();
  void visible(Bool on);
  void del();
  // --- state ---
  Bool connected() const { return browseLink.authorized() && uploadLink.authorized() && downloadLink.authorized(); }
  Bool editorConnected() const { return connected() && !dataServer; }
  Bool dataServerConnected() const { return connected() && dataServer; }
  void activateList();
  void releaseThumbnails();
  void saveSettings(XmlData& xml) const;
  void loadSettings(XmlData& xml);
  static Str indexPakPath(); // the data folder's index pak

  // --- listing (data_browser_list.cpp) ---
  void setPath(const Str& path, const Str& select = S);
  void listLocal(const Str& select = S);
  void setServerPath(const Str& path);
  void requestServerList(ServerLink& link);
  void requestServerList() { requestServerList(browseLink); }
  void requestSync(const Str& server_path); // the browse link asks for the folder's tree (a sync)
  void requestHistory(const Str& path);
  void setPakPath(const Str& path, const Str& select = S);
  void compare();
  void applyFilter(List<File>& list, Memb<File>& store, Bool reset_thumbs);
  void listAll();
  void pollListing(); // takes what the recursive find found
  // The listing's thumbnails: requests for the rows still without one (in
  // the draw), and the finished ones handed to their rows (in the update).
  void updateIcons();
  void takeIcons();

  // --- the preview (data_browser_preview.cpp) ---
  enum PREVIEW_KIND : Int {
    PREVIEW_NONE, PREVIEW_IMAGE, PREVIEW_OBJECT, PREVIEW_MESH, PREVIEW_MATERIAL, PREVIEW_PARTICLES, PREVIEW_SKELETON,
    PREVIEW_ANIMATION, PREVIEW_PHYS, PREVIEW_TEXT, PREVIEW_FONT, PREVIEW_GUI_STYLE, PREVIEW_TEXT_STYLE, PREVIEW_PAK,
  };
  // Makes the path the previewed element and loads it; the same path in any
  // letter case loads nothing again.
  void         previewFile(const Str& path);
  void         resetPreview(); // the next preview loads again (from the link threads too)
  PREVIEW_KIND previewKind() const; // what is loaded, in the order it is drawn
  Str          previewInfo() const; // the information lines under the file's name and size
  void         previewMaterials(Memc<MaterialPtr>& materials) const;
  void         previewSetShader() { previewMesh.setShader(); } // the display re-chose its techniques
  void         drawPreview();
  void         clearPreview();
  void         fillMaterialImages();
  Str          linkedSkeletonText() const; // "Linked Skeleton: " and the mesh skeleton's file name
  void         selectSkeleton(const Str& path); // the animation skeleton
  static const Char* const FontSample;
  // The File named `name` among the first `elms` (all when negative) of a
  // store sorted by name; null when none.
  static File* findFile(Memb<File>& store, const Str& name, Int elms = -1);
  Bool visibleByFilter(const File& file, Bool folders_stay, Bool match_folder) const;

  // --- file operations (data_browser_ops.cpp) ---
  File* focusedElm(); // the focused list's current element when an operation may act on it
  void rename();
  void renameDone(); // Enter in the rename window
  void touch();
  void touchConfirmed();
  void remove();
  void removeConfirmed();
  void replace();
  void replaceConfirmed();
  void createFolder();
  void createFolderDone(); // Enter in the create-folder window
  void copyDropped();      // "Copy Elements to Current Location"

  // --- the server link (data_browser_link.cpp) ---
  void connectDataServer(const SockAddr& addr, const Str& user, const Str& password);
  void connectEditor(); // to the address and password typed in the connect window
  void connect(const SockAddr& addr, const Str& user, const Str& password, Bool data_server);
  void disconnect();
  static Bool ServerThread(Thread& thread);
  Bool serverUpdate(ServerLink& link); // one pass of a link's thread; false ends it
  // The message that arrived on the link, its command byte first; false
  // when it ended the link.
  Bool serverReply(ServerLink& link);
  // The replies, their command byte read from the connection's data.
  void receivedList(Connection& c);
  void receivedHistory(Connection& c);

  // --- synchronisation (data_browser_sync.cpp) ---
  void receivedSync(Connection& c);    // 6: the server's tree of the folder to synchronise
  void receivedElement(Connection& c); // 8: the server's tree of the element to transfer
  void startJob(SyncJob& new_job);     // the local part now, the rest queued; new_job gets the old job
  // Under linkLock: a complete job rewrites the index pak. `walked` holds the
  // records of the disk as the job's comparison found it, when the job has
  // changed nothing there since; else the job's folder is walked again.
  void finishJob(Memb<PakFileData>* walked = null);
  void uploadDone();
  void downloadDone();
  void stopTransfers();
  void queueVersionDownload(const Str& local, const Str& server, const DateTime& version);
  // Records removing the index entries first .. first + count - 1 and everything below them.
  void indexRemove(Memb<PakFileData>& records, Int first, Int count);
  // Records of every file and folder below the disk folder `path`, named relative to the data folder.
  static void indexAdd(Memb<PakFileData>& records, const Str& path);
  // A local path made from a peer's text: false unless it lies, normalised
  // and on disk, inside the current job's local root or the data folder.
  Bool localPathAllowed(const Str& path);

  // --- transfers (data_browser_transfer.cpp) ---
  void        startTransferThreads();
  static Bool TransferThread(Thread& thread);
  static Bool WorkerThread(Thread& thread);
  Bool        transferPass(); // true when something was taken
  Bool        workerPass();
  Bool        uploadPass();   // the upload link's request of this pass; true when one was sent
  Bool        downloadPass(); // the download link's
  void        receivedFile(Connection& c);      // 10
  void        receivedPakHeader(Connection& c); // 25
  void        receivedPakFiles(Connection& c);  // 27
  void        updateProgress();                 // both bars, each frame
  void        storeReceived(Transfer& t);
  void        readUpload(const SyncJob::Upload& u);
  void        comparePak(PakHeaderReply& h);
  void        storePakFiles(PakFilesTransfer& p);

  // --- the frame (data_browser_update.cpp) ---
  void update(Bool active);
  Bool drop(const Str& name); // one dropped name; true when taken
  void hostToggled();
  void hostPressed(); // the main row's "Host"
};
extern DataBrowser Browser;

// --- entries ---------------------------------------------------------------------------
void CreateDataBrowser();
void UpdateDataBrowser(Bool active); // throttling, then the update
void DataBrowserLocate(const Str& file);
// The materials of the global browser's previewed element, each once (for
// the other editors' material pickers).
void PreviewMaterials(Memc<MaterialPtr>& materials);
Bool DataBrowserDrop(const Str& name);
// Fills the data browser's record of Edit::Editors.
void RegisterDataBrowser();
} // namespace MV::Edit
