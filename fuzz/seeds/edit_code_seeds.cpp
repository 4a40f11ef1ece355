// Writes the seeds of the code model's fuzz targets with the engine's own
// writers:
//   edit_code_seeds <fuzz folder>
// edit_code_source_file: source files written by Edit::Source::save;
// edit_code_tokenizer: a flags byte and a line's UTF-16 units;
// edit_code_source_record: cached source records written by
// Edit::Source::save(File&, StrLibrary&), with the one-byte symbol records
// and the string library of the target.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/char.h"
#include "base/str_library.h"
#include "edit/code/keywords.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "edit/code/symbol.h"
#include "platform/utf.h"

using namespace MV;
namespace fs = std::filesystem;

namespace {
// The parser that the sources of this program run under. It stops after the token list: no
// declaration is parsed, so a source has just the declarations that main adds by hand, and
// loadSymbol refuses because nothing is read back here.
struct ByteRecords : Edit::SourceParser {
  void preprocess(Edit::Source& src, Int, Int) override { src.listTokens(); }
  void parseDeclarations(Edit::Source&) override {}
  void parseFuncAtCursor(Edit::Source&) override {}
  Bool loadSymbol(Symbol&, File&, const StrLibrary&, Edit::Source&) override { return false; }
  // A symbol's record is its type byte alone. A reader of these seeds must take one byte per
  // symbol too, or it loses its place in what follows.
  Bool saveSymbol(const Symbol& s, File& f, const StrLibrary&) override {
    f.putByte(s.type);
    return true;
  }
};

Str Utf8Str(const std::string& utf8) { return Str(Platform::ToUtf16(utf8).c_str()); }

void Fill(Edit::Source& src, const std::vector<std::string>& lines, bool cpp) {
  src.cpp = cpp;
  for (const std::string& l : lines) src.lines.New().setText(Utf8Str(l));
  src.parse(0, -1);
}

// The size is read before the rewind and get copies from the start, so the whole memory file goes
// out whatever its position was.
void WriteBytes(const fs::path& file, File& f) {
  std::string bytes(size_t(f.size()), '\0');
  f.pos(0);
  f.get(bytes.data(), Int(bytes.size()));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

const std::vector<std::vector<std::string>> Texts = {
    {"class Box", "{", "   flt size=1.5f; // the side", "   void grow(int n) {size*=n;}", "}"},
    {"#include <vector>", "#define TWICE(x) ((x)<<1) \\", "   + 0", "/* open", "   still */ int a = L'x';",
     "auto s = \"esc\\\"aped\", t = 8\"narrow\";", ""},
    {"str s = \"caf\xC3\xA9 \xE2\x82\xAC\"; // \xF0\x9F\x98\x80", "a<<=b; p->*q; a!!=b; x===y; ##"},
};
} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: edit_code_seeds <fuzz folder>\n");
    return 2;
  }
  InitChars();
  SetUpKeywords();
  // Static, so that the pointer given to SetSourceParser stays good while the sources below are
  // parsed and saved.
  static ByteRecords records;
  Edit::SetSourceParser(&records);
  fs::path root = argv[1];

  fs::path files = root / "corpus" / "edit_code_source_file";
  fs::create_directories(files);
  for (size_t i = 0; i < Texts.size(); i++) {
    Edit::Source src;
    Fill(src, Texts[i], i != 0);
    std::string name = (files / ("seed-" + std::to_string(i) + (i ? ".h" : ".mv"))).string();
    if (!src.save(Utf8Str(name))) return 1;
  }

  fs::path lines = root / "corpus" / "edit_code_tokenizer";
  fs::create_directories(lines);
  int n = 0;
  for (const auto& text : Texts)
    for (const std::string& l : text) {
      Str  s = Utf8Str(l);
      File f;
      f.writeMem();
      f.putByte(Byte(n % 8));
      if (s.length()) f.put(s(), s.length() * 2);
      WriteBytes(lines / ("seed-" + std::to_string(n++)), f);
    }

  fs::path records_dir = root / "corpus" / "edit_code_source_record";
  fs::create_directories(records_dir);
  Memc<Str> names;
  names.New() = u"Seed";
  names.New() = u"SeedParent";
  StrLibrary lib(names, true);
  for (size_t i = 0; i < Texts.size(); i++) {
    Edit::Source src;
    Fill(src, Texts[i], i != 0);
    src.path = Utf8Str("C:\\code\\seed" + std::to_string(i) + (i ? ".h" : ".mv"));
    src.active = src.header = i == 1;
    src.decls.New().declare(u"Seed")->type = SYMBOL_CLASS;
    // The marks need three tokens; a shorter source goes without them. They are set after the
    // parse in Fill, which builds the token list.
    if (src.tokens.elms() > 2) {
      src.tokens[0]->symbol.require(u"Seed");
      src.tokens[1]->parent = src.decls[0];
      src.tokens[2]->setTemplateOpen();
    }
    if (i == 1) {
      Edit::Line& l = src.lines[1];
      l.preprocessed = true;
      l.preproc_tokens.New().text.set(u"expanded");
      l.preproc_tokens.last().line = &l;
      src.listTokens();
    }
    File f;
    f.writeMem();
    if (!src.save(f, lib)) return 1;
    WriteBytes(records_dir / ("seed-" + std::to_string(i)), f);
  }
  return 0;
}
