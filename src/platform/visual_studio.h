// Visual Studio stand-in. The editor builds its projects by launching the
// Visual Studio program with command-line switches; this platform has no
// such program, so tests install stand-in programs whose launches (handed
// over by ShellExecute) are recorded and answered: the parameters split by
// the Windows quoting rules and checked for the three forms, the build
// folder's files listed, and, for a build, a scripted log written to the
// /Out file one batch per pump as the platform clock advances. No compiler
// runs. Outside tests nothing is installed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call_log.h"

namespace Platform {
// Writes folder + "Common7/IDE/devenv.exe" (or "VCExpress.exe" when
// express): a minimal 32-bit program image whose version resource states
// the file version major.0.0.0; with register_path also the registry value
// the installation's folder is looked up by: key "Software\Microsoft\" +
// "VisualStudio" or "VCExpress" + "\<major>.0\Setup\VS", value "ProductDir".
// The program is then a stand-in that ShellExecute hands launches to.
// Returns the program's engine path; empty when it cannot be written.
std::u16string InstallVisualStudio(std::u16string_view folder, int major, bool express, bool register_path);
// A minimal program image (32-bit, or 64-bit with pe32plus): one ".rsrc"
// section (raw at 0x200, address 0x1000) holding the version resource
// (type 16, name 1, language 0x409) whose fixed record states the file
// version major.minor; InstallVisualStudio writes it with minor 0.
std::vector<uint8_t> ProgramImage(bool pe32plus, uint32_t major, uint32_t minor);
// Whether file names an installed stand-in program (paths compared folded,
// without regard to case or separator).
bool IsVisualStudioProgram(std::u16string_view file);

// The parameters split into arguments as a Windows program's start-up
// splits them: spaces and tabs separate; "..." groups (a "" inside a group
// is a literal quote); 2n backslashes before a quote are n backslashes and
// the quote counts, 2n+1 give n and a literal quote; other backslashes are
// literal.
std::vector<std::u16string> SplitWindowsArguments(std::u16string_view params);

// What the test wants a build to log: batches of lines, then the summary.
struct VisualStudioScript {
  std::vector<std::vector<std::string>> batches;
  std::string summary = "========== Build: 1 succeeded, 0 failed, 0 up-to-date, 0 skipped ==========";
  uint32_t    interval_ms = 250; // one batch per interval of the platform clock
};
void SetVisualStudioScript(const VisualStudioScript& script);

// One launch as the stand-in saw it.
struct VisualStudioRun {
  std::u16string              program, params;
  int                         show = 0;
  std::vector<std::u16string> args;
  std::string                 form; // "Build", "RunExit", "Open", or "" for none of them
  std::u16string              configuration, project, log; // as the form names them
  std::vector<std::string>    files; // the project folder's files, relative, sorted, '/'-separated
};
// Every launch since the last reset, in order.
std::vector<VisualStudioRun> VisualStudioRuns();

// Writes the batches of running builds whose time has come on the platform
// clock (batch k at launch + k intervals, the summary after the last), each
// time rewriting the whole log file. Tests call it after advancing the
// manual clock.
void VisualStudioPump();

// Faults: "Launch" fails the next launches; "Summary" makes the next build
// stop before its summary line; "Unreadable" (result n) keeps the next
// build's log file away for n pumps.
FaultTable& VisualStudioFaults();
CallLog&    VisualStudioLog(); // "Launch": program|params|show, result 1 when accepted
// Forgets the installed programs, the runs, the script, the faults and the log.
void ResetVisualStudio();

// Called by ShellExecute for an installed stand-in program.
bool VisualStudioLaunch(std::u16string_view program, std::u16string_view params, int show);
} // namespace Platform
