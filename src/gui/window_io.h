// WindowIO: the engine's own file and folder dialog. A movable, resizable
// window listing the drives, folders and files of the disk under a root
// folder; the user walks the tree, types or picks a name, renames, creates
// folders, moves items to the Trash and opens the folder in the system's
// file browser, and one chosen full name goes to the caller's callback.
// Four uses: load a file, save one (asking before overwriting), select a
// folder, and operate on folders named with the extension (one document
// each). Texts are English, Polish through MLT.
#pragma once
#include <memory>

#include "base/memc.h"
#include "gui/button.h"
#include "gui/list.h"
#include "gui/region.h"
#include "gui/text.h"
#include "gui/text_line.h"
#include "gui/window.h"

namespace MV {
struct WindowIO : Window {
  // One listed entry.
  struct File {
    Int type = 0; // 1 drive, 2 folder, 3 file, 4 operable folder
    I64 size = 0; // bytes of a file; 0 otherwise
    Str name;     // without folder; a drive's root without its trailing separator
  };
  // The size column's text: kilobytes rounded up for files, "Unknown" for
  // operable folders, empty otherwise.
  static Str SizeText(CPtr file);

  Int      title_detail = 2; // 0 none, 1 the sub-path, 2 the root and the sub-path
  Button   button_ok, button_cancel, button_make_dir, button_up, button_rename, button_remove, button_explore;
  TextLine name;
  Region   region;
  Window   rename_window;
  TextLine rename_line;
  Window   remove_window;
  Text     remove_text;
  Button   remove_yes, remove_no;
  Window   overwrite_window;
  Text     overwrite_text;
  Button   overwrite_yes, overwrite_no;
  Int      mode = 0; // 0 load, 1 save, 2 select folder
  Bool     dir_operate = false;
  Flt      margin = 0.06f;
  Ptr      user = null;
  void   (*load_func)(Str name, Ptr user) = null;
  void   (*save_func)(Str name, Ptr user) = null;
  Str      _ext, _dot_ext, _path, _sub_path, _target;
  Memc<File> files;
  List<File> list;

  WindowIO() = default;
  ~WindowIO() override; // queued calls naming it are dropped

  WindowIO& create(const Str& ext = S, const Str& path = S, const Str& sub_path = S,
                   void (*load)(Str name, Ptr user) = null, void (*save)(Str name, Ptr user) = null,
                   Ptr user = null);
  template <typename T>
  WindowIO& create(const Str& ext, const Str& path, const Str& sub_path, void (*load)(Str name, T& user),
                   void (*save)(Str name, T& user), T& user) {
    // The typed callbacks are kept here and called through their own types
    // (calling them through the untyped pointers would be undefined).
    struct Calls : TypedCalls {
      void (*load)(Str, T&);
      void (*save)(Str, T&);
      T*   user;
      static void Load(Str name, Ptr c) { static_cast<Calls*>(c)->load(name, *static_cast<Calls*>(c)->user); }
      static void Save(Str name, Ptr c) { static_cast<Calls*>(c)->save(name, *static_cast<Calls*>(c)->user); }
    };
    create(ext, path, sub_path);
    auto calls = std::make_unique<Calls>();
    calls->load = load;
    calls->save = save;
    calls->user = &user;
    funcs(load ? Calls::Load : null, save ? Calls::Save : null, calls.get());
    _typedCalls = std::move(calls);
    return *this;
  }
  WindowIO& funcs(void (*load)(Str name, Ptr user), void (*save)(Str name, Ptr user), Ptr user = null);
  WindowIO& ext(const Str& ext);
  const Str& ext() const { return _ext; }
  WindowIO& path(const Str& path, const Str& sub_path = S);
  const Str& path() const { return _path; }
  const Str& subPath() const { return _sub_path; }
  using Window::load;
  using Window::save;
  WindowIO& load();
  WindowIO& save();
  WindowIO& modeDirSelect();
  WindowIO& modeDirOperate();
  WindowIO& level(Int l); // the sub-windows one above
  using Window::level;

  GuiObj& del() override;
  GuiObj& hide() override;
  GuiObj& activate() override;
  GuiObj& setRect(const Rect& r) override;
  void    update(const GuiPC& gpc) override;
  Rect    sizeLimit() const override;

  // The steps behind the buttons and keys.
  void refresh();
  void setTitle();
  Str  fullName() const;
  void up();
  void enter(const Str& name);
  void selectByName(const Str& name);
  void ok();
  Bool saveRequest(const Str& name); // true: the overwrite question shows
  void saveConfirmed();
  void overwriteCancelled();
  void renameBegin();
  void renameConfirmed();
  void removeBegin();
  void removeConfirmed();
  void removeCancelled();
  void makeDir();
  void explore();

 private:
  struct TypedCalls {
    virtual ~TypedCalls() = default;
  };
  std::unique_ptr<TypedCalls> _typedCalls; // what the typed create's callbacks reach

  void subWindowDone(Window& w); // hidden, the dialog enabled, the list focused
  Bool insideRoot(const Str& full) const;
};
} // namespace MV
