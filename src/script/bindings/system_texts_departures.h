// System functions, texts and paths that take a Str by value: each gets the
// script's copy (the operation owns it; the script's string never changes).
// The lists name these with via=; a method's object comes first.
#pragma once
#include "base/date_time.h"
#include "base/exit.h"
#include "base/mlt.h"
#include "base/os.h"
#include "base/os_registry.h"
#include "base/path.h"
#include "base/str.h"
#include "base/str_library.h"
#include "file/file.h"
#include "file/pak_create.h"

namespace MV::Departure {
inline Str GetRelativePathCopy(Str a0, Str a1) { return GetRelativePath(a0, a1); }
inline Bool ClipSetCopy(Str a0) { return ClipSet(a0); }
inline Bool OSLaunchCopy(Str a0, Str a1, Bool a2, Bool a3) { return OSLaunch(a0, a1, a2, a3); }
inline Bool CreateShortcutCopy(Str a0, Str a1, Str a2) { return CreateShortcut(a0, a1, a2); }
inline Bool AssociateFileTypeCopy(Str a0, Str a1, Str a2, Str a3, Str a4) { return AssociateFileType(a0, a1, a2, a3, a4); }
inline void ExitCopy(Str a0) { Exit(a0); }
inline Bool SetRegStrCopy(REG_KEY_GROUP a0, const Str& a1, Str a2) { return SetRegStr(a0, a1, a2); }
inline DateTime& DateTimeFromTextCopy(DateTime& o, Str a0) { return o.fromText(a0); }

// --- pak creation: no progress reporting from scripts -------------------------------------
inline Bool PakCreateNodes(Memb<PakNode>& nodes, const Str& name, UInt flags, Secure* cipher, COMPRESS_TYPE compress,
                           Int level) {
  return PakCreate(nodes, name, flags, cipher, compress, level);
}
inline Bool PakCreateChanges(Memb<PakFileData>& changes, const Str& name, UInt flags, Secure* cipher,
                             COMPRESS_TYPE compress, Int level) {
  return PakCreate(changes, name, flags, cipher, compress, level);
}

// --- texts by language: the first pair of App.lang, else the English text ----------------------
inline Str MLT1(const Str& en) { return en; }
inline Str MLT5(const Str& en, LANG_TYPE l0, const Str& t0, LANG_TYPE l1, const Str& t1) {
  return MLTC(en(), l0, t0(), l1, t1());
}
inline Str MLT7(const Str& en, LANG_TYPE l0, const Str& t0, LANG_TYPE l1, const Str& t1, LANG_TYPE l2, const Str& t2) {
  return MLTC(en(), l0, t0(), l1, t1(), l2, t2());
}
inline Str MLT9(const Str& en, LANG_TYPE l0, const Str& t0, LANG_TYPE l1, const Str& t1, LANG_TYPE l2, const Str& t2,
                LANG_TYPE l3, const Str& t3) {
  return MLTC(en(), l0, t0(), l1, t1(), l2, t2(), l3, t3());
}
inline Str MLT11(const Str& en, LANG_TYPE l0, const Str& t0, LANG_TYPE l1, const Str& t1, LANG_TYPE l2, const Str& t2,
                 LANG_TYPE l3, const Str& t3, LANG_TYPE l4, const Str& t4) {
  return MLTC(en(), l0, t0(), l1, t1(), l2, t2(), l3, t3(), l4, t4());
}

inline Str StrLibraryGetStr(const StrLibrary& l, File& f) {
  Str s;
  l.getStr(f, s);
  return s;
}
} // namespace MV::Departure
