/*
 * Stands in for an installed Visual Studio: it writes a small program image to disk, records
 * launches and plays out scripted builds. InstallVisualStudio adds a program that
 * IsVisualStudioProgram then recognises; VisualStudioLaunch splits the command line, records the
 * run and, for an accepted build, queues a log to be written. No log text appears until
 * VisualStudioPump is called, which moves the queued builds on by the clock against the current
 * script. Programs, runs, builds and script share one state behind one mutex; the fault table and
 * call log are separate objects.
 */
#include "platform/visual_studio.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/clock.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "platform/utf.h"

namespace Platform {
namespace {
// A build the stand-in is writing the log of.
struct Build {
  std::string              log; // system path
  std::vector<std::string> written;
  uint64_t                 start = 0;
  // Counts the summary as one more batch, so it ends one above the number of scripted batches.
  size_t                   batches_done = 0;
  bool                     stop_before_summary = false;
  int64_t                  unreadable_pumps = 0;
  bool                     finished = false;
  bool                     dirty = false; // lines not yet in the file
};

struct State {
  std::mutex                   lock;
  std::vector<std::string>     programs; // folded, lower-case, '/'-separated
  std::vector<VisualStudioRun> runs;
  std::vector<Build>           builds;
  VisualStudioScript           script;
};

State& S() {
  static State s;
  return s;
}

// Both InstallVisualStudio and IsVisualStudioProgram go through this key, so different spellings
// of one path, in case for instance, can match.
std::string ProgramKey(std::u16string_view file) {
  std::string key = SystemPath(FoldPath(file));
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

bool WriteAll(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(data.data(), std::streamsize(data.size()));
  // The flush brings out write errors while they can still be returned; the destructor would
  // swallow them.
  return bool(f.flush());
}

std::vector<std::string> FolderFiles(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code          e;
  namespace fs = std::filesystem;
  for (fs::recursive_directory_iterator it(folder, e), end; !e && it != end; it.increment(e))
    if (it->is_regular_file(e)) out.push_back(fs::relative(it->path(), folder, e).generic_string());
  // Directory iteration has no fixed order; sorting makes the recorded list repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// Only s is lowered, so `end` must be given in lower case. Units from 128 up are compared as they
// are, since tolower is not defined for values beyond a byte.
bool EndsNoCase(const std::u16string& s, std::u16string_view end) {
  if (s.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); i++) {
    char16_t a = s[s.size() - end.size() + i], b = end[i];
    if (a < 128) a = char16_t(std::tolower(a));
    if (a != b) return false;
  }
  return true;
}

// A Visual Studio 2008 or 2010 project file.
bool IsProject(const std::u16string& s) { return EndsNoCase(s, u".vcproj") || EndsNoCase(s, u".vcxproj"); }

// Checks the three forms the editor launches with.
void ReadForm(VisualStudioRun& run) {
  const auto& a = run.args;
  // Matches for example: /Build "Debug|Win32" game.vcproj /Out build.log. Switches are compared
  // with case, and arguments that fit no form leave run.form empty, which VisualStudioLaunch
  // treats as a failure.
  if (a.size() == 5 && a[0] == u"/Build" && a[3] == u"/Out" && a[1].find(u'|') != std::u16string::npos &&
      IsProject(a[2]) && !a[4].empty()) {
    run.form = "Build";
    run.configuration = a[1];
    run.project = a[2];
    run.log = a[4];
  } else if (a.size() == 2 && a[0] == u"/RunExit" && IsProject(a[1])) {
    run.form = "RunExit";
    run.project = a[1];
  } else if (a.size() == 1 && IsProject(a[0])) {
    run.form = "Open";
    run.project = a[0];
  }
}

// The lines due by now written out; the whole file rewritten each time, as
// a program appending to it would leave it.
void Advance(Build& b, const VisualStudioScript& script, uint64_t now) {
  const uint64_t interval = uint64_t(script.interval_ms) * (PerfFrequency / 1000);
  // With a 100 ms interval and two batches, the batches fall due at 100 and 200 ms and the summary
  // at 300 ms. An interval of 0 makes everything due at once, the + 1 being the summary.
  const size_t   due = interval ? size_t((now - b.start) / interval) : script.batches.size() + 1;
  while (!b.finished && b.batches_done < due) {
    if (b.batches_done < script.batches.size()) {
      for (const std::string& line : script.batches[b.batches_done]) b.written.push_back(line);
    } else {
      // A build stopped before its summary still finishes, but its log never gets the closing
      // line.
      if (!b.stop_before_summary) b.written.push_back(script.summary);
      b.finished = true;
    }
    b.batches_done++;
    b.dirty = true;
  }
  // Comes after the batches are collected, so lines due while the log is absent are kept and
  // appear together when it returns.
  if (b.unreadable_pumps > 0) {
    b.unreadable_pumps--;
    std::error_code e;
    std::filesystem::remove(b.log, e);
    b.dirty = true; // written again once readable
    return;
  }
  if (!b.dirty) return;
  std::string text;
  for (const std::string& line : b.written) text += line + "\r\n";
  // A failed write leaves the build dirty, so the next pump tries again.
  b.dirty = !WriteAll(b.log, text);
}
} // namespace

std::vector<uint8_t> ProgramImage(bool plus, uint32_t major, uint32_t minor) {
  // DOS header, PE header, an optional header with 16 directories, one
  // ".rsrc" section holding type 16 → name 1 → language 0x409 → the
  // version block with its fixed record.
  constexpr size_t PE = 0x40, COFF = PE + 4, OPT = COFF + 20, RSRC = 0x200, VERSION = RSRC + 0x58;
  // The directories start at 96 in a 32-bit optional header and at 112 in a 64-bit one; 16 entries
  // of 8 bytes then give the sizes 0xE0 and 0xF0.
  const uint32_t   opt_size = plus ? 0xF0 : 0xE0, dirs = plus ? 112 : 96;
  std::vector<uint8_t> b(0x400, 0);
  b[0] = 'M';
  b[1] = 'Z';
  Put32(b, 0x3C, PE);
  std::memcpy(&b[PE], "PE\0\0", 4);
  Put16(b, COFF, plus ? 0x8664 : 0x14C);
  Put16(b, COFF + 2, 1);
  Put16(b, COFF + 16, opt_size);
  Put16(b, OPT, plus ? 0x20B : 0x10B);
  // The directory count sits just before the directories; the resource entry is the third, hence +
  // 16 below.
  Put32(b, OPT + dirs - 4, 16);
  Put32(b, OPT + dirs + 16, 0x1000); // the resource directory
  Put32(b, OPT + dirs + 20, 0x100);
  const size_t sec = OPT + opt_size;
  std::memcpy(&b[sec], ".rsrc", 5);
  Put32(b, sec + 8, 0x100);
  // The section is mapped at 0x1000 but stored at file offset 0x200, so addresses in the image and
  // positions in b differ by 0xE00.
  Put32(b, sec + 12, 0x1000);
  Put32(b, sec + 16, 0x200);
  Put32(b, sec + 20, RSRC);
  Put16(b, RSRC + 14, 1);
  Put32(b, RSRC + 16, 16);
  // The high bit marks a subdirectory, the rest is its offset from the section start. Each level
  // is a 16-byte header and one 8-byte entry, which gives 0x18, 0x30 and then the data entry at
  // 0x48.
  Put32(b, RSRC + 20, 0x80000018);
  Put16(b, RSRC + 0x18 + 14, 1);
  Put32(b, RSRC + 0x18 + 16, 1);
  Put32(b, RSRC + 0x18 + 20, 0x80000030);
  Put16(b, RSRC + 0x30 + 14, 1);
  Put32(b, RSRC + 0x30 + 16, 0x409);
  Put32(b, RSRC + 0x30 + 20, 0x48);
  // An image address, not a section offset: 0x1000 + 0x58 is where VERSION lies once mapped.
  Put32(b, RSRC + 0x48, 0x1058);
  Put32(b, RSRC + 0x4C, 92);
  // 92 is the 40 bytes of header, key and padding plus the 52-byte fixed record.
  Put16(b, VERSION, 92);
  Put16(b, VERSION + 2, 52);
  const char* key = "VS_VERSION_INFO";
  for (size_t i = 0; key[i]; i++) Put16(b, VERSION + 6 + 2 * i, uint8_t(key[i]));
  Put32(b, VERSION + 40, 0xFEEF04BD);
  Put32(b, VERSION + 44, 0x10000);
  // Major goes in the upper half: version 9.0 is stored as 0x00090000.
  Put32(b, VERSION + 48, major << 16 | (minor & 0xFFFF));
  return b;
}

std::u16string InstallVisualStudio(std::u16string_view folder, int major, bool express, bool register_path) {
  std::u16string base(folder);
  if (!base.empty() && base.back() != u'/' && base.back() != u'\\') base += u'/';
  std::u16string program = base + (express ? u"Common7/IDE/VCExpress.exe" : u"Common7/IDE/devenv.exe");
  std::error_code e;
  std::filesystem::create_directories(SystemPath(base + u"Common7/IDE"), e);
  const std::vector<uint8_t> image = ProgramImage(false, uint32_t(major), 0);
  if (!WriteAll(SystemPath(program), std::string(image.begin(), image.end()))) return {};
  if (register_path) {
    RegValue v;
    v.text = std::u16string(folder);
    std::u16string key = std::u16string(u"Software\\Microsoft\\") + (express ? u"VCExpress" : u"VisualStudio") + u'\\' +
                         ToUtf16(std::to_string(major)) + u".0\\Setup\\VS";
    if (!RegistrySet(REG_ROOT_LOCAL_MACHINE, key, u"ProductDir", v)) return {};
  }
  // The program is added only after the file and any registry value are written, so a failed
  // install returns an empty path and is not recognised.
  std::lock_guard<std::mutex> hold(S().lock);
  S().programs.push_back(ProgramKey(program));
  return program;
}

bool IsVisualStudioProgram(std::u16string_view file) {
  State& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.programs.empty()) return false;
  const std::string key = ProgramKey(file);
  return std::find(s.programs.begin(), s.programs.end(), key) != s.programs.end();
}

std::vector<std::u16string> SplitWindowsArguments(std::u16string_view p) {
  std::vector<std::u16string> out;
  size_t                      i = 0;
  while (i < p.size()) {
    while (i < p.size() && (p[i] == u' ' || p[i] == u'\t')) i++;
    if (i >= p.size()) break;
    std::u16string arg;
    bool           quoted = false;
    while (i < p.size() && (quoted || (p[i] != u' ' && p[i] != u'\t'))) {
      if (p[i] == u'\\') {
        size_t n = 0;
        while (i < p.size() && p[i] == u'\\') n++, i++;
        // Backslashes are special only before a quote: each two make one, and an odd one left over
        // makes the quote literal. Three and a quote give \", while two and a quote give one
        // backslash and leave the quote to open or close quoting.
        if (i < p.size() && p[i] == u'"') {
          arg.append(n / 2, u'\\');
          if (n % 2) arg += u'"', i++;
        } else {
          arg.append(n, u'\\');
        }
      } else if (p[i] == u'"') {
        // A doubled quote inside quotes is one literal quote, and quoting goes on.
        if (quoted && i + 1 < p.size() && p[i + 1] == u'"') {
          arg += u'"';
          i += 2;
        } else {
          quoted = !quoted;
          i++;
        }
      } else {
        arg += p[i++];
      }
    }
    // Pushed even when empty, so "" counts as an argument; an unclosed quote runs to the end of
    // the text.
    out.push_back(std::move(arg));
  }
  return out;
}

void SetVisualStudioScript(const VisualStudioScript& script) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().script = script;
}

std::vector<VisualStudioRun> VisualStudioRuns() {
  std::lock_guard<std::mutex> hold(S().lock);
  return S().runs;
}

bool VisualStudioLaunch(std::u16string_view program, std::u16string_view params, int show) {
  int64_t fail = 0;
  bool    ok = !VisualStudioFaults().shouldFail("Launch", fail);
  VisualStudioRun run;
  run.program = program;
  run.params = params;
  run.show = show;
  run.args = SplitWindowsArguments(params);
  ReadForm(run);
  // An unknown command line fails the launch, yet the run is still logged and recorded below so
  // that a test can inspect it.
  if (run.form.empty()) ok = false;
  if (!run.project.empty()) {
    std::filesystem::path project(SystemPath(run.project));
    // Lists the project's folder as it stands at launch; later changes to the files do not show in
    // the run.
    run.files = FolderFiles(project.parent_path().string());
  }
  VisualStudioLog().add("Launch", ToUtf8(program) + "|" + ToUtf8(params) + "|" + std::to_string(show), ok);
  State& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  if (ok && run.form == "Build") {
    Build b;
    b.log = SystemPath(run.log);
    b.start = PerfCounter();
    int64_t n = 0;
    // These two faults are consulted only for an accepted build, so other launches do not touch
    // them.
    b.stop_before_summary = VisualStudioFaults().shouldFail("Summary", n);
    if (VisualStudioFaults().shouldFail("Unreadable", n)) b.unreadable_pumps = n;
    s.builds.push_back(std::move(b));
  }
  s.runs.push_back(std::move(run));
  return ok;
}

void VisualStudioPump() {
  State& s = S();
  std::lock_guard<std::mutex> hold(s.lock);
  const uint64_t now = PerfCounter();
  // The script is read at each pump, so replacing it also changes builds already under way.
  for (Build& b : s.builds) Advance(b, s.script, now);
}

FaultTable& VisualStudioFaults() {
  static FaultTable t;
  return t;
}

CallLog& VisualStudioLog() {
  static CallLog log;
  return log;
}

void ResetVisualStudio() {
  {
    // The lock covers only the shared state and is released before the fault table and log are
    // cleared. Program files, build logs and registry values already written stay.
    State& s = S();
    std::lock_guard<std::mutex> hold(s.lock);
    s.programs.clear();
    s.runs.clear();
    s.builds.clear();
    s.script = VisualStudioScript();
  }
  VisualStudioFaults().clear();
  VisualStudioLog().clear();
}
} // namespace Platform
