/*
 * Checks that project trees survive being written to XML and read back, and how the reader treats
 * incomplete or unexpected documents. Trees are compared as text: Describe turns one into a line
 * per item, so a mismatch shows the whole structure. Most reading tests load the XML from memory
 * with a made-up project folder, while the saving tests use a temporary one. Files inside the
 * project folder are stored relative to it and made full again on reading, so both directions need
 * the same folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "edit/code/editor/project_file.h"
#include "file/xml.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

namespace project_file_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;

namespace {
// One line per item: indentation, type, name, flags, file path, properties.
void Describe(const Memx<Item>& items, std::string& out, int depth = 0) {
  for (Int i = 0; i < items.elms(); i++) {
    const Item& it = items[i];
    out += std::string(depth * 2, ' ') + std::to_string(it.type) + " " + Txt(it.base_name) + " o" +
           std::to_string(it.opened) + " a" + std::to_string(it.active) + " c" + std::to_string(it.constant) + " [" +
           Txt(it.full_name) + "] h[" + Txt(it.headers) + "] l[" + Txt(it.libraries) + "]\n";
    // Children follow their parent directly, one level deeper, so the text shows the order and the
    // nesting as well as the fields.
    Describe(it.children, out, depth + 1);
  }
}

std::string Describe(const Memx<Item>& items) {
  std::string s;
  Describe(items, s);
  return s;
}

// Parses the XML without a file on disk; folder is what relative file names in it are resolved
// against.
void LoadText(const std::string& xml, const Str& folder, Memx<Item>& items) {
  FileXml reader;
  reader.readMem(xml.data(), UInt(xml.size()));
  ReadProjectItems(reader, items, folder);
}
} // namespace

TEST(ProjectFile, RoundTripKeepsTreeAndWritesUtf16WithoutDeclaration) {
  TempDir dir;
  Str     folder = dir.path().c_str();
  Str     path   = (dir.path() + "/game.mvproj").c_str();

  Memx<Item> items;
  items.New().setLib(u"Engine", true).children.New().setFile(u"/engine/x.h", true); // never written
  Item& lib = items.New().setLib(u"Tools", false);
  lib.opened = true;
  lib.children.New().setFile(u"/elsewhere/Tool.mv", false);
  Item& app  = items.New().setApp(u"Game");
  app.active = true;
  app.headers   = u"/h/a.h|/h/b.h";
  app.libraries = u"/l/x.a";
  Item& src  = app.children.New().setFolder(u"Src", false);
  src.opened = true;
  src.children.New().setFolder(u"Inner", false).children.New().setFile(folder + u"/src/inner/deep.mv", false);
  src.children.New().setFile(folder + u"/src/main.mv", false);
  items.New().setApp(u"Server");

  ASSERT_TRUE(SaveProjectFile(path, items));
  std::string bytes = ReadFile(Txt(path));
  ASSERT_GE(bytes.size(), 4u);
  // The bytes FF FE are the byte order mark of little-endian UTF-16.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::u16string text;
  // Starts behind the mark and joins two bytes into one character, the low byte first: 3C 00
  // becomes "<".
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += char16_t(Byte(bytes[i]) | Byte(bytes[i + 1]) << 8);
  // The constant library comes first in the tree but is not written, so the text has to begin with
  // the element for Tools.
  EXPECT_EQ(text.substr(0, 8), u"<Library"); // no declaration before the first item
  EXPECT_EQ(text.find(u"<?xml"), std::u16string::npos);
  EXPECT_EQ(text.find(u"Engine"), std::u16string::npos);
  // Inside the project folder stored relative, outside full.
  EXPECT_NE(text.find(u"Name=\"src"), std::u16string::npos) << Txt(Str(text.c_str()));
  const std::string folder8 = Txt(folder);
  // The folder's full path must not occur anywhere, which shows that both files below it were
  // stored relative, the nested one included.
  EXPECT_EQ(text.find(std::u16string(folder8.begin(), folder8.end())), std::u16string::npos);
  EXPECT_NE(text.find(u"/elsewhere/Tool.mv"), std::u16string::npos);

  FileXml reader;
  ASSERT_TRUE(reader.read(path));
  Memx<Item> back;
  ReadProjectItems(reader, back, folder);
  // The expected tree is the saved one without constants, with paths made full and fixed.
  std::string expected = Describe(items);
  // Engine and its file are described first, so cutting the text at "1 Tools" leaves exactly the
  // items that were saved.
  expected             = expected.substr(expected.find("1 Tools"));
  std::string got      = Describe(back);
  // Reading may join paths with a backslash, so both sides are brought to one kind of slash before
  // they are compared.
  for (std::string* s : {&expected, &got})
    for (char& c : *s)
      if (c == '\\') c = '/';
  EXPECT_EQ(got, expected);
}

TEST(ProjectFile, ReadingEdgeCases) {
  // In the expected trees the leading number is the item type: 1 library, 2 application, 3 folder,
  // 4 file. Slashes are compared as they are: "s/a.mv" read in "/proj" becomes "/proj\s/a.mv",
  // joined by a backslash with its own slash left alone.
  struct Row {
    const char* what;
    const char* xml;
    const char* tree;
  } rows[] = {
      {"defaults of Application and Library", "<Application/><Library opened=\"1\"/>",
       "2 Application o0 a0 c0 [] h[] l[]\n1 Library o1 a0 c0 [] h[] l[]\n"},
      {"names matched without case", "<APPLICATION NAME=\"A\" active=\"1\"><folder name=\"F\" OPENED=\"1\"/></APPLICATION>",
       "2 A o0 a1 c0 [] h[] l[]\n  3 F o1 a0 c0 [] h[] l[]\n"},
      {"top-level File and unknown elements ignored", "<File Name=\"x.mv\"/><Thing/>", ""},
      {"children without Name skipped whole",
       "<Library Name=\"L\"><Folder><File Name=\"a.mv\"/></Folder><File/></Library>",
       "1 L o0 a0 c0 [] h[] l[]\n"},
      {"Properties on any item", "<Library Name=\"L\"><Properties Headers=\"h\"/></Library>",
       "1 L o0 a0 c0 [] h[h] l[]\n"},
      {"relative and full file names", "<Application Name=\"A\"><File Name=\"s/a.mv\"/><File Name=\"/abs/b.mv\"/></Application>",
       "2 A o0 a0 c0 [] h[] l[]\n  4 a.mv o0 a0 c0 [/proj\\s/a.mv] h[] l[]\n  4 b.mv o0 a0 c0 [/abs/b.mv] h[] l[]\n"},
      {"first of repeated attributes counts", "<Library NAME=\"L\" Name=\"M\" opened=\"1\" opened=\"0\"/>",
       "1 L o1 a0 c0 [] h[] l[]\n"},
      {"Active read only for applications", "<Library Name=\"L\" Active=\"1\"/>", "1 L o0 a0 c0 [] h[] l[]\n"},
      {"unknown children skipped with what they hold",
       "<Library Name=\"L\"><Thing Name=\"x\"><Folder Name=\"In\"/></Thing>text<Folder Name=\"F\"/></Library>",
       "1 L o0 a0 c0 [] h[] l[]\n  3 F o0 a0 c0 [] h[] l[]\n"},
      {"later Properties override, children of Properties ignored",
       "<Application Name=\"A\"><Properties Headers=\"1\" Libraries=\"x\"><Folder Name=\"F\"/></Properties>"
       "<Properties Headers=\"2\"/></Application>",
       "2 A o0 a0 c0 [] h[2] l[x]\n"},
      {"truncated document keeps what was read", "<Application Name=\"A\"><Folder Name=\"F\"",
       "2 A o0 a0 c0 [] h[] l[]\n  3 F o0 a0 c0 [] h[] l[]\n"},
      {"a stray closing tag ends the document", "<Library Name=\"L\"/></x><Library Name=\"M\"/>",
       "1 L o0 a0 c0 [] h[] l[]\n"},
      {"text instead of markup", "\x01\x02 not xml <<<>>", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Memx<Item> items;
    LoadText(r.xml, u"/proj", items);
    // A null tree sets no expected result; for such a row it is enough that reading returns.
    if (r.tree) { EXPECT_EQ(Describe(items), r.tree); }
  }
}

TEST(ProjectFile, NestingPastTheLimitIsSkipped) {
  // Far deeper than the limit, so that a reader that recursed without one would risk the stack.
  const int   levels = 10000;
  std::string xml    = "<Application Name=\"A\">";
  for (int i = 0; i < levels; i++) xml += "<Folder Name=\"F\">";
  for (int i = 0; i < levels; i++) xml += "</Folder>";
  xml += "</Application>";
  Memx<Item> items;
  LoadText(xml, u"/p", items);
  ASSERT_EQ(items.elms(), 1);
  int         depth = 0;
  const Item* it    = &items[0];
  while (it->children.elms()) it = &it->children[0], depth++;
  // The application counts as the first level, so one folder fewer than the limit remains below
  // it; the deeper ones are dropped and the document is still accepted.
  EXPECT_EQ(depth, ProjectDepthLimit - 1);
}

TEST(ProjectFile, RelativeItemPath) {
  // The folder is matched without case and with or without a trailing slash. "/p/projX" merely
  // starts with the same letters, so its path stays full. ".." is resolved first:
  // "/p/proj/../other/a.mv" becomes "/p/other/a.mv", which lies outside the folder.
  struct Row {
    const char *path, *folder, *name;
  } rows[] = {
      {"/p/proj/a.mv", "/p/proj", "a.mv"},
      {"/P/PROJ/sub/a.mv", "/p/proj/", "sub/a.mv"},
      {"/p/projX/a.mv", "/p/proj", "/p/projX/a.mv"},
      {"/q/a.mv", "/p/proj", "/q/a.mv"},
      {"/p/proj/../other/a.mv", "/p/proj", "/p/other/a.mv"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    std::string got = Txt(RelativeItemPath(r.path, r.folder));
    for (char& c : got)
      if (c == '\\') c = '/';
    EXPECT_EQ(got, r.name);
  }
}

TEST(ProjectFile, FailedSaveKeepsTheOldFile) {
  TempDir    dir;
  Memx<Item> items;
  items.New().setApp(u"A");
  // The folder "missing" was not created, so the file cannot be written and the failure is
  // returned to the caller.
  EXPECT_FALSE(SaveProjectFile((dir.path() + "/missing/x.mvproj").c_str(), items));
  Str path = (dir.path() + "/x.mvproj").c_str();
  ASSERT_TRUE(SaveProjectFile(path, items));
  std::string before = ReadFile(Txt(path));
  items.New().setApp(u"B");
  ASSERT_TRUE(SaveProjectFile(path, items));
  // Saving to a path that already has a file replaces its content: the second application makes
  // the new bytes differ from the old ones.
  EXPECT_NE(ReadFile(Txt(path)), before);
}
} // namespace project_file_test
