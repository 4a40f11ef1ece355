// Building the active application as a native program with Visual C++
// 2008 or 2010: the installation found under the chosen folder, the paths
// of a build, and the command lines handed to the Visual Studio program.
// The editor's side (detection, gathering, export, build, clean, the menu
// commands) are members of Edit::CodeEditor, in visual_studio.cpp; the
// generated files are written by build_files.cpp.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV::Edit {
struct VisualStudioBuild {
  // --- the installation (detectVisualStudio) ---
  Str  program;      // full path of "devenv.exe" or "VCExpress.exe"; empty when none
  Int  version = -1; // major file version: 9 = 2008, 10 = 2010; -1 unknown
  Bool express = false;

  // --- the last export ---
  Memc<Str> headers, libraries; // the active application's, split at '|'
  Str folder;        // build folder, ending in a backslash
  Str name;          // build name (the cleaned application name, or "Project")
  Str source_folder; // folder + "Source\\"
  Str project_file;  // the saved "Project.vcproj" or "Project.vcxproj"

  // --- the running build, read by the log poll of the build results ---
  Str  log_path;     // folder + "build_log.txt"; polling runs while it is not empty
  Flt  poll_time = 0; // seconds until the next poll
  Str  run_path;     // folder + name + ".exe"
  Bool run_after_build = false;
};

// "Debug" or "Release", + " DX10+" without the DirectX 9 choice.
Str VSConfigurationName(Bool debug, Bool dx9);
// "Win32" or "x64".
Str VSPlatformName(Bool x32);
// The parameter strings of the three command lines; every path in quotes.
Str VSBuildParams(const Str& configuration, const Str& platform, const Str& project, const Str& log);
Str VSRunParams(const Str& project);
Str VSOpenParams(const Str& project);
// The path names a symbolic link (itself, not followed).
Bool IsFolderLink(const Str& path);
// A path made full against the executable's folder (kept when already full).
Str VSFullPath(const Str& path);
} // namespace MV::Edit
