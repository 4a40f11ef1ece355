// The editor's settings files in the executable's folder: "Editor
// Settings.txt" (an XML document, one node per editor; the shell owns
// "Main" with the mode and the data-server login), the world editor's
// environment options and the engine configuration "Editor.txt"; and the
// data-path reset.
//
// The saved data-server password is never stored in the clear: it is
// sealed with the system's per-user data protection and written with the
// mark "Sealed:" and the sealed block in hexadecimal. A value without the
// mark comes from an older file: it is taken as it stands and written
// sealed at the next save.
#pragma once
#include "base/str.h"

namespace MV::Edit {
void LoadSettings(); // once, from Init
void SaveSettings(); // from Shut; nothing before the first load
void ChangeDataPath();
// ConfigSave through a temporary file and a rename.
void ConfigSaveSafely(const Str& name);

// The settings' form of a password; empty when it cannot be sealed.
Str ProtectValue(const Str& plain);
// Back to the password; false for a sealed value that does not open here
// (damaged, another user's, another key). A value without the mark is
// returned as it stands.
Bool UnprotectValue(const Str& stored, Str& plain);

// For tests: the settings were loaded (SaveSettings writes only then).
Bool SettingsLoaded();
} // namespace MV::Edit
