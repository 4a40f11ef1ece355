#include "edit/code/editor/item.h"

#include "base/memc.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "platform/uuid.h"

#include <cstring>

namespace MV::Edit {
namespace {
// Ids come from a pool that the kernel's generator fills 4 KB at a time: a
// project of thousands of items would otherwise ask it once per item.
void NewId(UID& id) {
  thread_local struct {
    Byte bytes[4096];
    Int  left = 0;
  } pool;
  if (pool.left < Int(sizeof(id.b))) {
    Platform::RandomBytes(pool.bytes, sizeof(pool.bytes));
    pool.left = Int(sizeof(pool.bytes));
  }
  pool.left -= Int(sizeof(id.b));
  std::memcpy(id.b, pool.bytes + pool.left, sizeof(id.b));
  id.b[6] = Byte((id.b[6] & 0x0F) | 0x40); // version 4, as UID::randomize makes them
  id.b[8] = Byte((id.b[8] & 0x3F) | 0x80);
}

// The type's own icon is not stored: a project of thousands of items would
// hold as many copies of four names.
Item& Set(Item& item, ITEM_TYPE type, const Str& name, Bool constant) {
  item.type      = type;
  item.base_name = GetBase(name);
  item.icon.clear();
  item.constant  = constant;
  return item;
}

Bool Blank(Char c) { return c == u' ' || c == u'\t'; }

Memc<Str> PathList(const Str& text) {
  Memc<Str> out;
  Memc<Str> parts = Split(text, u'|');
  for (Int i = 0; i < parts.elms(); i++) {
    const Str& p     = parts[i];
    Int        start = 0, end = p.length();
    while (start < end && Blank(p[start])) start++;
    while (end > start && Blank(p[end - 1])) end--;
    if (end == start) continue;
    Str& s = out.New();
    for (Int c = start; c < end; c++) s += p[c];
  }
  return out;
}
} // namespace

Item::Item() { NewId(id); }

Item& Item::setLib(const Str& name, Bool c) { return Set(*this, ITEM_LIBRARY, name, c); }
Item& Item::setApp(const Str& name) { return Set(*this, ITEM_APPLICATION, name, false); }
Item& Item::setFolder(const Str& name, Bool c) { return Set(*this, ITEM_FOLDER, name, c); }
Item& Item::setFile(const Str& path, Bool c) {
  full_name = path;
  return Set(*this, ITEM_FILE, path, c);
}
Item& Item::setFile(Str&& path, Bool c) {
  full_name = static_cast<Str&&>(path);
  return Set(*this, ITEM_FILE, full_name, c);
}

CChar* Item::iconName() const {
  if (icon.is()) return icon();
  switch (type) {
    case ITEM_LIBRARY: return u"gui/folder_green.gfx";
    case ITEM_APPLICATION: return u"gui/folder_blue.gfx";
    case ITEM_FOLDER: return u"gui/folder.gfx";
    case ITEM_FILE: return u"gui/file.gfx";
    default: return u"";
  }
}

Bool Item::holds(const Item* other) const {
  if (!other) return false;
  if (other == this) return true;
  for (Int i = children.elms() - 1; i >= 0; i--)
    if (children[i].holds(other)) return true;
  return false;
}

Item& Item::folder(const Str& name, Bool* created) {
  for (Int i = children.elms() - 1; i >= 0; i--)
    if (Equal(children[i].base_name(), name())) {
      if (created) *created = false;
      return children[i];
    }
  if (created) *created = true;
  return children.New().setFolder(name, constant);
}

Memc<Str> Item::headerList() const { return PathList(headers); }
Memc<Str> Item::libraryList() const { return PathList(libraries); }
} // namespace MV::Edit
