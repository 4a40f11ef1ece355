// The compile-and-run command: build the active application's scripts,
// run "global var init", "Main" and "global var shut", and report every
// step as lines of the build output. The code editor's command and the
// headless runner (tests, benchmarks) call the same function.
#pragma once
#include <functional>

#include "base/memc.h"
#include "base/str.h"
#include "edit/code/compile_message.h"

namespace MV {
// The value of one of the project's global variables of a basic type,
// as text ("3", "1.5", "true", "'a'", a pointer in hex).
struct ScriptGlobalValue {
  Str name; // its dotted full name
  Str value;
};

struct ScriptProject {
  Bool debug = true; // the Debug configuration, else Release
  Bool predecoded = true; // run the pre-decoded form (else the canonical instruction loop)
  // Gathers (and saves) the active application's sources, whose symbols the
  // build then takes; false, with a message when there is one, when there
  // is nothing to build. Unset: the sources are ready as they are.
  std::function<Bool(Memc<CompileMessage>&)> gatherFiles;
  // Given the build's messages in the order the output lists them, while
  // the sources they point into are still parsed (the code editor makes
  // clickable lines of them). Unset: only the lines are reported.
  std::function<void(const Memc<CompileMessage>&)> showMessages;
};

struct ScriptRunReport {
  Memc<Str> lines;        // the build output, one entry per line
  // Where the messages' lines stand in `lines`: from messagesAt, messageLines of them.
  Int       messagesAt = 0, messageLines = 0;
  Str       log;          // what the program logged while it ran
  Bool      built = false; // compiled without an error
  Bool      ran = false;   // a "Main" was found and the runs started
  Bool      completed = false; // every run it started completed
  Int       errors = 0, warnings = 0;
  Dbl       compileSeconds = 0, runSeconds = 0;
  Dbl       mainSeconds = 0; // of the run of "Main" alone
  // Processor time of that run, on the process clock std::clock reads (the
  // clock interpreters time themselves with, e.g. Lua's os.clock).
  Dbl       mainCpuSeconds = 0;
  // The project's basic-typed globals after "Main" and after "global var
  // shut" (the latter only when that ran), in the symbol cache's order.
  Memc<ScriptGlobalValue> afterMain, afterShut;
};

// The command. The build output goes to report.lines: the header, the
// sorted messages, the timing lines and the summary.
void CompileAndRunProject(const ScriptProject& project, ScriptRunReport& report);

// Registers the command with the code editor ("Play using Malvoret
// Compiler"): the active application's files gathered by the editor, the
// output shown in its build-result pane with the messages clickable.
void UseEditorCompileAndRun();

// One in-memory source of a headless run: a script of the project, or an
// engine header (its functions are reached through the binding table).
struct ScriptSourceText {
  Str  path;
  Str  text; // lines separated by '\n'
  Bool engineHeader = false;
};

// The headless runner: the texts parsed into sources of the active
// application, built and run as the command does, and freed again.
void RunScriptTexts(const Memc<ScriptSourceText>& sources, Bool debug, ScriptRunReport& report, Bool predecoded = true);
} // namespace MV
