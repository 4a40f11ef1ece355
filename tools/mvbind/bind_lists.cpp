/*
 * Reads tab-separated binding lists into sorted tables and renders those tables as C++ source.
 * ReadTables appends the entries of its files through ReadList, which checks the lines and their
 * order inside one file; when nothing failed, Merge sorts across files and finds keys held twice.
 * AddFuncs puts further function entries into a table already read and runs the same merge.
 * TableSource does no checking and writes rows in table order, so it depends on tables that came
 * through these steps without errors. Problems collect in a shared vector, so one run can report
 * several.
 */
#include "bind_lists.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "../common/tool_file.h"

namespace MVBind {
namespace {
// Reading the bytes as unsigned puts those from 0x80 up above 0x7E instead of below zero. An empty
// string passes, so callers test for that themselves.
bool Printable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

bool Identifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '_') return false;
  return true;
}

// A C++ name inside namespace MV: identifiers joined by "::".
bool QualifiedName(const std::string& s) {
  // For "A::B" the first round tests "A" and moves start to 3, the second tests "B". A leading,
  // trailing or doubled "::" leaves a piece that Identifier refuses.
  size_t start = 0;
  for (;;) {
    size_t sep = s.find("::", start);
    if (!Identifier(s.substr(start, sep == std::string::npos ? std::string::npos : sep - start))) return false;
    if (sep == std::string::npos) return true;
    start = sep + 2;
  }
}

// Empty columns are kept: n tabs give n + 1 parts, so "key" followed by a lone tab has two columns
// and fails later on its empty target, not on the column count.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return parts;
    start = tab + 1;
  }
}

// Byte order equals the engine's code-unit order for printable ASCII.
bool Before(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// The return value covers this file alone, while entries are appended to `out` even after errors;
// ReadTables looks at the error vector instead.
bool ReadList(const std::string& file, bool globals, std::vector<Entry>& out, std::vector<std::string>& errors) {
  std::string text, why;
  if (!ToolFile::ReadWhole(file, text, why)) {
    errors.push_back("mvbind: " + why);
    return false;
  }
  std::istringstream in(text);
  size_t      before = errors.size();
  std::string line;
  const Entry* previous = nullptr;
  std::vector<Entry> entries;
  for (int number = 1; std::getline(in, line); number++) {
    // getline removes just the newline, so the carriage return of a CRLF file would otherwise end
    // up in the last column.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string where = file + ":" + std::to_string(number);
    std::vector<std::string> parts = SplitTabs(line);
    Entry e;
    e.where = where;
    // A fourth column other than "thread" leaves this false, and the line then fails the column
    // count below.
    bool perThread = globals && parts.size() == 4u && parts[3] == "thread";
    if (parts.size() != (globals ? 3u : 2u) && !perThread) {
      errors.push_back(where + (globals ? ": expected a name, a tab, an object, a tab and a header (and a tab and \"thread\")"
                                        : ": expected a signature, a tab and a handler"));
      continue;
    }
    e.key = parts[0];
    e.target = parts[1];
    e.perThread = perThread;
    if (globals) e.header = parts[2];
    // The chain reports at most one problem a line, and testing for an empty key first keeps
    // front() and back() valid. The header may hold no quote because TableSource writes it between
    // quotes.
    if (e.key.empty() || !Printable(e.key) || e.key.front() == ' ' || e.key.back() == ' ')
      errors.push_back(where + ": the key must be printable ASCII without leading or trailing blanks");
    else if (globals ? !QualifiedName(e.target) : !Identifier(e.target))
      errors.push_back(where + ": \"" + e.target + "\" is not a C++ name");
    else if (globals && (e.header.empty() || !Printable(e.header) || e.header.find('"') != std::string::npos))
      errors.push_back(where + ": \"" + e.header + "\" is not a header path");
    // A line with a bad name or header is still stored, so the order check below sees its key too.
    entries.push_back(e);
  }
  for (size_t i = 0; i < entries.size(); i++) {
    // Before is strict, so equal keys fail here as well as unsorted ones. The search for the last
    // ':' in "a.sigs:12" yields "12", even when the path has a colon of its own.
    if (previous && !Before(previous->key, entries[i].key))
      errors.push_back(entries[i].where + ": \"" + entries[i].key + "\" " +
                       (previous->key == entries[i].key ? "repeats the key of line " : "is out of order after line ") +
                       previous->where.substr(previous->where.rfind(':') + 1));
    previous = &entries[i];
  }
  out.insert(out.end(), entries.begin(), entries.end());
  return errors.size() == before;
}

// Sorts the entries of several sorted lists into one table; a key in two
// lists is an error.
void Merge(std::vector<Entry>& table, std::vector<std::string>& errors) {
  // Sorting brings equal keys together, so comparing neighbours is enough. Stability keeps their
  // insertion order, which makes the message name the entry added later as the repeat.
  std::stable_sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return Before(a.key, b.key); });
  for (size_t i = 1; i < table.size(); i++)
    if (table[i].key == table[i - 1].key)
      errors.push_back(table[i].where + ": \"" + table[i].key + "\" repeats the key of " + table[i - 1].where);
}

std::string Literal(const std::string& s) {
  std::string r = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') r += '\\';
    r += c;
  }
  return r + '"';
}
} // namespace

bool ReadTables(const std::vector<std::string>& sigFiles, const std::vector<std::string>& globalFiles, Tables& out,
                std::vector<std::string>& errors) {
  out = Tables();
  for (const std::string& f : sigFiles) ReadList(f, false, out.funcs, errors);
  for (const std::string& f : globalFiles) ReadList(f, true, out.globals, errors);
  // The whole vector is tested, not just new messages, so a caller must pass it in empty. Merging
  // waits until the lists are clean of line errors.
  if (!errors.empty()) return false;
  Merge(out.funcs, errors);
  Merge(out.globals, errors);
  return errors.empty();
}

bool AddFuncs(Tables& tables, const std::vector<Entry>& more, std::vector<std::string>& errors) {
  size_t before = errors.size();
  // The entries stay in the table even when Merge then finds a repeated key, so after a false
  // result the table is not fit for TableSource.
  tables.funcs.insert(tables.funcs.end(), more.begin(), more.end());
  Merge(tables.funcs, errors);
  return errors.size() == before;
}

std::string TableSource(const Tables& t) {
  // Handlers in the order they first serve a key of the sorted table.
  std::vector<std::string>   handlers;
  // emplace succeeds for the first use of a target alone: targets A, B, A give the handlers A, B.
  std::map<std::string, int> id;
  for (const Entry& e : t.funcs)
    if (id.emplace(e.target, int(handlers.size())).second) handlers.push_back(e.target);
  std::set<std::string> headers;
  for (const Entry& e : t.globals) headers.insert(e.header);

  std::ostringstream s;
  s << "// Generated by mvbind from the binding lists: edit the lists, not this file.\n";
  s << "#include \"script/script_table.h\"\n";
  for (const std::string& h : headers) s << "#include \"" << h << "\"\n";
  s << "\nnamespace MV {\n";
  for (const std::string& h : handlers) s << "Byte* " << h << "(CodeInstruction& ins, CodeEnvironment& env);\n";

  // A const object at namespace scope has internal linkage by default; the `extern` in the
  // definition lets other sources link to the table.
  s << "\nextern const InstructionHandler ScriptHandlers[] = {\n";
  for (const std::string& h : handlers) s << "    " << h << ",\n";
  // C++ has no empty arrays, so an empty table gets a null row while its count stays 0.
  if (handlers.empty()) s << "    nullptr,\n";
  s << "};\nextern const Int ScriptHandlerElms = " << handlers.size() << ";\n";

  s << "\nextern const ScriptFunc ScriptFuncTable[] = {\n";
  for (const Entry& e : t.funcs) s << "    {" << Literal(e.key) << ", " << e.target << "},\n";
  if (t.funcs.empty()) s << "    {nullptr, nullptr},\n";
  s << "};\nextern const Int ScriptFuncTableElms = " << t.funcs.size() << ";\n";

  s << "\nextern const ScriptGlobal ScriptGlobalTable[] = {\n";
  // A thread's own object has no address fixed for the table: a function
  // gives the calling thread's.
  for (const Entry& e : t.globals)
    if (e.perThread)
      s << "    {" << Literal(e.key) << ", nullptr, []() -> Ptr { return const_cast<Ptr>(static_cast<CPtr>(&" << e.target
        << ")); }},\n";
    else s << "    {" << Literal(e.key) << ", const_cast<Ptr>(static_cast<CPtr>(&" << e.target << "))},\n";
  if (t.globals.empty()) s << "    {nullptr, nullptr},\n";
  s << "};\nextern const Int ScriptGlobalTableElms = " << t.globals.size() << ";\n";
  s << "} // namespace MV\n";
  return s.str();
}
} // namespace MVBind
