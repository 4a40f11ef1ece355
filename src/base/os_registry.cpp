/*
 * Translates path-addressed registry values to the platform registry's root, key and value name,
 * and back. Writers fill a RegValue and go through Set, which splits the path; GetReg does the
 * same split for reading and flattens the result to bytes. The string and number readers decode
 * those bytes, and file association and installation lookup are built on top of them.
 */
#include "base/os_registry.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/path.h"
#include "platform/registry.h"

namespace MV {
namespace {
std::u16string_view RegistryView(const Str& s) { return std::u16string_view(s(), size_t(s.length())); }

// On false `root` is left unset, so callers must test the result before using it.
Bool Root(REG_KEY_GROUP group, Platform::RegRoot& root) {
  switch (group) {
    case RKG_CLASSES_ROOT: root = Platform::REG_ROOT_CLASSES; return true;
    case RKG_CURRENT_USER: root = Platform::REG_ROOT_CURRENT_USER; return true;
    case RKG_LOCAL_MACHINE: root = Platform::REG_ROOT_LOCAL_MACHINE; return true;
    case RKG_USERS: root = Platform::REG_ROOT_USERS; return true;
    default: return false;
  }
}

// Applied to the key part of a path but not to the value name.
Str Backslashes(const Str& s) {
  std::u16string t(RegistryView(s));
  for (char16_t& c : t)
    if (c == u'/') c = u'\\';
  return Str(t.c_str());
}

Bool Set(REG_KEY_GROUP group, const Str& path, const Platform::RegValue& value) {
  Platform::RegRoot root;
  if (!Root(group, root)) return false;
  // For "Software/A/b" the key comes from "Software/A" and the value name is "b". A path ending in
  // a slash leaves the name empty, which addresses the default value.
  return Platform::RegistrySet(root, RegistryView(Backslashes(GetPath(path))), RegistryView(GetBase(path)), value);
}
} // namespace

REG_KEY_TYPE GetReg(REG_KEY_GROUP group, const Str& path, Memc<Byte>* data) {
  if (data) data->clear();
  Platform::RegRoot root;
  Platform::RegValue v;
  if (!Root(group, root) || !Platform::RegistryGet(root, RegistryView(Backslashes(GetPath(path))), RegistryView(GetBase(path)), v))
    return REG_KEY_NONE;
  REG_KEY_TYPE type;
  // `bytes` will point into v or u32, so both must live until the copy below.
  const void* bytes = null;
  UIntPtr size = 0;
  UInt u32 = UInt(v.number);
  switch (v.type) {
    case Platform::REG_TYPE_STRING:
      type = REG_KEY_STRING;
      bytes = v.text.c_str();
      // Two bytes per character with the terminator counted: "ab" takes 6.
      size = (v.text.size() + 1) * 2;
      break;
    case Platform::REG_TYPE_UINT:
      type = REG_KEY_U32;
      bytes = &u32;
      size = 4;
      break;
    case Platform::REG_TYPE_U64:
      type = REG_KEY_U64;
      bytes = &v.number;
      size = 8;
      break;
    case Platform::REG_TYPE_BINARY:
      type = REG_KEY_BINARY;
      bytes = v.data.data();
      size = v.data.size();
      break;
    default: return REG_KEY_NONE;
  }
  // An empty binary value still returns REG_KEY_BINARY, with `data` left empty.
  if (data && size) {
    data->setNum(Int(size));
    std::memcpy(data->data(), bytes, size);
  }
  return type;
}

Str GetRegStr(REG_KEY_GROUP group, const Str& path, Bool* found) {
  Memc<Byte> data;
  Bool is = GetReg(group, path, &data) == REG_KEY_STRING;
  if (found) *found = is;
  Str out;
  if (!is) return out;
  // Up to the terminator, never past the bytes read.
  Int n = data.elms() / 2;
  // Pairs are joined low byte first: 41 00 42 00 00 00 gives n = 3 and "AB", the third pair ending
  // the text.
  for (Int i = 0; i < n; i++) {
    Char c = Char(data[2 * i] | (data[2 * i + 1] << 8));
    if (!c) break;
    out += c;
  }
  return out;
}

UInt GetRegUInt(REG_KEY_GROUP group, const Str& path, Bool* found) {
  Memc<Byte> data;
  REG_KEY_TYPE type = GetReg(group, path, &data);
  // The size test guarantees the four bytes read below. `found` lets a caller tell a stored 0 from
  // a missing value.
  Bool is = (type == REG_KEY_U32 && data.elms() == 4) || (type == REG_KEY_U64 && data.elms() == 8);
  if (found) *found = is;
  if (!is) return 0;
  // A 64-bit value loses its upper half: 0x100000002 gives 2.
  return UInt(data[0]) | UInt(data[1]) << 8 | UInt(data[2]) << 16 | UInt(data[3]) << 24;
}

Bool SetRegStr(REG_KEY_GROUP group, const Str& path, const Str& value) {
  Platform::RegValue v;
  v.type = Platform::REG_TYPE_STRING;
  v.text.assign(RegistryView(value));
  return Set(group, path, v);
}

Bool SetRegUInt(REG_KEY_GROUP group, const Str& path, UInt value) {
  Platform::RegValue v;
  v.type = Platform::REG_TYPE_UINT;
  v.number = value;
  return Set(group, path, v);
}

Bool SetRegData(REG_KEY_GROUP group, const Str& path, CPtr data, Int size) {
  // A null pointer is accepted only with size 0, which stores an empty value.
  if (size < 0 || (size && !data)) return false;
  Platform::RegValue v;
  v.type = Platform::REG_TYPE_BINARY;
  v.data.assign(static_cast<const Byte*>(data), static_cast<const Byte*>(data) + size);
  return Set(group, path, v);
}

Bool AssociateFileType(Str ext, const Str& application, const Str& class_name, const Str& description,
                       const Str& icon) {
  // ext is a copy, so it can be normalized here: "abc" and ".abc" both end up as ".abc", while "."
  // alone becomes empty and is refused.
  if (ext.first() == u'.') ext.remove(0);
  if (!ext.is() || !application.is() || !class_name.is() || class_name.first() == u'.') return false;
  ext = Str(u".") + ext;
  Str cls = class_name + ext;
  Str classes = u"Software/Classes/";
  // With class_name "App" and ext ".abc", cls is "App.abc". The trailing slash writes the key's
  // default value. This result and the icon's are ignored, as neither is needed for opening files.
  SetRegStr(RKG_LOCAL_MACHINE, classes + cls + u'/', description);
  // The quotes keep paths with spaces together as one argument; %1 is replaced by the opened file.
  // The extension is written even if this fails.
  Bool command = SetRegStr(RKG_LOCAL_MACHINE, classes + cls + u"/shell/open/command/",
                           Str(u"\"") + Backslashes(application) + u"\" \"%1\"");
  Bool extension = SetRegStr(RKG_LOCAL_MACHINE, classes + ext + u'/', cls);
  SetRegStr(RKG_LOCAL_MACHINE, classes + cls + u"/DefaultIcon/", Backslashes(icon));
  return command && extension;
}

Str VisualStudioPath(Int version, Bool express) {
  // Version 9 without express reads the value ProductDir under
  // Software/Microsoft/VisualStudio/9.0/Setup/VS.
  Str path = Str(u"Software/Microsoft/") + (express ? u"VCExpress" : u"VisualStudio") + u'/' + version +
             u".0/Setup/VS/ProductDir";
  return GetRegStr(RKG_LOCAL_MACHINE, path);
}
} // namespace MV
