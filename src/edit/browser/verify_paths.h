// The path verification window of the data browser (DataBrowser::VerifyPaths):
// every element file of a folder tree is loaded, the file names of the
// resources it holds are read back from their caches, and every name that
// climbs with "." or "..", is a full path or names no file is listed under
// its file. The work runs in the window's update, 300 ms a frame.
//
// Index: Invalid and FileCheck · the window · ElementReferences.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/list.h"
#include "gui/progress.h"
#include "gui/region.h"
#include "gui/window_io.h"

namespace MV::Edit {
struct DataBrowser;

struct VerifyPathsWindow : ClosableWindow {
  // One report line: its text and the file or reference it is about.
  struct Invalid {
    Str text, path;
  };
  // The bad references of one element file while it is checked.
  struct FileCheck {
    Str           file; // full path
    Memc<Invalid> invalid;

    // Tests one reference; a bad one is recorded once per file.
    void check(const Str& reference);
  };

  DataBrowser*  browser = null;
  Progress      progress;
  Button        exportButton;
  Memc<Str>     files; // full paths still to verify
  Bool          running = false;
  Int           next = 0;
  Region        region;
  List<Invalid> list;
  Memc<Invalid> report;
  WindowIO      exportDialog;

  explicit VerifyPathsWindow(DataBrowser& owner) : browser(&owner) {}
  ~VerifyPathsWindow() override;

  VerifyPathsWindow& create();
  void               start(const Str& folder);
  void               add(const Str& text, const Str& path);
  void               exportTo(const Str& path); // the report as UTF-16 text
  GuiObj&            hide() override;
  GuiObj&            setRect(const Rect& rect) override;
  void               update(const GuiPC& gpc) override;
  Rect               sizeLimit() const override;

 private:
  void collect(const Str& folder);
  void verifyNext(); // files[next], then next + 1
  void cancel();
};

// Loads the element file as its kind and checks every reference it holds,
// in the kind's order; false (nothing checked) when it does not load.
Bool ElementReferences(const Str& path, VerifyPathsWindow::FileCheck& check);
} // namespace MV::Edit
