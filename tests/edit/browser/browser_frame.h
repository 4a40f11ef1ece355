// The data browser's test fixture: the editor started with the browser's
// hooks, on a data folder written by the browser's data writers (with its
// index pak), and a Trash of its own. Helpers find rows and press keys.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "application/kb_codes.h"
#include "browser_data.h"
#include "edit/browser/data_browser.h"
#include "file/data_path.h"
#include "testing/editor_frame.h"

namespace MVTest {
class BrowserFrame : public EditorFrame {
 protected:
  TempDir     trashHome;
  std::string savedHome;
  bool        hadHome = false;

  // What the data folder holds besides the tree; the index by default.
  virtual void writeIndex(const std::string& dir) { ASSERT_TRUE(MVEditData::WriteBrowserIndex(dir)); }

  void hooks() override {
    const char* h = getenv("XDG_DATA_HOME");
    hadHome = h != nullptr;
    savedHome = h ? h : "";
    setenv("XDG_DATA_HOME", trashHome.path().c_str(), 1);
    MV::Edit::RegisterDataBrowser();
  }
  void prepareData(const std::string& dir) override {
    EditorFrame::prepareData(dir);
    ASSERT_TRUE(MVEditData::WriteBrowserTree(dir));
    writeIndex(dir);
  }
  void TearDown() override {
    const std::string index = data.path() + ".index.pak"; // beside the data folder, not in it
    EditorFrame::TearDown();
    std::remove(index.c_str());
    if (hadHome) setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }

  static MV::Edit::DataBrowser& B() { return MV::Edit::Browser; }
  static std::string Name(const MV::Str& s) { return Utf8(s); }

  // The names the list shows, in its order.
  static std::vector<std::string> Shown(MV::List<MV::Edit::DataBrowser::File>& list) {
    std::vector<std::string> out;
    for (MV::Int i = 0; i < list.elms(); i++) out.push_back(Utf8(list(i)->name));
    return out;
  }
  static MV::Edit::DataBrowser::File* Row(MV::List<MV::Edit::DataBrowser::File>& list, const std::string& name) {
    for (MV::Int i = 0; i < list.elms(); i++)
      if (Utf8(list(i)->name) == name) return list(i);
    return nullptr;
  }
  // Puts the local list's cursor on a row and gives the list the focus.
  static bool Pick(const std::string& name) {
    auto& l = B().localList;
    for (MV::Int i = 0; i < l.elms(); i++)
      if (Utf8(l(i)->name) == name) {
        l.cur = i;
        l.activate();
        return true;
      }
    return false;
  }
  static std::string Cur() {
    auto* f = B().localList();
    return f ? Utf8(f->name) : "";
  }
  // Keys held for one frame, then released.
  void press(std::initializer_list<int> keys) {
    for (int k : keys) key(k, true);
    frame();
    for (int k : keys) key(k, false);
    frame();
  }
  std::string file(const std::string& name) const {
    std::ifstream in(data.path() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name) const {
    return MV::FExistStd(MV::Str((data.path() + "/" + name).c_str()));
  }
  std::string trashed(const std::string& name) const {
    std::ifstream in(trashHome.path() + "/Trash/files/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  MV::Str dataStr(const std::string& name = "") const {
    std::string p = data.path();
    if (!name.empty()) p += "/" + name;
    return MV::Str(p.c_str());
  }
};
} // namespace MVTest
