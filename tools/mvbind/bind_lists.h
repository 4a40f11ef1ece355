// The binding lists that the script machine's tables are generated from.
//
// A signature list (*.sigs) holds one binding a line: the signature text, a
// tab, the name of its handler (an identifier; the handler is declared in
// namespace MV as `Byte* Name(CodeInstruction&, CodeEnvironment&)`).
// A globals list (*.globals) holds one engine global a line: its "MV." name,
// a tab, the C++ name of the object inside namespace MV, a tab, the header
// that declares it, and for an object of which each thread has its own copy
// (thread_local) a tab and "thread". Empty lines and lines starting with '#'
// are skipped.
//
// Keys are printable ASCII without leading or trailing blanks, so that
// their byte order is the order of the engine's case-sensitive comparison
// of code units. Every list must be sorted in that order, and no key may
// appear twice in one table.
#pragma once
#include <string>
#include <vector>

namespace MVBind {
struct Entry {
  std::string key;    // signature text or global name
  std::string target; // handler name or object name
  std::string header; // globals: the declaring header
  bool        perThread = false; // globals: thread_local, found per calling thread
  std::string where;  // "file:line", for messages
};

struct Tables {
  std::vector<Entry> funcs;   // merged, sorted
  std::vector<Entry> globals; // merged, sorted
};

// Reads the lists and merges each kind into one sorted table. False with
// the first problems in `errors` ("file:line: what") when a file cannot be
// read, a line is malformed, a list is unsorted or a key repeats.
bool ReadTables(const std::vector<std::string>& sigFiles, const std::vector<std::string>& globalFiles, Tables& out,
                std::vector<std::string>& errors);

// Adds the registrations of other lists (the engine bindings) to the merged
// function table; false with the problems in `errors` for a key that is
// there already.
bool AddFuncs(Tables& tables, const std::vector<Entry>& more, std::vector<std::string>& errors);

// The C++ source of the tables: ScriptFuncTable, ScriptGlobalTable and the
// dense ScriptHandlers array, with their element counts.
std::string TableSource(const Tables& tables);
} // namespace MVBind
