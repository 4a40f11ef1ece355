// Thin services over the operating system: its version and name, the user,
// the clipboard, opening files and web addresses, and shortcuts.
#pragma once
#include "base/str.h"

namespace MV {
enum OS_VER : Int {
  OS_UNKNOWN,
  OS_WINDOWS,
  OS_WINDOWS_2000,
  OS_WINDOWS_XP,
  OS_WINDOWS_XP_64,
  OS_WINDOWS_VISTA,
  OS_WINDOWS_7,
  OS_WINDOWS_8,
  OS_WINDOWS_SERVER_2003,
  OS_WINDOWS_SERVER_2003_R2,
  OS_WINDOWS_SERVER_2008,
  OS_WINDOWS_SERVER_2008_R2,
  OS_WINDOWS_SERVER_8,
  OS_MAC,
  OS_IOS,
  OS_ANDROID,
};

// This system is none of the listed ones: OS_UNKNOWN.
OS_VER  OSVer();
CChar8* OSName(OS_VER ver); // "Unknown" for a value outside the list
CChar8* OSName();           // of OSVer()

Str OSUserName(Bool unused = false); // the logged-in user; empty when unknown

// Replaces the clipboard's text (an empty text empties it); false when the
// clipboard cannot be had.
Bool ClipSet(const Str& text);
Str  ClipGet(); // empty when there is no text

// Opens a file, folder or web address (http, https and ftp) with the user's
// application for it. A relative file is taken from the current folder.
// `admin` asks for elevated rights, which this system refuses (false).
// True for an empty `file`.
Bool OSLaunch(const Str& file, const Str& params = S, Bool hide = false, Bool admin = false);

// A launcher for `file` at shortcut + ".desktop" (this system's form of a
// shortcut), starting in the file's folder and described by `description`;
// true when it was saved.
Bool CreateShortcut(const Str& file, const Str& shortcut, const Str& description = S);
} // namespace MV
