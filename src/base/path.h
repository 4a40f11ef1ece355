// File names as text: "/" and "\" are both separators everywhere; a drive is
// a letter and ":"; a remote path starts with two backslashes.
//
// Each splitting function has a C-string form (a pointer into the text, or a
// caller's buffer of PATH_ELMS characters) and a Str form. A result that
// does not fit the buffer is never cut: the buffer is left empty and the
// function returns null, so a shortened path cannot reach a file silently.
// The Str forms have no length limit.
#pragma once
#include "base/str.h"

namespace MV {
constexpr Int PATH_ELMS = 260; // path buffers, terminator included

enum EXT_TYPE : Int {
  EXT_NONE,
  EXT_TEXT,
  EXT_IMAGE,
  EXT_SOUND,
  EXT_MATERIAL,
  EXT_MESH,
  EXT_PHYS,
  EXT_VIDEO,
};

enum SYSTEM_PATH : Int {
  SP_DESKTOP = 1,
  SP_PROG_FILES,
  SP_MENU,           // the start menu
  SP_MENU_PROG,      // its programs
  SP_STARTUP,
  SP_FAVORITES,
  SP_DOCUMENTS,
  SP_APP_DATA,       // the user's application data
  SP_APP_DATA_ROAMING, // the same folder
  SP_APP_DATA_PUBLIC,  // application data of all users
};

inline Bool IsSlash(Char c) { return c == u'/' || c == u'\\'; }

Bool IsDrive(CChar* t);            // "C:", optionally with one separator
Bool HasDrive(const Str& t);       // a drive followed by the end or a separator
Bool HasRemote(const Str& t);      // starts with two backslashes
Bool FullPath(const Str& t);       // HasDrive or HasRemote; "/abs" is not full

// After the last separator; t itself without one or when IsDrive(t).
CChar* GetBase(CChar* t);
Str    GetBase(const Str& t);
// After the last "." that no separator follows; null (empty) without one.
CChar* GetExt(CChar* t);
Str    GetExt(const Str& t);
// t without its extension.
Char*  GetExtNot(CChar* t, Char* buf);
Str    GetExtNot(const Str& t);
// Before the last separator ("/" alone for "/a"); empty without one or when
// IsDrive(t).
Char*  GetPath(CChar* t, Char* buf);
Str    GetPath(const Str& t);
// Before the first separator (all of t without one).
Char*  GetStart(CChar* t, Char* buf);
Str    GetStart(const Str& t);
// After the first separator; null (empty) without one.
CChar* GetStartNot(CChar* t);
Str    GetStartNot(const Str& t);

// `path` relative to the folder `from` ("..\" per level up); `path` itself
// when the two are on different drives or servers.
Str GetRelativePath(const Str& from, const Str& path);
// ".." components that a separator follows are resolved against the text
// before them.
Str PathFix(const Str& t);
// The one lexical form of a path, under which caches, paks and the disk
// find a file however it is named: "." components dropped, a name followed
// by ".." folded away with it, a ".." above the start kept, separators and
// letter case as written (names compare without case and either separator
// everywhere). "a/B/../c" is "a/c"; "../x" stays; "a/.." is ".".
Str  NormalizePath(const Str& t);
Bool HasDotParts(CChar* t); // a "." or ".." component: only such a path changes under NormalizePath
// Without the characters " * / : < > ? \ |.
Str CleanFileName(const Str& t);
// Kind of file by its extension (without the dot), ignoring case.
EXT_TYPE ExtType(const Str& ext);

// The current path of a special folder; empty for another value or when the
// system has none.
Str SystemPath(SYSTEM_PATH type);
// The running executable's folder (GetPath of App.exe()).
Str ExeDir();
} // namespace MV
