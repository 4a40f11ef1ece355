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
std::string ReadAll(const std::string& path) {
  std::string s = MVTest::ReadFile(path), out;
  // rfind with position 0 matches just at the start, so a mark further inside the text stays and
  // shows up as a difference.
  if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
  // Dropping '\r' lets a file with CRLF line ends compare equal to the expected lines, which are
  // joined with '\n'.
  for (char c : s)
    if (c != '\r') out += c;
  return out;
}

// Modification time in whole seconds, or -1 when stat fails. Two writes within the same second
// look alike, so tests that look for a rewrite first move the file to an old time.
long long ModTime(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) ? -1 : (long long)st.st_mtime;
}

// Sets the access and the modification time to t, in seconds since the epoch. The result of utime
// is not looked at; a file that kept its time shows up in the comparison with ModTime.
void SetModTime(const std::string& path, long long t) {
  struct utimbuf u {};
  u.actime = u.modtime = (time_t)t;
  utime(path.c_str(), &u);
}

// The fixture for the export tests. gtest builds a new one for every test, so dir starts out new
// and msgs empty. Tests that export several unrelated scripts make a directory and a message list
// per script instead of using these two.
class Export : public MVTest::DeclTest {
 protected:
  // The script exported into dir: symbol headers with prefix dir/, the
  // source file dir/src.cpp.
  Edit::Source& exportScript(const std::vector<std::string>& lines, Bool include_headers = false) {
    // The path is set before the export because the line maps written next to the files name it as
    // their source. The returned reference is used by tests to look into the tokens after the
    // export.
    Edit::Source& s = source(lines);
    s.path = P(dir.file("src.mv"));
    exportAgain(s, include_headers);
    return s;
  }
  // Exports s into dir as it stands, headers first and then the source file, with both steps
  // reporting to msgs. msgs is not cleared here, so a test can export twice and see whether a
  // message is added a second time.
  void exportAgain(Edit::Source& s, Bool include_headers = false) {
    s.exportHeaders(P(dir.path() + "/"), P(dir.file("src.cpp")), &msgs);
    s.exportCpp(P(dir.path() + "/"), P(dir.file("src.cpp")), include_headers, &msgs);
  }
  std::string file(const std::string& name) { return ReadAll(dir.file(name)); }

  MVTest::TempDir      dir;
  Memc<CompileMessage> msgs;
};

// The line the export puts between the sections of its files. Expected texts write the word SEP
// for it, and Joined puts this string in.
const std::string SEP = "/******************************************************************************/";

// One script and the files it must give. The last line of an expected file is "", which stands for
// the line break at the end of the file: {"SEP", ""} is the separator followed by one '\n'.
struct ExportRow {
  // Printed when a check fails, to tell which row it was.
  const char*              what;
  std::vector<std::string> script;
  std::vector<std::pair<std::string, std::vector<std::string>>> files; // name -> lines, "SEP" the separator
};

// Expected lines are compared character by character, so the blanks left where a body or an
// initial value was cut out are part of them, as in "int a ;". A constant with a value, such as
// LIMIT, appears in neither src.cpp nor src.h. A new row belongs before the last one:
// CompilesAsCpp picks the last row by position and lists the headers of that script by name.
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
    {"a template class with an initial value, a nested type, a typedef'd struct and a friend",
     {"template<T> class Grid", "{", "   class Cell {int v = 0;}", "   T size = 4;", "   Cell first() {Cell c; return c;}", "}",
      "class Outer", "{", "   class Inner {int v = 2;}", "   Inner make() {Inner i; return i;}", "   friend int peek(Outer o) {return 1;}", "}",
      "typedef struct {int a;} Plain;"},
     {
      {"$Grid.h", {"SEP", "template<typename T> class Grid", "{", "   class Cell {int v ; public: Cell();};", "   T size ;", "   Cell first();", "", "public:", "   Grid();", "};", "SEP", ""}},
      {"$Outer.h", {"SEP", "class Outer", "{", "   class Inner {int v ; public:Inner();};", "   Inner make();                   ", "   friend int peek(Outer o);       ", "};", "SEP", ""}},
      {"$nameless-0.h", {"SEP", "typedef struct {int a;} Plain;", "SEP", ""}},
      {"src.cpp", {"SEP", "#include \"stdafx.h\"", "SEP", "// CLASS STATIC MEMBERS", "SEP", "// CLASS METHODS", "SEP", "   Outer::Inner Outer::make() {Inner i; return i;}", "   int peek(Outer o) {return 1;}", "Outer::Inner::Inner() : v(2) {}", "SEP", ""}},
      {"src.h", {"SEP", "// VARIABLES", "SEP", "SEP", "// FUNCTIONS", "SEP", "SEP", ""}},
      {"src.template.h", {"SEP", "template<typename T>", "   typename Grid<T>::Cell Grid<T>::first() {Cell c; return c;}", "", "template<typename T>", "Grid<T>::Grid() : size(4) {}", "template<typename T>", "Grid<T>::Cell::Cell() : v(0) {}", "SEP", ""}}}},
};

// Turns expected lines into the text of a file. Just an element that is exactly "SEP" is replaced,
// not the word inside a longer line.
std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  // The break goes before every line but the first, so a trailing "" ends the text with '\n' and
  // an empty list gives an empty text.
  for (size_t i = 0; i < lines.size(); i++) s += (i ? "\n" : "") + (lines[i] == "SEP" ? SEP : lines[i]);
  return s;
}

// Every file of each script, whole; no other file but the line maps.
TEST_F(Export, FilesOfSmallScripts) {
  for (const ExportRow& r : Rows) {
    // A new directory per row keeps src.template.h of an earlier row from being found by the
    // existence check below.
    MVTest::TempDir d;
    Edit::Source&   s = source(r.script);
    s.path = P(d.file("src.mv"));
    Memc<CompileMessage> m;
    s.exportHeaders(P(d.path() + "/"), P(d.file("src.cpp")), &m);
    s.exportCpp(P(d.path() + "/"), P(d.file("src.cpp")), false, &m);
    // These scripts are well formed, so even a warning counts as a failure.
    EXPECT_EQ(m.elms(), 0) << r.what;
    for (const auto& f : r.files) {
      EXPECT_EQ(ReadAll(d.file(f.first)), Joined(f.second)) << r.what << ": " << f.first;
      LineMap map;
      // Each written file has a line map beside it under the same name plus ".line", so src.h has
      // src.h.line.
      EXPECT_TRUE(map.load(P(d.file(f.first + ".line")))) << f.first;
      EXPECT_EQ(Txt(map.source), d.file("src.mv"));
      // The closing "" of the expected lines is no line of its own, hence the + 1. For
      // $nameless-0.h the row has 4 elements and the map 3 entries.
      EXPECT_EQ(map.lines.elms() + 1, Int(f.second.size())) << f.first; // one entry per line
    }
    // Checked in both directions: src.template.h must exist when the row lists it and must be
    // absent when it does not. The lambda is called on the spot to search the row's names.
    EXPECT_EQ(MVTest::Exists(d.file("src.template.h")), [&] {
      for (const auto& f : r.files) if (f.first == "src.template.h") return true;
      return false;
    }()) << r.what;
    // Drops this row's source before the next one is made, since rows reuse names: Pair is
    // declared by two of them. s is not used past this point.
    sources.clear();
  }
}

// A script using most of what the export converts, compiled as C++ with a
// stand-in for the engine's precompiled header and the shared header.
const std::vector<std::string> GameScript = {
    "namespace Game",
    "{",
    "   enum KIND {KIND_A, KIND_B}",
    "   struct Item",
    "   {",
    "      int   count = 1;",
    "      flt   weight = 0.5;",
    "      KIND  kind = KIND_A;",
    "      Item* next;",
    "      static int made = 0;",
    "",
    "      int total(int extra = 0) {return count + extra;}",
    "      Item* last() {Item* i = this; while(i.next)i = i.next; return i;}",
    "   }",
    "}",
    "template<T> struct Box",
    "{",
    "   T value;",
    "   T get() {return value;}",
    "}",
    "struct Pair",
    "{",
    "   int a = 1, b = 2;",
    "   Pair(int first) {a = first;}",
    "   static Pair make() {Pair p(3); return p;}",
    "}",
    "const int LIMIT = 8;",
    "int counter = 3, other;",
    "cchar* title = \"Box\";",
    "char8 tag = 8'x';",
    "int sum(Game.Item* item, int add = 2)",
    "{",
    "   Game.Item local;",
    "   Box<int> box;",
    "   return item.total(add) + local.count + Game.Item.made + LIMIT + box.get();",
    "}",
};

// Each script with the headers the shared header would include, in order.
TEST_F(Export, CompilesAsCpp) {
  // The order of headers matters, as in any C++ include list: Item holds a KIND by value, so
  // $Game.KIND.h comes before $Game.Item.h, and src.h, whose functions name the classes, follows
  // the class headers.
  struct Case {
    std::vector<std::string> script;
    std::vector<std::string> headers;
  } cases[] = {
      {GameScript, {"$Game.KIND.h", "$Game.Item.h", "$Box.h", "$Pair.h", "src.h", "src.template.h"}},
      {Rows[std::size(Rows) - 1].script, {"$Grid.h", "$Outer.h", "$nameless-0.h", "src.h", "src.template.h"}},
  };
  for (const Case& c : cases) {
    MVTest::TempDir d;
    Edit::Source&   s = source(c.script);
    s.path = P(d.file("src.mv"));
    Memc<CompileMessage> m;
    s.exportHeaders(P(d.path() + "/"), P(d.file("src.cpp")), &m);
    // Here include_headers is true, unlike in the test of whole files, so that src.cpp gets the
    // class declarations through the shared header written below.
    s.exportCpp(P(d.path() + "/"), P(d.file("src.cpp")), true, &m);
    EXPECT_EQ(m.elms(), 0);
    // Supplies the names the scripts use without declaring. cchar has to be const char16_t because
    // the export writes "Box" as u"Box", and LIMIT is defined here because the export leaves the
    // constant out of its files.
    ASSERT_TRUE(MVTest::WriteFile(d.file("stdafx.h"), "#pragma once\ntypedef float flt;\ntypedef const char16_t cchar;\n"
                                                       "typedef char char8;\nconst int LIMIT = 8;\n"));
    // The include guard matters because more than one exported file may pull in the shared header.
    std::string shared = "#pragma once\n";
    for (const std::string& h : c.headers) shared += "#include \"" + h + "\"\n";
    ASSERT_TRUE(MVTest::WriteFile(d.file("$$headers.h"), shared));
    // -fsyntax-only checks the code without writing an object file. The names with a '$' are
    // reached through #include and not through this command, so the shell has no chance to expand
    // them. Both output streams go to gcc.txt.
    std::string cmd = std::string(MV_TEST_CXX) + " -std=c++20 -fsyntax-only -Wno-unused -I " + d.path() + " " +
                      d.file("src.cpp") + " > " + d.file("gcc.txt") + " 2>&1";
    // On failure the compiler's messages and the generated source are printed together, as the
    // directory is temporary.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << MVTest::ReadFile(d.file("gcc.txt")) << ReadAll(d.file("src.cpp"));
    sources.clear();
  }
}

// Exporting an unchanged script writes nothing; a changed one rewrites only
// what changed, and never dates it back to the script's time.
TEST_F(Export, UnchangedFilesAreNotRewritten) {
  Edit::Source& s = exportScript(GameScript);
  const char*   names[] = {"src.cpp", "src.h", "src.template.h", "$Game.Item.h", "$Game.KIND.h", "$Box.h", "$Pair.h"};
  // Far enough in the past that a file written during the test cannot have this time by chance.
  const long long old = 1000000000; // 2001
  std::vector<std::string> bytes;
  for (const char* n : names) {
    ASSERT_TRUE(MVTest::Exists(dir.file(n))) << n;
    // Read raw and not through ReadAll, so a change in the byte-order mark or the line ends would
    // be noticed too.
    bytes.push_back(MVTest::ReadFile(dir.file(n)));
    // Done after the first export and before the second: from here on, a time other than old means
    // the file was written again.
    SetModTime(dir.file(n), old);
  }
  exportAgain(s);
  for (size_t i = 0; i < std::size(names); i++) {
    // The time shows that the file was not written and the bytes below that it was not altered. A
    // file that vanished gives -1 and fails here.
    EXPECT_EQ(ModTime(dir.file(names[i])), old) << names[i];
    EXPECT_EQ(MVTest::ReadFile(dir.file(names[i])), bytes[i]) << names[i];
  }
  // a member that became a pointer changes how the function reads it
  sources.clear();
  std::vector<std::string> changed = GameScript;
  // Index 34 is the return statement of sum, counted from 0 in GameScript; lines added above it
  // there shift the index. local is an object and next a pointer, so just the second dot becomes
  // an arrow: local.next->count.
  changed[34] = "   return item.total(add) + local.next.count + LIMIT;";
  // Goes to the same directory and path as the first export, so the new text meets the files dated
  // old.
  Edit::Source& t = exportScript(changed);
  EXPECT_NE(ModTime(dir.file("src.cpp")), old);
  EXPECT_NE(ReadAll(dir.file("src.cpp")).find("local.next->count"), std::string::npos);
  // The edit is inside a function body, which does not reach the header of Item, so that file
  // keeps its old time although src.cpp was rewritten.
  EXPECT_EQ(ModTime(dir.file("$Game.Item.h")), old);
  (void)t;
}

// A dot whose left side cannot be typed is written as "::" and reported.
TEST_F(Export, UntypedDotIsReported) {
  // mystery is declared nowhere, so neither "." nor "->" can be chosen. The same statement stands
  // twice to show that messages are kept per place and not merged by text.
  Edit::Source& s = exportScript({"void f()", "{", "   mystery.call();", "   mystery.call();", "}"});
  EXPECT_NE(file("src.cpp").find("mystery::call();\n   mystery::call();"), std::string::npos);
  // ASSERT, because the loop below reads both entries.
  ASSERT_EQ(msgs.elms(), 2);
  for (Int i = 0; i < 2; i++) {
    EXPECT_EQ(Txt(msgs[i].text), "Can't determine the type of the expression");
    EXPECT_EQ(msgs[i].type, COMPILE_WARNING);
    // Finds the position of the reported token by comparing pointers; -1 stays if the message
    // points to no token of this source.
    Int at = -1;
    for (Int k = 0; k < s.tokens.elms(); k++)
      if (s.tokens[k] == msgs[i].token) at = k;
    // Counting from 0, the tokens are void f ( ) { mystery and then the dot at 6. Each statement
    // has six tokens, mystery . call ( ) ;, so the second dot is at 12.
    EXPECT_EQ(at, 6 + i * 6) << Txt(s.tokens[6]->text.asStr());
  }
  // exporting again reports each place once
  exportAgain(s);
  // msgs still holds the two messages of the first export, so the count would be 4 if the second
  // one simply added its own.
  EXPECT_EQ(msgs.elms(), 2);
}

// A dot that a macro's expansion brought cannot be converted where the
// macro is invoked: reported there, the invocation left as written.
TEST_F(Export, DotsFromMacrosAreReported) {
  {
    // The inner block ends the life of this source before the script is parsed; what the script
    // sees of it is the macro put into the active list.
    Edit::Source         defines; // a header of the project defining the macro
    Memc<Edit::IfState>  ifs;
    defines.cpp = true;
    defines.lines.New().setText(P("#define GET(o) o.x"));
    defines.parse(0, -1);
    // The lines share ifs, so the state of conditionals would carry from one line to the next.
    for (Int li = 0; li < defines.lines.elms(); li++) defines.preprocessLine(Edit::CodeMacros().active, li, true, ifs);
  }
  // p is a pointer and a is an object, so the same macro text needs "->" in GET(p) while "." is
  // right in GET(a). That is why one message is expected and not two.
  Edit::Source& s = exportScript({"class A {int x;}", "A* p;", "A a;", "int f(){return GET(p) + GET(a);}"});
  EXPECT_NE(file("src.cpp").find("int f(){return GET(p) + GET(a);}"), std::string::npos);
  ASSERT_EQ(msgs.elms(), 1);
  EXPECT_EQ(Txt(msgs[0].text), "Can't convert \".\" to \"->\" inside a macro");
  EXPECT_EQ(msgs[0].type, COMPILE_WARNING);
  // ASSERT, because the next check goes through the token.
  ASSERT_TRUE(msgs[0].token);
  EXPECT_TRUE(msgs[0].token->fromMacro());
  // The message belongs to the script that invokes the macro, not to the source that defined it.
  EXPECT_EQ(msgs[0].source, &s);
}

// A class whose declaration is no longer in the token list gets no header:
// its old one goes to the recycle bin, the others are written.
TEST_F(Export, StaleHeaderIsRecycled) {
  MVTest::TempDir home; // the recycle bin's home for this test
  // getenv gives null for an unset variable, which a std::string must not be built from. The value
  // is copied before setenv, which may invalidate the pointer getenv returned. An empty saved
  // value means the variable is unset again at the end.
  std::string     saved = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  // Set before the export, so the recycled file lands under home and not in the bin of the user
  // running the test.
  setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  ASSERT_TRUE(MVTest::WriteFile(dir.file("$Gone.h"), "class Gone {};\n"));
  Edit::Source& s = source({"class Gone {int a;}", "class Kept {int b;}"});
  s.path = P(dir.file("src.mv"));
  // Token 0 is "class" and token 1 is "Gone". Setting declToken to -1 after the parse imitates a
  // symbol that outlived its declaration, while Kept stays intact.
  s.tokens[1]->symbol->declToken = -1;
  s.exportHeaders(P(dir.path() + "/"), P(dir.file("src.cpp")), &msgs);
  EXPECT_FALSE(MVTest::Exists(dir.file("$Gone.h")));
  EXPECT_TRUE(MVTest::Exists(dir.file("$Kept.h")));
  // Finding the old text in the bin shows that the header was moved there and not just deleted.
  EXPECT_EQ(MVTest::ReadFile(home.file("Trash/files/$Gone.h")), "class Gone {};\n");
  if (saved.empty()) unsetenv("XDG_DATA_HOME");
  else setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

// Broken and hostile scripts: whatever can be written is, nothing crashes.
TEST_F(Export, BrokenScriptsExportWhatTheyCan) {
  // Among them are unclosed classes and blocks, surplus closing braces, a class that comes wholly
  // from a macro, dots with nothing to join, and a script with no lines.
  const std::vector<std::vector<std::string>> scripts = {
      {"class A", "{", "   int x = 1;", "   void f() {x = 2;"},
      {"class A {int x;} }", "}", "void g(){"},
      {"#define GET(o) o.x", "class A {int x;}", "A a;", "int f(){return GET(a);}"},
      {"#define CLS class M {int v = 1;}", "CLS", "void f(){}"},
      {"namespace N {", "enum E {"},
      {"template<T> void t(T a) {", "for(", "if"},
      {"int a = 1, b(2), c = a.b.c.d;", ". . ::", "}}}"},
      {"class S { S(int x = 0) : {} }", "class T : S { T(); int y = 1; }"},
      {},
  };
  for (const auto& lines : scripts) {
    MVTest::TempDir d;
    Edit::Source&   s = source(lines);
    s.path = P(d.file("src.mv"));
    Memc<CompileMessage> m;
    // Messages are collected but not checked, as broken code may well bring some. What counts is
    // that both calls return.
    s.exportHeaders(P(d.path() + "/"), P(d.file("src.cpp")), &m);
    s.exportCpp(P(d.path() + "/"), P(d.file("src.cpp")), true, &m);
    // Both files are expected even for the empty script, so a project can include src.h whatever
    // state its script is in.
    EXPECT_TRUE(MVTest::Exists(d.file("src.cpp"))) << lines.size();
    EXPECT_TRUE(MVTest::Exists(d.file("src.h")));
    sources.clear();
  }
}

// The token scans the export is built on.
TEST_F(Export, TokenScans) {
  Edit::Source& s = source({"int a, *b; class C {void f() {{}} int g;} template<T> class D {} <U> void h(U u);"});
  // Index of the token with this text, counting matches from 0, or -1 if there are too few. nth is
  // a copy that drops by one at each match, so at("}", 2) skips two closing braces and returns the
  // third.
  auto at = [&](const char* text, int nth = 0) {
    for (Int i = 0; i < s.tokens.elms(); i++)
      if (Txt(s.tokens[i]->text.asStr()) == text && !nth--) return i;
    return Int(-1);
  };
  // In "int a , * b ;" the semicolon is token 5. Starting one past the last token, as in the next
  // check, is allowed and finds nothing.
  EXPECT_EQ(s.nextSemicolon(0), at(";"));
  EXPECT_EQ(s.nextSemicolon(s.tokens.elms()), -1);
  // The closing braces in order are the inner block's, that of f and that of C. Starting at
  // "class", the scan has to pass the first two and stop at the third.
  EXPECT_EQ(s.blockEnd(at("class")), at("}", 2));    // over the nested blocks to the class's end
  EXPECT_EQ(s.blockEnd(at("{", 2)), at("}", 0));     // an inner block alone
  EXPECT_EQ(s.blockEnd(at("}", 1)), at("}", 1));     // an unmatched "}" ends at once
  // The statement of g starts at its own "int", the second in the text: the end of the body of f
  // before it closes the previous statement.
  EXPECT_EQ(s.statementStart(at("g")), at("int", 1));
  // One statement declares both a and b, and just a counts as its first declarator. This is the
  // kind of statement the export writes once for several names, as in "extern int counter ,
  // other;".
  EXPECT_TRUE(s.firstDeclarator(s.tokens[at("a")]->symbol()));
  EXPECT_FALSE(s.firstDeclarator(s.tokens[at("b")]->symbol()));
  Int t_open = at("<T"), u_open = at("<T", 1);
  EXPECT_FALSE(s.templateWithoutKeyword(t_open)); // "template" is written
  EXPECT_TRUE(s.templateWithoutKeyword(u_open));  // after "}"
  // T is written bare in template<T>, while C++ wants template<typename T>; this is the check for
  // names that need the word added.
  EXPECT_TRUE(s.needsTypename(s.tokens[t_open + 1]->symbol()));
}
} // namespace ExportTest
