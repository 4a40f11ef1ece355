// Edit::Item: one element of the code editor's project tree (a library, an
// application, a folder or a file) and the small operations on one item.
#pragma once
#include "base/memx.h"
#include "base/str.h"
#include "base/uid.h"
#include "graphics/image.h"
#include "math/color.h"

namespace MV::Edit {
enum ITEM_TYPE : Byte {
  ITEM_NONE,
  ITEM_LIBRARY,
  ITEM_APPLICATION,
  ITEM_FOLDER,
  ITEM_FILE,
};

struct Item {
  Bool       constant = false; // built in: never written, renamed or given new children
  Bool       opened   = false; // expanded in the project list
  Bool       active   = false; // the application that is built and run
  Byte       type     = ITEM_NONE;
  Str        full_name;        // files: the full path on disk
  Str        base_name;        // the name shown in the list
  Flt        offset = 0;       // indentation of the row in the project list
  Str        icon;             // image file name of the row's icon; empty: the type's own (iconName)
  ImagePtr   image;            // that image, taken from the cache when the row is first shown
  Color      color{0, 0, 0, 255}; // of the row's text
  UID        id;               // random; the list refers to items by it
  Memx<Item> children;
  Str        headers, libraries; // applications: paths separated by '|'

  Item(); // with a fresh random id
  Item(const Item&)            = delete;
  Item& operator=(const Item&) = delete;

  Item& setLib(const Str& name, Bool constant);
  Item& setApp(const Str& name);
  Item& setFolder(const Str& name, Bool constant);
  Item& setFile(const Str& path, Bool constant);
  Item& setFile(Str&& path, Bool constant);

  // The icon's image file: `icon`, else the type's: "gui/folder_green.gfx"
  // for a library, "gui/folder_blue.gfx" for an application, "gui/folder.gfx"
  // for a folder, "gui/file.gfx" for a file (empty for none).
  CChar* iconName() const;

  // True for this item and any item below it; false for null.
  Bool holds(const Item* other) const;
  // The child named `name` (case ignored), or a new folder child appended.
  Item& folder(const Str& name, Bool* created = nullptr);
  // `headers` and `libraries` split at '|', trimmed, empty parts dropped.
  Memc<Str> headerList() const;
  Memc<Str> libraryList() const;
};
} // namespace MV::Edit
