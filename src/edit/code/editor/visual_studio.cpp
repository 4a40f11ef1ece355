/*
 * Exports the active application as a project, then starts Visual Studio to build, run or open it.
 * Those commands go through exportProject, which has getAppFiles gather the files and save
 * modified sources before exportBuild runs; a command line is launched only if that succeeds. The
 * vs member carries the state between steps: detection sets the program and its version, and the
 * commands read the project file and folder after the export. A log_path that is not empty marks a
 * build to be polled, so it is cleared whenever no build should be followed.
 */
#include "edit/code/editor/visual_studio.h"

#include "base/os.h"
#include "base/os_file_version.h"
#include "base/path.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_windows.h"
#include "edit/shell/main_menu.h"
#include "file/fs.h"
#include "file/fs_sys.h"
#include "platform/fs.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- command lines -------------------------------------------------------------------------------
Str VSConfigurationName(Bool debug, Bool dx9) {
  Str s = debug ? u"Debug" : u"Release";
  if (!dx9) s += u" DX10+";
  return s;
}

Str VSPlatformName(Bool x32) { return x32 ? u"Win32" : u"x64"; }

// For "Release", "Win32", project P and log L the result is /Build "Release|Win32" "P" /Out "L".
Str VSBuildParams(const Str& configuration, const Str& platform, const Str& project, const Str& log) {
  return Str(u"/Build \"") + configuration + u'|' + platform + u"\" \"" + project + u"\" /Out \"" + log + u'"';
}

Str VSRunParams(const Str& project) { return Str(u"/RunExit \"") + project + u'"'; }

Str VSOpenParams(const Str& project) { return Str(u"\"") + project + u'"'; }

Str VSFullPath(const Str& path) {
  // An empty path and one starting with a slash also come back unchanged; only the rest is joined
  // to the executable's folder.
  if (!path.is() || FullPath(path) || IsSlash(path.first())) return path;
  Str dir = ExeDir();
  if (dir.is() && !IsSlash(dir.last())) dir += u'\\';
  return dir + path;
}

Bool IsFolderLink(const Str& path) {
  Platform::FileStat st;
  // A path that cannot be queried counts as no link.
  return Platform::Stat(SysView(path), st) && st.link;
}

namespace {
// Every argument is passed in double quotes: a path holding one would end
// its argument early and shift the rest, so such a launch is refused.
Bool HasDoubleQuote(const Str& s) {
  for (Int i = 0; i < s.length(); i++)
    if (s[i] == u'"') return true;
  return false;
}

// params already contains the quotes around its arguments, so it cannot be checked itself; the
// caller passes the raw paths again in paths for that test.
Bool LaunchVisualStudio(const Str& program, const Str& params, Bool hide, const Memc<Str>& paths) {
  Bool ok = program.is() && !HasDoubleQuote(program);
  for (Int i = 0; ok && i < paths.elms(); i++) ok = !HasDoubleQuote(paths[i]);
  if (ok) ok = OSLaunch(program, params, hide);
  if (!ok) Gui.msgBox(u"Error", Str(u"Error launching:\n\"") + program + u'"');
  return ok;
}
} // namespace

// --- detection -----------------------------------------------------------------------------------
void CodeEditor::detectVisualStudio() {
  // Reset first, so that each early return below leaves the state of no installation found.
  vs.version = -1;
  vs.express = false;
  vs.program.clear();
  if (!vs_path.is()) return;
  Str base = vs_path;
  if (!IsSlash(base.last())) base += u'\\';
  Str program = base + u"Common7\\IDE\\devenv.exe";
  if (!FExistStd(program)) {
    program = base + u"Common7\\IDE\\VCExpress.exe";
    vs.express = true;
    if (!FExistStd(program)) {
      vs.express = false;
      return;
    }
  }
  vs.program = program;
  vs.version = FileVersion(program);
}

Bool CodeEditor::checkVisualStudio() {
  if (vs.express && !config_32bit) {
    Gui.msgBox(u"Error", u"Visual Studio Express does not support building 64-bit applications.");
    return false;
  }
  // A version found earlier is accepted as it stands; otherwise detection runs again, as vs_path
  // may have changed since.
  if (vs.version == 9 || vs.version == 10) return true;
  detectVisualStudio();
  if (vs.version == 9 || vs.version == 10) return true;
  if (windows) windows->options.activate();
  Gui.msgBox(u"Message", u"The path to your Visual Studio has not been specified or is invalid.\n"
                         u"Please select the path to a valid installation of Visual C++ 2008 or 2010.");
  return false;
}

// --- gathering -----------------------------------------------------------------------------------
Bool CodeEditor::getAppFiles(Memc<CompileMessage>& msgs) {
  // Emptied before the first return, so a failure leaves no lists of an earlier application
  // behind.
  app_files.clear();
  vs.headers.clear();
  vs.libraries.clear();
  Item* app = activeApp();
  if (!app) {
    Gui.msgBox(u"Error", u"No active application in the project");
    return false;
  }
  collectAppFiles(app_files);
  vs.headers = app->headerList();
  vs.libraries = app->libraryList();
  if (!app_files.elms()) {
    Gui.msgBox(u"Message", u"No Source files in current application");
    return false;
  }
  Bool ok = true;
  for (Int i = 0; i < app_files.elms(); i++) {
    const AppFile& f = app_files[i];
    if (f.kind) continue;
    Source* s = findSource(f.full_path);
    // The loop goes on after a failed save, so one attempt reports every file that could not be
    // written.
    if (s && s->modified() && !s->save()) {
      msgs.New().error(Str(u"Can't overwrite changes to file \"") + f.full_path + u"\".");
      ok = false;
    }
  }
  SetTitle();
  // This runs after the saves, so a file that a save has just created counts as present. Unlike
  // the saving loop, it covers files of every kind.
  for (Int i = 0; i < app_files.elms(); i++)
    if (!FExistStd(app_files[i].full_path)) {
      msgs.New().error(Str(u"File does not exist \"") + app_files[i].full_path + u"\".");
      ok = false;
    }
  return ok;
}

// --- the menu commands ---------------------------------------------------------------------------
Bool CodeEditor::exportProject() {
  vs.log_path.clear();
  Memc<CompileMessage> msgs;
  Bool ok = getAppFiles(msgs);
  if (ok) ok = exportBuild(msgs);
  // Failures already told in a message box leave msgs empty, and the build results are then left
  // alone.
  if (!ok && msgs.elms()) {
    clearBuildResults();
    showMessages(msgs);
    showBuildResults(true);
  }
  return ok;
}

void CodeEditor::build(Bool run) {
  if (!exportProject()) return;
  vs.log_path = vs.folder + u"build_log.txt";
  // The old log has to go before the launch, or the poll could read the previous build's text as
  // this one's.
  FDel(vs.log_path);
  vs.poll_time = 0;
  vs.run_after_build = run && config_exe;
  vs.run_path = vs.folder + vs.name + u".exe";
  clearBuildResults();
  showBuildResults(true);
  const Str project = VSFullPath(vs.project_file), log = VSFullPath(vs.log_path);
  Memc<Str> paths;
  paths.New() = project;
  paths.New() = log;
  if (!LaunchVisualStudio(vs.program,
              VSBuildParams(VSConfigurationName(config_debug, config_dx9), VSPlatformName(config_32bit), project, log),
              true, paths))
    vs.log_path.clear(); // nothing runs: nothing to poll
}

void CodeEditor::rebuild() {
  reparse(false);
  // The clean must come before build, whose export writes the project again.
  clean();
  build(false);
}

namespace {
// The project exported, then handed to Visual Studio with the parameters
// made from its full path.
void LaunchProject(CodeEditor& ce, Str (*params)(const Str& project), Bool hide) {
  // The export comes first because project_file is read from its result.
  if (!ce.exportProject()) return;
  const Str project = VSFullPath(ce.vs.project_file);
  Memc<Str> paths;
  paths.New() = project;
  LaunchVisualStudio(ce.vs.program, params(project), hide, paths);
}
} // namespace

void CodeEditor::debugRun() { LaunchProject(*this, VSRunParams, true); }

void CodeEditor::openInVisualStudio() { LaunchProject(*this, VSOpenParams, false); }

void CodeEditor::clean() {
  // Polling ends here, since the log lies in the folder about to be deleted.
  vs.log_path.clear();
  Str name;
  Str folder = buildFolder(activeApp(), name);
  // Only "<name>" right inside "_C++ Build_" (buildFolder never names it "."
  // or ".."), and never through a link: a linked "_C++ Build_" would take
  // the deletion elsewhere; a link in the application's place is removed
  // as a link.
  while (IsSlash(folder.last())) folder.removeLast();
  // With the trailing slash removed, "_C++ Build_\App\" has "_C++ Build_" as its parent, which the
  // next test requires. If any test fails, nothing is deleted.
  const Str parent = GetPath(folder);
  if (!Equal(GetBase(parent), u"_C++ Build_") || name == u"." || name == u".." || IsFolderLink(parent)) return;
  FDelDirs(folder);
}
} // namespace MV::Edit
