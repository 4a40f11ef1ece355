// The system registry (a stand-in store on this system): values addressed by
// a root group and a path whose last component is the value name, so that a
// path ending in a separator names the key's default value.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
enum REG_KEY_GROUP : Int {
  RKG_CLASSES_ROOT,
  RKG_CURRENT_USER,
  RKG_LOCAL_MACHINE,
  RKG_USERS,
};

enum REG_KEY_TYPE : Int {
  REG_KEY_NONE,   // missing, unreadable or of another kind
  REG_KEY_STRING, // UTF-16 characters and their terminator
  REG_KEY_U32,
  REG_KEY_U64,
  REG_KEY_BINARY,
};

// The kind of the value, and its bytes in `data` when given (emptied first,
// and left empty when nothing was read).
REG_KEY_TYPE GetReg(REG_KEY_GROUP group, const Str& path, Memc<Byte>* data = null);
Str  GetRegStr(REG_KEY_GROUP group, const Str& path, Bool* found = null);  // empty unless a string
UInt GetRegUInt(REG_KEY_GROUP group, const Str& path, Bool* found = null); // low 32 bits of a number, else 0

Bool SetRegStr(REG_KEY_GROUP group, const Str& path, const Str& value);
Bool SetRegUInt(REG_KEY_GROUP group, const Str& path, UInt value);
Bool SetRegData(REG_KEY_GROUP group, const Str& path, CPtr data, Int size);

// Registers files with the extension `ext` (with or without its dot) to be
// opened by `application` under the class class_name + "." + ext; true when
// the command and the extension were written.
Bool AssociateFileType(Str ext, const Str& application, const Str& class_name, const Str& description,
                       const Str& icon);

// The installation folder of that version (9 for 9.0 …) as the registry
// names it; empty when absent.
Str VisualStudioPath(Int version, Bool express = false);
} // namespace MV
