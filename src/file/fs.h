// The engine's functions over the disk: folders and names, tests and
// attributes, and changes to files and folders. Names use either separator;
// relative names are relative to the process's current folder. Failures are
// reported by the result only.
//
// On this system a name is full when it has a drive or a remote prefix (as
// everywhere in the engine) or when it starts at the root ("/"), and the one
// drive is the root itself.
#pragma once
#include "base/date_time.h"
#include "base/str.h"
#include "file/data_path.h"

namespace MV {
// `name` unchanged when it is empty or full, else DataPath() + name.
Str MakeFullDataPath(const Str& name);
// `name` unchanged when it is empty or full, else the executable's folder + "\" + name.
Str MakeFullExePath(const Str& name);

Str  CurDir();                 // the process's current folder
Bool CurDir(const Str& path);  // sets it (for every thread)
Bool CurDirToExe();            // sets it to the executable's folder

// The first of base + n (+ "." + ext when ext is not empty), n = 0 .. 9999,
// that does not exist on disk; empty when all of them exist.
Str FFirst(const Str& base, const Str& ext);

// A relative name held by the mounted paks (Paks), or a file or folder on
// disk: as given, else (relative) under DataPath().
Bool FExist(const Str& name);
Bool FExistStd(const Str& name);            // a file or folder on disk (the paks are not searched)
Long FSize(const Str& name);                // 0 when not found
UInt FAttrib(const Str& name);              // 1 read-only, 2 hidden; 0 when not found
// Sets the read-only attribute to attrib & 1. Hidden (2) is the name's
// leading "." on this system and stays as the name says.
Bool FAttrib(const Str& name, UInt attrib);
Bool FSetTimeUTC(const Str& name, const DateTime& utc); // last write time of a file or folder

// Moves or renames a file or folder; an existing `to` file is replaced, and
// a move to another file system copies the data, flushed to disk, first.
Bool FRename(const Str& from, const Str& to);
// The same, but false, with nothing changed, when `to` already exists (also
// when it names `from` itself in another case): what a user's rename must do.
Bool FRenameNoReplace(const Str& from, const Str& to);
Bool FDel(const Str& name);        // one file (a symbolic link itself, never its target)
Bool FCreateDir(const Str& name);  // false when it exists or the parent is missing
// Creates every missing folder of the path; true for an empty path, else
// whether the deepest folder was created (false when it already existed).
// Paths of 260 characters or more are refused (false).
Bool FCreateDirs(const Str& path);
Bool FDelDir(const Str& name);     // an empty folder
// A folder with everything in it; true when the folder itself is gone.
// Symbolic links inside are removed as links, their targets are never
// touched; a link named directly is removed itself.
Bool FDelDirs(const Str& name);
// Moves a folder with its contents, entry by entry; false when `to` is
// `from` itself or lies inside it (true when both name the same folder).
Bool FMoveDir(const Str& from, const Str& to);
// Moves a file or folder to the user's Trash; a relative name is taken from
// the executable's folder. `silent` changes nothing here: no dialogs are shown.
Bool FRecycle(const Str& name, Bool silent = false);

// `path` (existing or not) is the folder `folder` or lies inside it as the
// disk resolves both: names looked up ignoring case as every engine function
// does, "." and "..", and symbolic links as far as the path exists. What a
// name from outside (a peer, a file) must pass before it is read or written.
Bool InsideOnDisk(const Str& path, const Str& folder);
} // namespace MV
