// Every command-line tool as a user meets it: --help on standard output
// with exit code 0, usage errors with exit code 2, the usage and what was
// wrong; failures with exit code 1 and the system's reason; and no output
// file left half-written or in the way (a full disk is a file size limit).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using MVTest::ProgramOptions;
using MVTest::ProgramRun;

// The result is only a path made by joining texts, so a tool that has not been built shows up when
// it is run, not here.
std::string Tool(const char* name) { return std::string(MV_TOOLS_DIR) + "/" + name; }

// One row of a test's table. Rows are filled by position, so a new field belongs at the end, and a
// row that needs a late field must hold the places before it with {}. "{d}" is replaced in args,
// err, out and the options' cwd, but not in absent and present, which RunCases joins to the folder
// itself.
struct ToolCase {
  const char*              what;
  std::vector<std::string> args; // "{d}" stands for the case's folder
  // The code also switches on checks in RunCases: 0 demands an empty standard error unless the run
  // is on a terminal, and 2 demands "usage:" there.
  int                      code;
  // Each text has to occur somewhere in the stream, so a row can give just the part of a message
  // that matters, and the order of the texts is not checked.
  std::vector<std::string> err = {}, out = {}; // texts expected in standard error and output
  // Only existence is checked; a case that cares about a file's contents needs its own run after
  // the table.
  std::vector<std::string> absent = {}, present = {}; // files after the run, below the folder
  ProgramOptions           options = {};
  // Runs in the test's own process before the tool starts, so the size limit or lowered rights in
  // options don't apply to it. It may be left empty.
  std::function<void(const std::string& d)> setup = {};
};

// The search starts again from the front after each replacement, so the folder's path must not
// contain "{d}" itself or the loop would never end. With d = "/tmp/x", "'{d}/in'" becomes
// "'/tmp/x/in'".
std::string Subst(std::string s, const std::string& d) {
  for (size_t at; (at = s.find("{d}")) != std::string::npos;) s.replace(at, 3, d);
  return s;
}

// ASSERT_TRUE returns from this helper only: a failed write is recorded as a failure, but the
// calling set-up goes on with its next step.
void Write(const std::string& path, const std::string& bytes) {
  // Makes the whole chain of parent folders and accepts those already there, so set-ups can write
  // "in/sub/b.txt" without making folders first.
  fs::create_directories(fs::path(path).parent_path());
  ASSERT_TRUE(MVTest::WriteFile(path, bytes)) << path;
}

// Files and folders made unreadable by a case, given back to their owner
// after it (so that they can be looked through and removed).
std::vector<std::string> Locked;

// A file or folder nobody but root may read (an unprivileged run is not root).
void Unreadable(const std::string& path) {
  // Replaces the whole mode with none. For a folder this stops both listing it and reaching the
  // files in it, so anything inside must be written before the call.
  fs::permissions(path, fs::perms::none);
  // Whoever runs the program must give the rights back and clear this list afterwards, as RunCases
  // does; otherwise the path stays in the list for the next case.
  Locked.push_back(path);
}

// Runs each case in a fresh folder that an unprivileged run may write in.
void RunCases(const std::vector<std::string>& program, const std::vector<ToolCase>& cases) {
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Made inside the loop, so files of one case can't satisfy or spoil the absent and present
    // checks of the next.
    MVTest::TempDir dir;
    const std::string d = dir.path();
    // Must come before the set-up, which may then lock single files below the folder.
    fs::permissions(d, fs::perms::all);
    if (c.setup) c.setup(d);
    // Starts from a fresh copy for each case, so arguments don't pile up. The program may be
    // several words, such as the Python interpreter and its script.
    std::vector<std::string> argv = program;
    for (const std::string& a : c.args) argv.push_back(Subst(a, d));
    ProgramOptions o = c.options;
    // Running inside the case's folder matters for relative names: if a tool took "--help" or
    // "--sigs" for its output file, the file would land here, where the absent check finds it.
    o.cwd = o.cwd.empty() ? d : Subst(o.cwd, d);
    ProgramRun run = MVTest::RunProgram(argv, o);
    // Has to come before the checks below, since the recursive walk would throw at a folder it
    // can't open, and before the temporary folder is removed.
    for (const std::string& l : Locked) fs::permissions(l, fs::perms::owner_all);
    // The paths vanish with this case's folder, and fs::permissions throws on a missing file, so
    // none may be left for the next case.
    Locked.clear();
    // Prints the signal and both streams with a wrong code, because a crash or an unexpected
    // message would otherwise be hard to tell apart from the outside.
    EXPECT_EQ(run.code, c.code) << "signal " << run.signal << "\nout:\n" << run.out << "\nerr:\n" << run.err;
    for (const std::string& e : c.err) EXPECT_NE(run.err.find(Subst(e, d)), std::string::npos) << Subst(e, d) << " in:\n" << run.err;
    for (const std::string& e : c.out) EXPECT_NE(run.out.find(Subst(e, d)), std::string::npos) << Subst(e, d) << " in:\n" << run.out;
    if (c.code == 0 && !c.options.terminal) {
      EXPECT_EQ(run.err, "");
    }
    if (c.code == 2) {
      EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
    }
    for (const std::string& f : c.absent) EXPECT_FALSE(MVTest::Exists(d + "/" + f)) << f;
    for (const std::string& f : c.present) EXPECT_TRUE(MVTest::Exists(d + "/" + f)) << f;
    // Walks the whole tree whatever the exit code, so a temporary file left by a failed write is
    // caught at any depth. Set-ups must therefore not make files ending in ".tmp" themselves.
    for (const auto& e : fs::recursive_directory_iterator(d))
      EXPECT_NE(e.path().extension(), ".tmp") << "left over: " << e.path();
  }
}

// Cases built on Unreadable need these options: root reads a file whatever its mode, and the
// expected "Permission denied" would never come. The values go by position and must follow the
// field order of ProgramOptions.
const ProgramOptions UNPRIVILEGED{"", -1, true, false, {}};
ProgramOptions       FullDisk(long long bytes) { return {"", bytes, false, false, {}}; }

// A folder of files to pack: small ones and one of 300 kB.
void Packable(const std::string& d) {
  // The sizes are part of other expectations: 5 + 1000 + 300000 = 301005 bytes in 3 files, which
  // the progress test looks for in the tool's output.
  Write(d + "/in/a.txt", "alpha");
  Write(d + "/in/sub/b.txt", std::string(1000, 'b'));
  std::string big(300000, '\0');
  // The product is taken before the shift, and char keeps the low eight bits: i = 1 gives
  // 2654435761 >> 13 = 324027, whose low byte is 187. The content is the same on each run, and it
  // must not pack down below 100000 bytes, or the case of a full disk while packing would not
  // fail.
  for (size_t i = 0; i < big.size(); i++) big[i] = char(i * 2654435761u >> 13);
  Write(d + "/in/big.bin", big);
}

// The pak of Packable's folder, made by the tool itself.
void Packed(const std::string& d) {
  Packable(d);
  // Runs with default options, so in the case of a full disk while extracting only the extraction
  // meets the limit and the pak itself is complete.
  ProgramRun r = MVTest::RunProgram({Tool("mvpak"), "create", d + "/in", d + "/t.pak"});
  ASSERT_EQ(r.code, 0) << r.err;
}
} // namespace

// The rows with bad options still get a proper folder from Packable, so the option is the only
// thing wrong, and no pak may appear. An unreadable file gives exit code 1 in two ways: by default
// the pak is still written without it, while --stop-on-error leaves no pak.
TEST(ToolMvpak, UsageErrorsAndReasons) {
  RunCases({Tool("mvpak")}, {
      {"help", {"--help"}, 0, {}, {"usage: mvpak create", "Exit codes:"}},
      {"help after a command", {"list", "--help"}, 0, {}, {"usage: mvpak create"}},
      {"no command", {}, 2, {"mvpak: no command given"}},
      {"an unknown command", {"pack", "x"}, 2, {"mvpak: unknown command 'pack'"}},
      {"create without its operands", {"create", "{d}/in"}, 2, {"mvpak: create needs a folder and a pak"}},
      {"list without its pak", {"list"}, 2, {"mvpak: list needs a pak"}},
      {"extract with one operand too many", {"extract", "a", "b", "c"}, 2, {"extract takes a pak and a folder"}},
      {"an unknown option", {"create", "{d}/in", "{d}/out.pak", "--fast"}, 2, {"mvpak: unknown option '--fast'"},
       {}, {"out.pak"}, {}, {}, Packable},
      {"a bad level", {"create", "{d}/in", "{d}/out.pak", "-l", "12"}, 2, {"the level must be a whole number"},
       {}, {"out.pak"}, {}, {}, Packable},
      {"a missing pak", {"list", "{d}/missing.pak"}, 1,
       {"mvpak: can't load pak '{d}/missing.pak': No such file or directory"}},
      {"an unreadable pak", {"list", "{d}/t.pak"}, 1, {"can't load pak '{d}/t.pak': Permission denied"}, {}, {}, {},
       UNPRIVILEGED, [](const std::string& d) { Packed(d), Unreadable(d + "/t.pak"); }},
      {"not a pak", {"list", "{d}/in/a.txt"}, 1, {"can't load pak '{d}/in/a.txt': not a pak file"}, {}, {}, {}, {},
       Packable},
      {"a pak cut short", {"extract", "{d}/t.pak", "{d}/out"}, 1,
       {"can't load pak '{d}/t.pak': its header is damaged or the file is cut short"}, {}, {"out"}, {}, {},
       [](const std::string& d) {
         Packed(d);
         // Keeps the beginning of the pak and drops its end, so the expected message differs from
         // the "not a pak file" that a.txt gets.
         fs::resize_file(d + "/t.pak", fs::file_size(d + "/t.pak") / 2);
       }},
      {"a folder for a pak", {"list", "{d}/in"}, 1, {"can't load pak '{d}/in': Is a directory"}, {}, {}, {}, {},
       Packable},
      {"a pak named like a folder", {"create", "{d}/in", "{d}/doc2"}, 1, {"mvpak: can't write '{d}/doc2': Is a directory"},
       {}, {}, {"doc2"}, {}, [](const std::string& d) { Packable(d), fs::create_directory(d + "/doc2"); }},
      {"a pak in a missing folder", {"create", "{d}/in", "{d}/nowhere/t.pak"}, 1,
       {"can't write '{d}/nowhere/t.pak': No such file or directory"}, {}, {"nowhere"}, {}, {}, Packable},
      {"an unreadable file is named and left out", {"create", "{d}/in", "{d}/t.pak"}, 1,
       {"mvpak: can't read '{d}/in/secret.txt': Permission denied"}, {"1 unreadable left out"}, {}, {"t.pak"},
       UNPRIVILEGED, [](const std::string& d) { Packable(d), Write(d + "/in/secret.txt", "s"), Unreadable(d + "/in/secret.txt"); }},
      {"an unreadable folder is named and left out", {"create", "{d}/in", "{d}/t.pak"}, 1,
       {"mvpak: can't read '{d}/in/locked': Permission denied"}, {"unreadable left out"}, {}, {"t.pak"},
       UNPRIVILEGED, [](const std::string& d) { Packable(d), Write(d + "/in/locked/x.txt", "x"), Unreadable(d + "/in/locked"); }},
      {"stopping at the first unreadable file", {"create", "{d}/in", "{d}/t.pak", "--stop-on-error"}, 1,
       {"mvpak: can't read '{d}/in/secret.txt': Permission denied"}, {}, {"t.pak"}, {}, UNPRIVILEGED,
       [](const std::string& d) { Packable(d), Write(d + "/in/secret.txt", "s"), Unreadable(d + "/in/secret.txt"); }},
      {"a full disk while packing", {"create", "{d}/in", "{d}/t.pak"}, 1, {"can't write '{d}/t.pak': File too large"},
       {}, {"t.pak"}, {}, FullDisk(100000), Packable},
      {"a full disk while extracting", {"extract", "{d}/t.pak", "{d}/out"}, 1,
       {"can't write '{d}/out/big.bin': File too large"}, {}, {"out/big.bin"}, {}, FullDisk(100000), Packed},
  });
  // What an unreadable file spared is packed.
  MVTest::TempDir dir;
  // The steps of RunCases are done by hand from here, because the pak has to outlive the run to be
  // listed. An unprivileged run needs the open folder to create t.pak in it.
  fs::permissions(dir.path(), fs::perms::all);
  Packable(dir.path());
  Write(dir.file("in/secret.txt"), "s");
  Unreadable(dir.file("in/secret.txt"));
  // Exit code 1 reports the file left out; the pak is written all the same and is read below.
  ASSERT_EQ(MVTest::RunProgram({Tool("mvpak"), "create", dir.file("in"), dir.file("t.pak")}, UNPRIVILEGED).code, 1);
  fs::permissions(dir.file("in/secret.txt"), fs::perms::owner_all);
  // Without this, the next RunCases would try to change the rights of a file that went away with
  // this folder.
  Locked.clear();
  ProgramRun list = MVTest::RunProgram({Tool("mvpak"), "list", dir.file("t.pak")});
  EXPECT_EQ(list.code, 0) << list.err;
  // The list shows folders with a backslash, though the files were packed from a path with "/".
  for (const char* kept : {" a.txt", " sub\\b.txt", " big.bin"}) EXPECT_NE(list.out.find(kept), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("secret"), std::string::npos) << list.out;
}

// On a terminal, long work shows its progress on standard error and erases
// it at the end; elsewhere nothing of it appears.
TEST(ToolMvpak, ProgressOnlyOnATerminal) {
  MVTest::TempDir dir;
  Packable(dir.path());
  for (bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "terminal" : "pipe");
    // Each turn creates the pak anew; on the first turn there is none, which fs::remove accepts.
    // The folder "out" stays, so the second extraction writes over the files of the first.
    fs::remove(dir.file("t.pak"));
    ProgramOptions o;
    o.terminal = terminal;
    ProgramRun made = MVTest::RunProgram({Tool("mvpak"), "create", dir.file("in"), dir.file("t.pak")}, o);
    ProgramRun back = MVTest::RunProgram({Tool("mvpak"), "extract", dir.file("t.pak"), dir.file("out")}, o);
    EXPECT_EQ(made.code, 0) << made.out << made.err;
    EXPECT_EQ(back.code, 0) << back.out << back.err;
    // "\r" returns to the start of the line and "\x1b[K" clears what remains of a longer earlier
    // text. The 301005 bytes of Packable round to 0.3 MB.
    const std::string progress = "\rmvpak: 3/3 files, 0.3 of 0.3 MB\x1b[K";
    // Comparing the search result with the flag checks both directions: the text must be there on
    // a terminal and must be missing in a pipe.
    EXPECT_EQ(made.out.find(progress) != std::string::npos, terminal) << made.out;
    EXPECT_EQ(back.out.find(progress) != std::string::npos, terminal) << back.out;
    if (terminal) {
      // The summary has to follow directly on the erased progress line, so nothing of the progress
      // is left in front of it.
      EXPECT_NE(made.out.find("\r\x1b[K3 files, 301005 bytes in"), std::string::npos) << made.out;
    }
    EXPECT_EQ(made.err, "");
  }
}

TEST(ToolMvshdr, UsageErrorsAndReasons) {
  // A small valid description, so the rows that use it fail only for the reason they name. Its
  // output must be longer than 20 bytes for the full disk case to fail.
  const std::string good = "param Color float4\ntech T vs ref:DrawTex ps ref:Draw2DFlat\n";
  auto described = [good](const std::string& d) { Write(d + "/in.txt", good); };
  RunCases({Tool("mvshdr")}, {
      {"help", {"--help"}, 0, {}, {"usage: mvshdr <description>", "shader_text.h", "Draw2DFlat"}},
      {"no arguments", {}, 2, {"mvshdr: a description and a shader file are needed"}},
      {"an unknown option", {"--bogus", "{d}/in.txt", "{d}/out.shdr"}, 2, {"mvshdr: unknown option '--bogus'"}, {},
       {"out.shdr"}, {}, {}, described},
      {"a missing description", {"{d}/missing.txt", "{d}/out.shdr"}, 1,
       {"mvshdr: can't read '{d}/missing.txt': No such file or directory"}, {}, {"out.shdr"}},
      {"a folder for a description", {"{d}", "{d}/out.shdr"}, 1, {"can't read '{d}': Is a directory"}, {}, {"out.shdr"}},
      {"an unreadable description", {"{d}/in.txt", "{d}/out.shdr"}, 1, {"can't read '{d}/in.txt': Permission denied"},
       {}, {"out.shdr"}, {}, UNPRIVILEGED, [good](const std::string& d) { Write(d + "/in.txt", good), Unreadable(d + "/in.txt"); }},
      {"an unknown reference program", {"{d}/in.txt", "{d}/out.shdr"}, 1,
       {"{d}/in.txt: technique 'T': unknown reference program 'Nope' (known: Draw, Draw2DFlat,"}, {}, {"out.shdr"}, {},
       {}, [](const std::string& d) { Write(d + "/in.txt", "tech T vs ref:Draw ps ref:Nope\n"); }},
      {"a statement it does not know", {"{d}/in.txt", "{d}/out.shdr"}, 1, {"{d}/in.txt: line 1: unknown statement"},
       {}, {"out.shdr"}, {}, {}, [](const std::string& d) { Write(d + "/in.txt", "shade T\n"); }},
      {"a shader file in a missing folder", {"{d}/in.txt", "{d}/nowhere/out.shdr"}, 1,
       {"can't write '{d}/nowhere/out.shdr': No such file or directory"}, {}, {"nowhere"}, {}, {}, described},
      {"a full disk keeps the old file whole", {"{d}/in.txt", "{d}/out.shdr"}, 1,
       {"mvshdr: can't write '{d}/out.shdr': File too large"}, {}, {}, {"out.shdr"}, FullDisk(20),
       [good](const std::string& d) { Write(d + "/in.txt", good), Write(d + "/out.shdr", "old"); }},
      {"a shader file", {"{d}/in.txt", "{d}/out.shdr"}, 0, {}, {}, {}, {"out.shdr"}, {}, described},
      {"--engine without its folder", {"--engine"}, 2, {"--engine needs one folder"}},
      {"--engine on a full disk", {"--engine", "{d}/set"}, 1, {"can't write '{d}/set/Shader/GL/Main': File too large"},
       {}, {"set/Shader/GL/Main"}, {}, FullDisk(1000)},
  });
  // The file a failed write would have replaced is as it was.
  MVTest::TempDir dir;
  // Repeats the full disk case of the table, since present only shows that out.shdr exists, not
  // that it still holds the old bytes.
  Write(dir.file("in.txt"), good);
  Write(dir.file("out.shdr"), "old");
  // The description is longer than 20 bytes, but it was written before this run, and the limit
  // binds only the tool.
  ASSERT_EQ(MVTest::RunProgram({Tool("mvshdr"), dir.file("in.txt"), dir.file("out.shdr")}, FullDisk(20)).code, 1);
  EXPECT_EQ(MVTest::ReadFile(dir.file("out.shdr")), "old");
}

TEST(ToolMvcodedecl, UsageErrorsAndReasons) {
  auto headers = [](const std::string& d) { Write(d + "/src/a.h", "struct A { int x; };\n"); };
  RunCases({Tool("mvcodedecl")}, {
      {"help", {"--help"}, 0, {}, {"usage: mvcodedecl", "--exclude platform --skip tests/edit/code/layout_skip.txt"}},
      {"no arguments", {}, 2, {"mvcodedecl: a source folder, a data file and a layout table are needed"}},
      {"an unknown option", {"{d}/src", "{d}/a.dat", "{d}/t.cpp", "--bogus"}, 2, {"mvcodedecl: unknown option '--bogus'"},
       {}, {"a.dat", "t.cpp"}, {}, {}, headers},
      {"an option without its value", {"{d}/src", "{d}/a.dat", "{d}/t.cpp", "--skip"}, 2, {"--skip needs a value"}, {},
       {"a.dat", "t.cpp"}, {}, {}, headers},
      {"a missing source folder", {"{d}/nowhere", "{d}/a.dat", "{d}/t.cpp"}, 1,
       {"mvcodedecl: can't read '{d}/nowhere': No such file or directory"}, {}, {"a.dat", "t.cpp"}},
      {"a file for a source folder", {"{d}/src/a.h", "{d}/a.dat", "{d}/t.cpp"}, 1, {"'{d}/src/a.h' is not a folder"}, {},
       {"a.dat", "t.cpp"}, {}, {}, headers},
      {"a missing skip list", {"{d}/src", "{d}/a.dat", "{d}/t.cpp", "--skip", "{d}/skip.txt"}, 1,
       {"can't read '{d}/skip.txt': No such file or directory"}, {}, {"a.dat", "t.cpp"}, {}, {}, headers},
      {"an output in a missing folder", {"{d}/src", "{d}/a.dat", "{d}/nowhere/t.cpp"}, 1,
       {"can't write '{d}/nowhere/t.cpp': No such file or directory"}, {}, {"a.dat", "nowhere"}, {}, {}, headers},
      {"a full disk", {"{d}/src", "{d}/a.dat", "{d}/t.cpp"}, 1, {"File too large"}, {}, {"a.dat", "t.cpp"}, {},
       FullDisk(200), headers},
      {"both outputs", {"{d}/src", "{d}/a.dat", "{d}/t.cpp"}, 0, {}, {}, {"a.dat.headers.h"}, {"a.dat", "t.cpp"}, {},
       headers},
  });
}

TEST(ToolMvbind, UsageErrorsAndReasons) {
  // The list holds nothing but a "#" line, and the last row still expects a table from it, one
  // that is longer than the 50 bytes of the full disk case.
  auto lists = [](const std::string& d) { Write(d + "/a.sigs", "# nothing yet\n"); };
  RunCases({Tool("mvbind")}, {
      {"help", {"--help"}, 0, {}, {"usage: mvbind <output.cpp>"}, {"--help"}},
      {"no arguments", {}, 2, {"mvbind: an output file is needed"}},
      {"an option for the output", {"--sigs", "{d}/a.sigs"}, 2, {"the first argument is the output file"}, {},
       {"--sigs"}, {}, {}, lists},
      {"an unknown option", {"{d}/t.cpp", "--bogus"}, 2, {"mvbind: unknown option '--bogus'"}, {}, {"t.cpp"}},
      {"a missing list", {"{d}/t.cpp", "--sigs", "{d}/missing.sigs"}, 1,
       {"mvbind: can't read '{d}/missing.sigs': No such file or directory"}, {}, {"t.cpp"}},
      {"an output in a missing folder", {"{d}/nowhere/t.cpp", "--sigs", "{d}/a.sigs"}, 1,
       {"mvbind: can't write '{d}/nowhere/t.cpp': No such file or directory"}, {}, {"nowhere"}, {}, {}, lists},
      {"a full disk", {"{d}/t.cpp", "--sigs", "{d}/a.sigs"}, 1, {"mvbind: can't write '{d}/t.cpp': File too large"}, {},
       {"t.cpp"}, {}, FullDisk(50), lists},
      {"a table", {"{d}/t.cpp", "--sigs", "{d}/a.sigs"}, 0, {}, {}, {}, {"t.cpp"}, {}, lists},
  });
}

TEST(ToolMvsys, UsageErrorsAndReasons) {
  // The report depends on the machine, so only its label is checked, not the number of cores.
  RunCases({Tool("mvsys")}, {
      {"help", {"--help"}, 0, {}, {"usage: mvsys"}},
      {"an unknown option", {"--bogus"}, 2, {"mvsys: unknown option '--bogus'"}},
      {"an argument", {"extra"}, 2, {"mvsys: unexpected argument 'extra'"}},
      {"the report", {}, 0, {}, {"processor cores:"}},
  });
}

// The two rows with data/old belong together: on a full disk the old file must still be there, and
// after a success it must be gone. The new set therefore replaces the folder as a whole, and only
// once it has been written. With a plain file at "file", no folder can be made below it.
TEST(ToolMvgamedata, UsageErrorsAndReasons) {
  RunCases({Tool("mvgamedata")}, {
      {"help", {"--help"}, 0, {}, {"usage: mvgamedata <folder>"}},
      {"no folder", {}, 2, {"mvgamedata: one folder is needed"}},
      {"an unknown option", {"--bogus", "{d}/data"}, 2, {"mvgamedata: unknown option '--bogus'"}, {}, {"data"}},
      {"a file in the way", {"{d}/file/data"}, 1, {"mvgamedata: can't write"}, {}, {"file/data"}, {}, {},
       [](const std::string& d) { Write(d + "/file", "x"); }},
      {"a full disk leaves the old folder whole", {"{d}/data"}, 1, {"mvgamedata: can't write"}, {}, {}, {"data/old"},
       FullDisk(1000), [](const std::string& d) { Write(d + "/data/old", "old"); }},
      {"the data set", {"{d}/data"}, 0, {}, {"files in {d}/data"}, {"data/old"},
       {"data/engine.pak", "data/World/world.world/Game/Area/0, 0"}, {},
       [](const std::string& d) { Write(d + "/data/old", "old"); }},
  });
}

TEST(ToolMvops, UsageErrorsAndReasons) {
  const std::string script = std::string(MV_SOURCE_DIR) + "/tools/mvops/mvops.py";
  // The script is run by the interpreter, so the program is two words long. The expected
  // "unrecognized arguments" is the wording of Python's argparse, which prints the usage on
  // standard error and exits with 2, as RunCases demands.
  RunCases({MV_PYTHON, script}, {
      {"help", {"--help"}, 0, {}, {"usage: mvops.py", "--check"}},
      {"an unknown option", {"--bogus"}, 2, {"unrecognized arguments: --bogus"}},
      {"an argument", {"extra"}, 2, {"unrecognized arguments: extra"}},
  });
}
