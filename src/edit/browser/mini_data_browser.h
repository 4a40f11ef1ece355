// Edit::MiniDataBrowser: a small window from which elements are dragged
// into the other editors: a path line and the folders of the current level
// on top, below a list of every element file under it, filtered by kind and
// words, with thumbnails from its own queue. Double click opens an element;
// a file or folder dropped on the path line lists its folder.
#pragma once
#include "base/memx.h"
#include "base/str.h"
#include "edit/browser/icon_loader.h"
#include "edit/shell/closable_window.h"
#include "file/file_find.h"
#include "gui/button.h"
#include "gui/list.h"
#include "gui/region.h"
#include "gui/tabs.h"
#include "gui/text_line.h"

namespace MV::Edit {
struct MiniDataBrowser : ClosableWindow {
  struct Dir {
    ImagePtr icon;
    Str      name;
  };
  struct Elm {
    Bool     iconDone = false, iconQueued = false;
    ImagePtr icon;
    Image    image;
    Image*   shown = null; // the own image when it has one, else the icon
    Str      name, folder, relFolder, ext, desc;
    Int      kind = 0;
    Bool     alpha = true;
    Color    color = WHITE;

    Str  fullPath() const { return folder + u"/" + name; }
    void setShown() { shown = image.is() ? &image : icon(); }
  };
  enum TAB : Int { TAB_IMAGES, TAB_MATERIALS, TAB_MESHES, TAB_OBJECTS, TAB_PHYS_BODIES };

  Bool               initialised = false;
  Str                path, fullPath;
  TextLine           pathLine;
  Button             up;
  Region             dirRegion;
  List<Dir>          dirList;
  Memx<Dir>          dirs{32};
  Tabs               filterTabs;
  TextLine           filterLine;
  Region             elmRegion;
  List<Elm>          elmList;
  Memx<Elm>          elms{32};
  Memc<Bool>         visible;
  Flt                listingTimer = 0;
  BackgroundFileFind finder;
  IconLoader         icons;

  ~MiniDataBrowser() override;

  MiniDataBrowser& create();
  void             setPath(const Str& path, const Str& select = S);
  Bool             drop(const Str& path); // true when it landed on the path line
  void             updateIcons();
  void             refresh(); // the filter
  void             releaseThumbnails();
  Bool             shows(const Elm& e) const; // by the tab and the words

  GuiObj& show() override;
  GuiObj& setRect(const Rect& rect) override;
  void    update(const GuiPC& gpc) override;
  Rect    sizeLimit() const override;

 private:
  void goUp();
  void takeFound();
  void takeIcons();
};
extern MiniDataBrowser MiniBrowser;

// Fills the shell's hooks of the mini data browser.
void RegisterMiniDataBrowser();
} // namespace MV::Edit
