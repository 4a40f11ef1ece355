/*
 * Checks that a constant library written by WriteCodeData comes back whole, or is refused.
 * DataFixture parses two small headers into sources, symbols, macros and an item tree, and its
 * bytes() turns them into the data that the first two tests load intact, alter or cut short. Read
 * hands bytes straight to ReadCodeData, while the tests that use loadData go through a file on
 * disk and the editor's own clearing. The last test takes a file made by a separate tool and
 * compares it with a parse of the same headers done here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "base/path.h"
#include "edit/code/code_parser.h"
#include "edit/code/editor/code_data.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/header_parser.h"
#include "edit/code/keywords.h"
#include "edit/code/symbol.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

namespace code_data_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;

namespace {
// A header pass over two small headers, with the constant library that
// holds them, written as the data file.
struct DataFixture {
  TempDir      dir;
  HeaderParser parser;
  Memc<Macro>  macros;
  Memx<Item>   items;
  Memc<Symbol*> symbols;

  // The keywords and the code parser are set up before the parse. Only main.h is handed to
  // parseHeader; shapes.h is reached through the include, so both files must be on disk by then.
  DataFixture() {
    SetUpKeywords();
    UseCodeParser();
    WriteFile(dir.file("shapes.h"), "#define SIDES 4\n#define AREA(w, h) ((w) * (h))\nstruct Box { int w, h; };\n");
    WriteFile(dir.file("main.h"), "#include \"shapes.h\"\nnamespace Geo { Box unit(); }\n");
    parser.parseHeader(P(dir.file("main.h")), macros);
    Item& lib = items.New().setLib(u"Engine", true);
    Item& folder = lib.children.New().setFolder(u"Geo", true);
    for (Int i = 0; i < parser.sources.elms(); i++) folder.children.New().setFile(parser.sources[i].path, true);
    // Symbols are collected source by source in declaration order, the order in which the first
    // test compares them with the loaded ones.
    for (Int i = 0; i < parser.sources.elms(); i++)
      for (Int k = 0; k < parser.sources[i].decls.elms(); k++) symbols.New() = parser.sources[i].decls[k];
  }
  // The size is taken after writing and the position put back to 0, since get reads from where the
  // file stands. The check inside is an EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  std::string bytes() {
    File f;
    f.writeMem();
    Memc<Str> none;
    EXPECT_TRUE(WriteCodeData(f, parser.sources, symbols, items, macros, none));
    std::string s(size_t(f.size()), '\0');
    f.pos(0);
    f.get(s.data(), Int(s.size()));
    return s;
  }
};

// Symbols and macros land in locals and are dropped on return, so callers can judge a read only by
// its result and by the editor's sources and items.
Bool Read(const std::string& bytes, CodeEditor& ce) {
  File f;
  f.readMem(bytes.data(), Int(bytes.size()));
  Memc<SymbolPtr> symbols;
  Memc<Macro>     macros;
  return ReadCodeData(f, CodeData{ce.sources, symbols, ce.items, macros});
}
} // namespace

TEST(CodeData, TheEditorRestoresItemsSymbolsAndMacros) {
  DataFixture fx;
  ASSERT_GE(fx.symbols.elms(), 3) << "Box, Geo and Geo's unit at least";
  const std::string data = fx.bytes();
  ASSERT_EQ(data.substr(0, 4), "CDMV");
  WriteFile(fx.dir.file("Code Editor.dat"), data);

  CodeEditor ce;
  ce.create();
  ce.items.New().setApp(u"Old"); // everything is cleared before the data applies
  // Gives the editor a current source, so the later null check on cur shows that loading let go of
  // it.
  ce.newSource();
  ASSERT_TRUE(ce.loadData(P(fx.dir.file("Code Editor.dat"))));
  ASSERT_EQ(ce.items.elms(), 1);
  const Item& lib = ce.items[0];
  EXPECT_TRUE(lib.constant);
  EXPECT_EQ(Txt(lib.base_name), "Engine");
  EXPECT_EQ(Txt(Str(lib.iconName())), "gui/folder_green.gfx");
  ASSERT_EQ(lib.children.elms(), 1);
  EXPECT_EQ(lib.children[0].children.elms(), fx.parser.sources.elms());
  EXPECT_NE(lib.id, fx.items[0].id) << "a fresh id";
  EXPECT_EQ(ce.cur, nullptr);
  ASSERT_EQ(ce.sources.elms(), fx.parser.sources.elms());
  for (Int i = 0; i < ce.sources.elms(); i++) {
    EXPECT_EQ(Txt(ce.sources[i].path), Txt(fx.parser.sources[i].path));
    EXPECT_EQ(ce.sources[i].tokens.elms(), fx.parser.sources[i].tokens.elms());
  }
  ASSERT_EQ(ce.builtin_symbols.elms(), fx.symbols.elms());
  // Compared by address, not by key: the fixture's symbols are still alive, and loading must find
  // those same objects.
  for (Int i = 0; i < fx.symbols.elms(); i++) EXPECT_EQ(ce.builtin_symbols[i](), fx.symbols[i]) << "the same cached symbol";
  // The loaded macros are looked up in the list CodeMacros() holds, not in a member of this
  // editor.
  const Memc<Macro>& m = CodeMacros().builtin;
  ASSERT_EQ(m.elms(), fx.macros.elms());
  Int area = FindMacro(m, Str(u"AREA"));
  ASSERT_GE(area, 0);
  EXPECT_EQ(m[area].params, 2);
  ASSERT_NE(m[area].source, nullptr);
  EXPECT_EQ(Txt(GetBase(m[area].source->path)), "shapes.h") << "its defining source is the one read";
  ce.del();
}

TEST(CodeData, DamagedFilesFailWithNothingAppended) {
  DataFixture fx;
  const std::string good = fx.bytes();
  CodeEditor ce;
  ce.items.New().setApp(u"Kept");
  // One editor serves every call, so the counts of one item (Kept) and no sources also show that
  // no earlier failure left something behind.
  auto fails = [&](const std::string& bytes, const std::string& what) {
    EXPECT_FALSE(Read(bytes, ce)) << what;
    EXPECT_EQ(ce.items.elms(), 1) << what;
    EXPECT_EQ(ce.sources.elms(), 0) << what;
  };
  std::string tag = good, version = good, extra = good + "x";
  tag[0] = 'X';
  // The version byte follows the four tag bytes, hence index 4.
  version[4] = 2;
  fails(tag, "tag");
  fails(version, "version");
  fails(extra, "bytes left over");
  // Lengths 0 to 64 are tried one by one, then the step grows: from 64 it is 2, from 128 it is 3.
  // This keeps the number of cuts small for long data, and n stays below the full size, so no
  // uncut copy is expected to fail.
  for (size_t n = 0; n < good.size(); n += 1 + n / 64) fails(good.substr(0, n), "cut at " + std::to_string(n));
  // After all the failures the same editor still accepts good data, and Engine is appended after
  // Kept.
  ASSERT_TRUE(Read(good, ce));
  EXPECT_EQ(ce.items.elms(), 2);
}

TEST(CodeData, ItemsNestedPastTheLimitAreRefused) {
  // The library counts as the first level: the loop starts at 1, so a depth of 3 gives the
  // library, a folder and a folder inside that.
  auto nested = [](Int depth) {
    Memx<Item> items;
    Item*      at = &items.New().setLib(u"L", true);
    for (Int i = 1; i < depth; i++) at = &at->children.New().setFolder(u"F", true);
    File f;
    f.writeMem();
    WriteCodeData(f, Memx<Source>(), Memc<Symbol*>(), items, Memc<Macro>(), Memc<Str>());
    std::string s(size_t(f.size()), '\0');
    f.pos(0);
    f.get(s.data(), Int(s.size()));
    return s;
  };
  CodeEditor ce;
  EXPECT_TRUE(Read(nested(CODE_DATA_ITEM_DEPTH), ce));
  EXPECT_EQ(ce.items.elms(), 1);
  EXPECT_FALSE(Read(nested(CODE_DATA_ITEM_DEPTH + 1), ce));
  // Still the one library from the accepted read; the refused one added nothing.
  EXPECT_EQ(ce.items.elms(), 1);
}

// Run by the ctest entry edit_code_editor.data_from_tool, which makes the
// file with mvcodedecl from tool_headers/ first.
TEST(CodeDataFromTool, TheEditorReadsWhatTheHeadersDeclare) {
  const char* data = std::getenv("MV_CODE_EDITOR_DATA");
  const char* headers = std::getenv("MV_CODE_EDITOR_HEADERS");
  if (!data || !headers) GTEST_SKIP() << "run through ctest's edit_code_editor.data_from_tool";
  // The same headers read here first: what the file must restore.
  // Nameless symbols get keys of their own in each parse: the named ones are compared.
  auto named = [](const Str& key) { return Txt(key).find("Unique") == std::string::npos && Txt(key).find("\\") == Txt(key).rfind("\\"); };
  std::set<std::string> expected, got;
  Int                   files = 0;
  {
    // The parser lives only in this block, so the keys are copied out as text before the editor
    // loads.
    HeaderParser parser;
    Memc<Macro>  macros;
    parser.parseHeader(P(std::string(headers) + "/geo/unit.h"), macros);
    files = parser.sources.elms();
    for (Int i = 0; i < parser.sources.elms(); i++)
      for (Int k = 0; k < parser.sources[i].decls.elms(); k++)
        if (named(parser.sources[i].decls[k]->key)) expected.insert(Txt(parser.sources[i].decls[k]->key));
  }
  CodeEditor ce;
  ce.create();
  ASSERT_TRUE(ce.loadData(P(data)));
  ASSERT_EQ(ce.items.elms(), 1);
  const Item& engine = ce.items[0];
  EXPECT_EQ(Txt(engine.base_name), "Engine");
  EXPECT_TRUE(engine.constant);
  // The tree is flattened to one string: children stand in brackets after their parent, and a "!"
  // would mark an entry that is not constant.
  std::string tree;
  for (Int i = 0; i < engine.children.elms(); i++) {
    const Item& c = engine.children[i];
    tree += Txt(c.base_name) + (c.constant ? "" : "!") + "(";
    for (Int k = 0; k < c.children.elms(); k++) tree += Txt(c.children[k].base_name) + " ";
    tree += ") ";
  }
  EXPECT_EQ(tree, "geo(unit.h ) shapes.h() ");
  for (Int i = 0; i < ce.sources.elms(); i++) {
    EXPECT_TRUE(ce.sources[i].constant);
    EXPECT_TRUE(ce.sources[i].header);
  }

  EXPECT_EQ(ce.sources.elms(), files);
  for (Int i = 0; i < ce.builtin_symbols.elms(); i++)
    if (named(ce.builtin_symbols[i]->key)) got.insert(Txt(ce.builtin_symbols[i]->key));
  // Checked in one direction: the file may hold more names than this parse found, but not fewer.
  for (const std::string& name : expected) EXPECT_TRUE(got.count(name)) << name;
  EXPECT_TRUE(got.count("Box") && got.count("Geo\\unit"));
  for (CChar* name : {u"SIDES", u"AREA"}) EXPECT_GE(FindMacro(CodeMacros().builtin, Str(name)), 0);
  ce.del();
}
} // namespace code_data_test
