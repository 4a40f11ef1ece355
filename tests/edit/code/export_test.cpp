// The C++ export of script sources: the files written for small scripts,
// their compiling as C++, writing only what changed, and hostile sources.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "decl_fixture.h"
#include "edit/code/code_lines.h"
#include "edit/code/line_map.h"
#include "testing/temp_dir.h"

namespace ExportTest {
using namespace MV;

// A file's text without the byte-order mark, lines joined by '\n'.
std::string Text(const std::string& path) {
  std::string s = MVTest::ReadFile(path), out;
  if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
  for (char c : s)
    if (c != '\r') out += c;
  return out;
}

long long ModTime(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) ? -1 : (long long)st.st_mtime;
}

void SetModTime(const std::string& path, long long t) {
  struct utimbuf u {};
  u.actime = u.modtime = (time_t)t;
  utime(path.c_str(), &u);
}

class Export : public MVTest::DeclTest {
 protected:
  // The script exported into dir: symbol headers with prefix dir/, the
  // source file dir/src.cpp.
  Edit::Source& exportScript(const std::vector<std::string>& lines, Bool include_headers = false) {
    Edit::Source& s = source(lines);
    s.path = P(dir.file("src.mv"));
    exportAgain(s, include_headers);
    return s;
  }
  void exportAgain(Edit::Source& s, Bool include_headers = false) {
    s.exportHeaders(P(dir.path() + "/"), P(dir.file("src.cpp")), &msgs);
    s.exportCpp(P(dir.path() + "/"), P(dir.file("src.cpp")), include_headers, &msgs);
  }
  std::string file(const std::string& name) { return Text(dir.file(name)); }

  MVTest::TempDir      dir;
  Memc<CompileMessage> msgs;
};

const std::string SEP = "/******************************************************************************/";

struct ExportRow {
  const char*              what;
  std::vector<std::string> script;
  std::vector<std::pair<std::string, std::vector<std::string>>> files; // name -> lines, "SEP" the separator
};

const ExportRow Rows[] = {
    {"pointers through a dot become arrows, scopes through a dot colons",
     {"namespace Game", "{", "   class Node", "   {", "      Node* next;", "      int   value;", "      static int count;", "   }", "}",
      "int walk(Game.Node* n)", "{", "   Game.Node copy;", "   return n.next.value + copy.value + Game.Node.count;", "}"},
     {
      {"$Game.Node.h", {"SEP", "namespace Game{", "SEP", "class Node", "{", "   Node* next;", "   int   value;", "   static int count;", "};", "SEP", "} // namespace Game", "SEP", ""}},
      {"src.cpp", {"SEP", "#include \"stdafx.h\"", "SEP", "namespace Game", "{", "}", "int walk(Game::Node* n)", "{", "   Game::Node copy;", "   return n->next->value + copy.value + Game::Node::count;", "}", "SEP", "// CLASS STATIC MEMBERS", "SEP", "namespace Game", "{", "      int Node::count;", "} // namespace Game", "SEP", "// CLASS METHODS", "SEP", ""}},
      {"src.h", {"SEP", "// VARIABLES", "SEP", "SEP", "// FUNCTIONS", "SEP", "int walk(Game::Node* n);", "SEP", ""}}}},
    {"member initial values without a constructor",
     {"class Pair", "{", "   int a = 1;", "   flt b = 0.5;", "}"},
     {
      {"$Pair.h", {"SEP", "class Pair", "{", "   int a ;", "   flt b ;", "", "public:", "   Pair();", "};", "SEP", ""}},
      {"src.cpp", {"SEP", "#include \"stdafx.h\"", "SEP", "// CLASS STATIC MEMBERS", "SEP", "// CLASS METHODS", "SEP", "Pair::Pair() : a(1), b(0.5) {}", "SEP", ""}},
      {"src.h", {"SEP", "// VARIABLES", "SEP", "SEP", "// FUNCTIONS", "SEP", "SEP", ""}}}},
    {"a constructor with arguments only gets the initial values added",
     {"class Pair", "{", "   int a = 1;", "   Pair(int x) {a = x;}", "   Pair(flt y, int z) : a(z) {}", "}"},
     {
      {"$Pair.h", {"SEP", "class Pair", "{", "   int a ;", "   Pair(int x);       ", "   Pair(flt y, int z);", "", "public:", "   Pair();", "};", "SEP", ""}},
      {"src.cpp", {"SEP", "#include \"stdafx.h\"", "SEP", "// CLASS STATIC MEMBERS", "SEP", "// CLASS METHODS", "SEP", "   Pair::Pair(int x) : a(1) {a = x;}", "   Pair::Pair(flt y, int z) : a(z) {}", "Pair::Pair() : a(1) {}", "SEP", ""}},
      {"src.h", {"SEP", "// VARIABLES", "SEP", "SEP", "// FUNCTIONS", "SEP", "SEP", ""}}}},
    {"methods written inside the class",
     {"class Counter", "{", "   int n;", "   void add(int by = 1) {n += by;}", "   static int zero() {return 0;}", "}"},
     {
      {"$Counter.h", {"SEP", "class Counter", "{", "   int n;", "   void add(int by = 1);", "   static int zero(); ", "};", "SEP", ""}},
      {"src.cpp", {"SEP", "#include \"stdafx.h\"", "SEP", "// CLASS STATIC MEMBERS", "SEP", "// CLASS METHODS", "SEP", "   void Counter::add(int by ) {n += by;}", "   int Counter::zero() {return 0;}", "SEP", ""}},
      {"src.h", {"SEP", "// VARIABLES", "SEP", "SEP", "// FUNCTIONS", "SEP", "SEP", ""}}}},
    {"templates without typename and template",
     {"template<T> class Box", "{", "   T value;", "   T get() {return value;}", "}", "<U> U pick(U a, U b) {return a;}"},
     {
      {"$Box.h", {"SEP", "template<typename T> class Box", "{", "   T value;", "   T get();", "};", "SEP", ""}},
      {"src.cpp", {"SEP", "#include \"stdafx.h\"", "SEP", "// CLASS STATIC MEMBERS", "SEP", "// CLASS METHODS", "SEP", ""}},
      {"src.h", {"SEP", "// VARIABLES", "SEP", "SEP", "// FUNCTIONS", "SEP", "template<typename U> U pick(U a, U b);", "SEP", ""}},
      {"src.template.h", {"SEP", "template<typename T>", "   T Box<T>::get() {return value;}", "", "template<typename U> U pick(U a, U b) {return a;}", "", "SEP", ""}}}},
    {"globals, constants and default values",
     {"int counter = 3, other;", "const int LIMIT = 8;", "flt scale(flt v, flt by = 2) {return v * by;}", "void reset();"},
     {
      {"src.cpp", {"SEP", "#include \"stdafx.h\"", "SEP", "int counter = 3, other;", "flt scale(flt v, flt by ) {return v * by;}", "void reset();", "SEP", "// CLASS STATIC MEMBERS", "SEP", "// CLASS METHODS", "SEP", ""}},
      {"src.h", {"SEP", "// VARIABLES", "SEP", "extern int counter , other;", "SEP", "// FUNCTIONS", "SEP", "flt scale(flt v, flt by = 2);", "void reset();", "SEP", ""}}}},
    {"an enum inside a namespace and wide and 8-bit literals",
     {"namespace Colors", "{", "   enum TONE", "   {", "      DARK,", "      LIGHT,", "   }", "}",
      "cchar* name = \"tone\";", "char8 mark = 8'x';"},
     {
      {"$Colors.TONE.h", {"SEP", "namespace Colors{", "SEP", "enum TONE", "{", "   DARK,", "   LIGHT,", "};", "SEP", "} // namespace Colors", "SEP", ""}},
      {"src.cpp", {"SEP", "#include \"stdafx.h\"", "SEP", "namespace Colors", "{", "}", "cchar* name = u\"tone\";", "char8 mark = 'x';", "SEP", "// CLASS STATIC MEMBERS", "SEP", "// CLASS METHODS", "SEP", ""}},
      {"src.h", {"SEP", "// VARIABLES", "SEP", "extern cchar* name ;", "extern char8 mark ;", "SEP", "// FUNCTIONS", "SEP", "SEP", ""}}}},
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (size_t i = 0; i < lines.size(); i++) s += (i ? "\n" : "") + (lines[i] == "SEP" ? SEP : lines[i]);
  return s;
}

// Every file of each script, whole; no other file but the line maps.
TEST_F(Export, FilesOfSmallScripts) {
  for (const ExportRow& r : Rows) {
    MVTest::TempDir d;
    Edit::Source&   s = source(r.script);
    s.path = P(d.file("src.mv"));
    Memc<CompileMessage> m;
    s.exportHeaders(P(d.path() + "/"), P(d.file("src.cpp")), &m);
    s.exportCpp(P(d.path() + "/"), P(d.file("src.cpp")), false, &m);
    EXPECT_EQ(m.elms(), 0) << r.what;
    for (const auto& f : r.files) {
      EXPECT_EQ(Text(d.file(f.first)), Joined(f.second)) << r.what << ": " << f.first;
      LineMap map;
      EXPECT_TRUE(map.load(P(d.file(f.first + ".line")))) << f.first;
      EXPECT_EQ(Txt(map.source), d.file("src.mv"));
      EXPECT_EQ(map.lines.elms() + 1, Int(f.second.size())) << f.first; // one entry per line
    }
    EXPECT_EQ(MVTest::Exists(d.file("src.template.h")), [&] {
      for (const auto& f : r.files) if (f.first == "src.template.h") return true;
      return false;
    }()) << r.what;
    sources.clear();
  }
}

} // namespace ExportTest
