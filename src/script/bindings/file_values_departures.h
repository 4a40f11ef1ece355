// Second-series forms over files, paks, enumerations, numbers and input
// devices: the operations that take a Str by value get the script's copy
// (the engine operation owns it; the script's string never changes).
// The lists name these with via=; a method's object comes first.
#pragma once
#include "application/config.h"
#include "application/dll.h"
#include "application/keyboard.h"
#include "application/process_helpers.h"
#include "application/window_helpers.h"
#include "base/app.h"
#include "base/enum.h"
#include "base/str.h"
#include "file/chunk.h"
#include "file/file_find.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "file/pak_set.h"
#include "gui/tabs.h"
#include "misc/compress.h"
#include "script/script_fault.h"

namespace MV::Departure {
inline void ProcCloseCopy(Str a0) { ProcClose(a0); }
inline Bool ProcKillCopy(Str a0) { return ProcKill(a0); }
inline UInt ProcFindCopy(Str a0) { return ProcFind(a0); }
inline void WindowTextCopy(Str a0, Ptr a1) { WindowText(a0, a1); }
inline void WindowMsgBoxCopy(Str a0, Str a1) { WindowMsgBox(a0, a1); }
inline Bool CompressableCopy(Str a0) { return Compressable(a0); }
inline void ConfigSaveCopy(Str a0) { ConfigSave(a0); }
inline Bool ConfigLoadCopy(Str a0) { return ConfigLoad(a0); }
inline Bool PakCreateCopy(Pak& o, Memb<PakNode>& a0, Str a1, UInt a2, Secure* a3, COMPRESS_TYPE a4, Int a5) { return o.create(a0, a1, a2, a3, a4, a5); }
inline Bool PakCreateCopy2(Pak& o, Memb<PakFileData>& a0, Str a1, UInt a2, Secure* a3, COMPRESS_TYPE a4, Int a5) { return o.create(a0, a1, a2, a3, a4, a5); }
inline Application& ApplicationNameCopy(Application& o, Str a0) { return o.name(a0); }
inline Bool ApplicationRenameSelfCopy(Application& o, Str a0) { return o.renameSelf(a0); }
inline Bool DLLCreateFileCopy(DLL& o, Str a0) { return o.createFile(a0); }
inline void FileFindFindCopy(FileFind& o, Str a0, Str a1) { o.find(a0, a1); }
inline File* ChunkWriterBeginChunkCopy(ChunkWriter& o, Str a0, UInt a1) { return o.beginChunk(a0, a1); }

// --- keys by their enumeration: the engine's tests take the code as an Int ---------------
inline Bool KeyboardB(const Keyboard& k, KB_BUTTON b) { return k.b(Int(b)); }
inline Bool KeyboardBp(const Keyboard& k, KB_BUTTON b) { return k.bp(Int(b)); }
inline Bool KeyboardBr(const Keyboard& k, KB_BUTTON b) { return k.br(Int(b)); }
inline Bool KeyboardBd(const Keyboard& k, KB_BUTTON b) { return k.bd(Int(b)); }

// --- elements by index: outside the array is the script's fault -------------------------
inline const PakFile&  PakFileAt(const Pak& p, Int i) { return p.file(ScriptIndex(i, p.files())); }
inline const PaksFile& PakSetFileAt(const PakSet& p, Int i) { return p.file(ScriptIndex(i, p.files())); }
inline Enum::Elm&      EnumElmAt(const Enum& e, Int i) { return e.elm(ScriptIndex(i, e.elms())); }

inline Int PakSetElms(const PakSet& p) { return p.files(); }
inline Int TabsElms(const Tabs& t) { return t.tabs(); }
} // namespace MV::Departure
