// mvpak: creates a pak from a folder, lists a pak, extracts one.
//   mvpak create <folder> <pak> [-c none|zlib|lzma|snappy|rle] [-l 0-9] [--crc] [--stop-on-error]
//   mvpak list <pak>
//   mvpak extract <pak> <folder>
//   mvpak --help
// Exit codes: 0 done, 1 failed (or done with files left out or damaged),
// 2 wrong usage (with the usage and what was wrong on standard error).
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/char.h"
#include "base/crc32.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "pak_tool.h"
#include "tool_text.h"

using namespace MV;

namespace {
// Turns a command line into one pak operation, and its outcome into messages and an exit code.
// main answers help, does the set-up and passes the arguments on to Create, List or Extract, whose
// return value becomes the exit code. Create and Extract share a PakProgress with a ProgressLine,
// whose thread redraws it while the work runs and is joined before results are printed. Summaries
// go to standard output, problems to standard error.
const char USAGE[] =
    "usage: mvpak create <folder> <pak> [-c none|zlib|lzma|snappy|rle] [-l 0-9] [--crc] [--stop-on-error]\n"
    "       mvpak list <pak>\n"
    "       mvpak extract <pak> <folder>\n"
    "       mvpak --help\n"
    "\n"
    "create   packs everything under <folder> (its content becomes the pak's root)\n"
    "  -c     compression method of the entries (default none)\n"
    "  -l     compression level, 0 (fastest) to 9 (smallest; the default)\n"
    "  --crc  stores each file's CRC-32, which extraction then checks\n"
    "  --stop-on-error  fails at the first file or folder that cannot be read;\n"
    "         by default each is named, the rest is packed and the exit code is 1\n"
    "list     one line per entry: flags (D folder, C compressed, R removed), size,\n"
    "         stored size, CRC-32, modification time, path\n"
    "extract  writes the pak's files and folders under <folder>\n"
    "\n"
    "On a terminal, create and extract show their progress on standard error.\n"
    "Exit codes: 0 done; 1 failed, or done with files left out or damaged;\n"
    "2 wrong usage.\n";

// Returns the exit code, so a caller can report and leave in one statement; Fail works the same
// way with 1.
int UsageError(const std::string& what) {
  std::fprintf(stderr, "mvpak: %s\n%s", what.c_str(), USAGE);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "mvpak: %s\n", message.c_str());
  return 1;
}
int Fail(const Str& message) { return Fail(Utf8(message)); }

Str Arg(const char* a) { return FromUtf8(a); }

// Each line of `lines` on standard error, after "mvpak: " and `kind`; how many.
int Lines(const Str& lines, const char* kind) {
  std::string all = Utf8(lines);
  int         n = 0;
  // Counts lines, not newlines: "a\nb" and "a\nb\n" both give 2, an empty text gives 0, and an
  // empty line in the middle counts.
  for (size_t at = 0; at < all.size(); n++) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    std::fprintf(stderr, "mvpak: %s%s\n", kind, all.substr(at, end - at).c_str());
    at = end + 1;
  }
  return n;
}

// A line on standard error redrawn four times a second while long work
// runs, and once more at its end, then erased; only on a terminal.
struct ProgressLine {
  explicit ProgressLine(std::function<std::string()> text) : _text(std::move(text)) {
    // Started in the body, when all members exist: _lock, _wake and _done are declared after
    // _thread, so a thread started in the initializer list could use them too early. Off a
    // terminal no thread starts, and the destructor returns at once.
    if (isatty(STDERR_FILENO)) _thread = std::thread([this] { run(); });
  }
  ~ProgressLine() {
    if (!_thread.joinable()) return;
    {
      std::lock_guard<std::mutex> l(_lock);
      // Set under the lock, so the change can't fall between the thread's check of _done and its
      // going to sleep, which would delay the end by up to a full wait.
      _done = true;
    }
    _wake.notify_one();
    _thread.join();
  }

 private:
  std::function<std::string()> _text;
  std::thread                  _thread;
  std::mutex                   _lock;
  std::condition_variable      _wake;
  bool                         _done = false;

  // write may take only part of the text, so the loop goes on from where it stopped. On an error
  // the rest is dropped, as a lost redraw doesn't affect the work.
  static void Put(const std::string& s) {
    for (size_t at = 0; at < s.size();) {
      ssize_t n = write(STDERR_FILENO, s.data() + at, s.size() - at);
      if (n <= 0) return;
      at += size_t(n);
    }
  }
  void run() {
    std::unique_lock<std::mutex> l(_lock);
    for (bool last = false; !last;) {
      // Read before the text is made, so the pass that sees _done still draws the final figures.
      // The lock is held throughout except while waiting.
      last = _done;
      std::string t = _text();
      // The return goes back to the first column, and the escape clears what a longer earlier text
      // left to the right.
      if (!t.empty()) Put("\rmvpak: " + t + "\033[K");
      if (!last) _wake.wait_for(l, std::chrono::milliseconds(250), [this] { return _done; });
    }
    Put("\r\033[K");
  }
};

int Create(int argc, char** argv) {
  if (argc < 4) return UsageError("create needs a folder and a pak");
  PakCreateOptions options;
  std::string      wrong;
  // Options start at the fifth argument; with argc 4 the list is empty and the defaults stay.
  if (!ParsePakCreateOptions(std::vector<std::string>(argv + 4, argv + argc), options, wrong)) return UsageError(wrong);
  PakToolReport report;
  PakProgress   progress;
  Str           error;
  Bool          ok;
  {
    // The block ends the line's life before anything else is printed, so the redraws can't mix
    // with the messages below. progress is declared outside because the thread reads it until the
    // join.
    ProgressLine line([&] {
      return progress.total ? PakProgressText(progress) : "";
    });
    ok = PakFolder(Arg(argv[2]), Arg(argv[3]), options, report, error, &progress);
  }
  // Printed before ok is checked, so a failed run still names the files that led up to it.
  Lines(report.warnings, "warning: ");
  int unreadable = Lines(report.unreadable, "");
  if (!ok) return Fail(error);
  std::printf("%d files, %lld bytes in, %lld bytes out", report.files, (long long)report.bytesIn,
              (long long)report.bytesOut);
  if (report.skipped) std::printf(", %d skipped", report.skipped);
  if (unreadable) std::printf(", %d unreadable left out", unreadable);
  std::printf("\n");
  // Only unreadable files change the code here; warnings and skipped files still end in 0.
  return unreadable ? 1 : 0;
}

int List(int argc, char** argv) {
  if (argc != 3) return UsageError(argc < 3 ? "list needs a pak" : "list takes one pak");
  Pak pak;
  if (!pak.load(Arg(argv[2]))) return Fail(std::string("can't load pak '") + argv[2] + "': " + PakLoadFailure(Arg(argv[2])));
  // Static because stdout keeps using the buffer after this function returns, until the exit
  // flush. setvbuf has to come before the first output to the stream.
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof(buffer));
  PakList(pak, stdout);
  std::printf("%d entries, %d at the root\n", pak.files(), pak.rootFiles());
  return 0;
}

int Extract(int argc, char** argv) {
  if (argc != 4) return UsageError(argc < 4 ? "extract needs a pak and a folder" : "extract takes a pak and a folder");
  Pak pak;
  if (!pak.load(Arg(argv[2]))) return Fail(std::string("can't load pak '") + argv[2] + "': " + PakLoadFailure(Arg(argv[2])));
  PakToolReport report;
  PakProgress   progress;
  Str           error;
  Bool          ok;
  {
    ProgressLine line([&] { return PakProgressText(progress); });
    ok = PakExtract(pak, Arg(argv[3]), report, error, &progress);
  }
  // Both lists come before the check of ok, since PakExtract can collect entries and then fail on
  // a later one.
  if (report.refused.is())
    std::fprintf(stderr, "mvpak: refused (outside the target folder):\n%s\n", Utf8(report.refused).c_str());
  if (report.damaged.is())
    std::fprintf(stderr, "mvpak: damaged (not written):\n%s\n", Utf8(report.damaged).c_str());
  if (!ok) return Fail(error);
  std::printf("%d files, %lld bytes in, %lld bytes out\n", report.files, (long long)report.bytesIn,
              (long long)report.bytesOut);
  // PakExtract returns true even when it left entries out, so the lists decide between 0 and 1.
  return report.refused.is() || report.damaged.is() ? 1 : 0;
}
} // namespace

int main(int argc, char** argv) {
  // Looks at every argument before any command runs, so "mvpak create --help" prints the usage and
  // exits with 0.
  for (int i = 1; i < argc; i++)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(USAGE, stdout);
      return 0;
    }
  // Set-up comes before the commands, as extraction computes CRC-32 values and publishes the file
  // being written for the interrupt handling.
  InitChars();
  InitCRC32();
  PakToolCatchInterrupts();
  // Has to come before argv[1] is read: with no arguments that pointer is null, and a std::string
  // can't be made from it.
  if (argc < 2) return UsageError("no command given");
  std::string cmd = argv[1];
  if (cmd == "create") return Create(argc, argv);
  if (cmd == "list") return List(argc, argv);
  if (cmd == "extract") return Extract(argc, argv);
  return UsageError("unknown command '" + cmd + "'");
}
