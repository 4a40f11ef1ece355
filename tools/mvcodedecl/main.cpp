// mvcodedecl: the code editor's declaration data made from the engine's own
// headers. Reads every header under a source folder in C++ mode through the
// header pass and the declaration passes, and writes
//   - the declaration data: the code editor's data file ("Code Editor.dat"):
//     the source records of every header (with their symbol records), the
//     symbols they declare, one constant library "Engine" holding the
//     header tree, and the macro records;
//   - the layout table: a C++ program that compares, for every complete
//     non-template class it declared, the language model's size, alignment
//     and public data member offsets with the compiler's;
//   - with --signatures, the signature texts under which scripts call the
//     declared functions (and destructors), one a line, sorted: what a
//     binding's text must be for a script to reach it.
// A plain `long` in a header is an error (exit 1): the model reads C++ long
// as the 32-bit int, while the compiler makes it 8 bytes. Outputs are
// written whole or not at all. Usage: see USAGE below.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/str_library.h"
#include "edit/code/class_layout.h"
#include "edit/code/class_members.h"
#include "edit/code/editor/code_data.h"
#include "edit/code/code_parser.h"
#include "edit/code/header_parser.h"
#include "edit/code/keywords.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_names.h"
#include "file/file.h"
#include "platform/utf.h"
#include "script/signature.h"
// Last: <fcntl.h> defines names (LOCK_READ) that the engine's headers use.
#include "../common/tool_file.h"

using namespace MV;
namespace fs = std::filesystem;

namespace {
const char USAGE[] =
    "usage: mvcodedecl <src folder> <data file> <layout table .cpp>\n"
    "                  [--exclude <folder under src>]... [--skip <skip list>]\n"
    "                  [--signatures <text file>]\n"
    "       mvcodedecl --help\n"
    "\n"
    "Reads every header under <src folder> as the code editor does and writes\n"
    "its declaration data (<data file>) and the layout table (<layout table .cpp>,\n"
    "a program comparing the language model's class layouts with the compiler's).\n"
    "  --exclude  leaves out the headers of a folder under <src folder>\n"
    "  --skip     a list of classes the table leaves out, one a line: the C++ name,\n"
    "             then why (\"#\" starts a comment)\n"
    "  --signatures  writes the signature text of every declared function and\n"
    "             destructor, one a line (UTF-8, sorted)\n"
    "For the engine's own headers, from the repository's folder:\n"
    "  mvcodedecl src build/code_decl.dat build/layout_table.cpp \\\n"
    "             --exclude platform --skip tests/edit/code/layout_skip.txt\n"
    "  c++ -std=c++20 -w -Isrc -I/usr/include/bullet build/layout_table.cpp -o build/layout_table\n"
    "(src/platform holds the stand-ins of foreign interfaces, which keep their own\n"
    "types, plain long included; the skip list names the classes the model cannot\n"
    "lay out). The table program prints each mismatch and exits 1 on any.\n"
    "Exit codes: 0 done; 1 a plain long in a header, or a file that cannot be read\n"
    "or written; 2 wrong usage.\n";

int UsageError(const std::string& what) {
  std::fprintf(stderr, "mvcodedecl: %s\n%s", what.c_str(), USAGE);
  return 2;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "mvcodedecl: %s\n", what.c_str());
  return 1;
}

Str         ToStr(const std::string& s) { return Str(Platform::ToUtf16(s).c_str()); }
std::string Utf8Of(const Str& s) { return s() ? Platform::ToUtf8(std::u16string_view(s(), size_t(s.length()))) : std::string(); }

// C++ words the language model has no use for: read as nothing.
const char* const IgnoredWords[] = {"constexpr", "consteval", "constinit", "noexcept", "override", "final",
                                    "MV_NODISCARD"};

// Character types the model names otherwise: the 16-bit char16_t is its
// char (through the wchar_t alias), char8_t and char32_t their sized forms.
const char* const CharWords[][2] = {{"char16_t", "wchar_t"}, {"char8_t", "uint8_t"}, {"char32_t", "uint32_t"}};

void AddMacro(Memc<Edit::Macro>& table, const char* name, const char* body = null) {
  Str n = ToStr(name);
  if (Edit::FindMacro(table, n) >= 0) return;
  Edit::Macro& m = table.NewAt(Edit::MacroInsertIndex(table, n)).set(n);
  if (body) {
    Edit::Macro::Elm& e = m.body.New();
    e.kind = TOKEN_KEYWORD;
    e.text.set(ToStr(body));
  }
}

// A plain long (not long long, not long double) anywhere in a source.
Bool ReportLong(const Edit::Source& src) {
  Bool found = false;
  for (Int i = 0; i < src.tokens.elms(); i++) {
    const Token& t = *src.tokens[i];
    if (t.type != TOKEN_KEYWORD || !(t.text == "long")) continue;
    const Token* prev = i ? src.tokens[i - 1] : null;
    const Token* next = i + 1 < src.tokens.elms() ? src.tokens[i + 1] : null;
    if ((prev && prev->text == "long") || (next && (next->text == "long" || next->text == "double"))) continue;
    std::fprintf(stderr, "%s:%d: error: plain long (use Int, Long or their unsigned forms)\n",
                 Utf8Of(Replace(src.path, u'\\', u'/')).c_str(),
                 t.lineIndex() + 1);
    found = true;
  }
  return found;
}

std::string CppName(const Symbol& s) {
  std::string n;
  for (const Symbol* p = &s; p; p = p->parent()) n = Utf8Of(p->name) + (n.empty() ? "" : "::" + n);
  return n;
}

// A class the table can name and measure: complete, no template, no
// nameless or unique one, reachable from outside.
Bool Listable(const Symbol& s) {
  if (s.type != SYMBOL_CLASS || !s.declCount || (s.flags & (SYMF_NAMELESS | SYMF_HIDDEN)) || s.templateParams.elms() ||
      s.insideTemplateClass())
    return false;
  // A template whose parameters the model could not read.
  if (s.source && s.source->tokenText(s.typeStart) == u"template") return false;
  for (const Symbol* p = &s; p; p = p->parent()) {
    if (p->type != SYMBOL_CLASS && p->type != SYMBOL_NAMESPACE) return false;
    if (p->flags & (SYMF_PRIVATE | SYMF_PROTECTED | SYMF_NAMELESS | SYMF_HIDDEN)) return false;
  }
  return true;
}

// Public non-static data members of cls with the model's offsets (those of
// nameless members through them).
void DataMembers(const Symbol& cls, Int base, std::vector<std::pair<const Symbol*, Int>>& out) {
  for (Int i = 0; i < cls.members.elms(); i++) {
    const Symbol* m = cls.members[i];
    if (!m) continue;
    if (m->type == SYMBOL_CLASS && (m->flags & SYMF_NAMELESS)) {
      if (!(m->flags & (SYMF_PRIVATE | SYMF_PROTECTED))) DataMembers(*m, base + cls.memberOffset(m), out);
      continue;
    }
    if (!m->isVar() || m->isStatic() || (m->flags & (SYMF_PRIVATE | SYMF_PROTECTED)) || m->value.isRef()) continue;
    // A bit-field has no offset.
    if (m->source && m->source->tokenText(m->nameStart + 1) == u":" && m->nameEnd > m->nameStart) continue;
    out.emplace_back(m, base + cls.memberOffset(m));
  }
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> operands, excluded;
  std::string              signatures_path;
  std::set<std::string>    skipped;
  std::string              error;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(USAGE, stdout);
      return 0;
    }
    if (a == "--exclude" || a == "--skip" || a == "--signatures") {
      if (i + 1 == argc) return UsageError(a + " needs a value");
      std::string value = argv[++i];
      if (a == "--signatures") {
        signatures_path = value;
        continue;
      }
      if (a == "--exclude") {
        excluded.push_back(value);
        continue;
      }
      std::string text;
      if (!ToolFile::ReadWhole(value, text, error)) return Fail(error);
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string        name;
        if (words >> name && name[0] != '#') skipped.insert(name);
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError("unknown option '" + a + "'");
    } else {
      operands.push_back(a);
    }
  }
  if (operands.size() != 3)
    return UsageError(operands.size() < 3 ? "a source folder, a data file and a layout table are needed"
                                          : "unexpected '" + operands[3] + "'");
  std::string     data_path = operands[1], table_path = operands[2];
  struct stat st;
  if (stat(operands[0].c_str(), &st) != 0) return Fail("can't read '" + operands[0] + "': " + ToolFile::Reason(errno));
  if (!S_ISDIR(st.st_mode)) return Fail("'" + operands[0] + "' is not a folder");
  std::error_code ec;
  fs::path        root = fs::absolute(operands[0], ec);
  for (const std::string& out : {data_path, table_path})
    if (!ToolFile::CheckWritable(out, error)) return Fail(error);

  // Every header, in name order, included by one master header.
  std::vector<std::string> headers;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".h") continue;
    std::string rel = fs::relative(it->path(), root, ec).generic_string();
    Bool        skip = false;
    for (const std::string& x : excluded) skip |= rel.rfind(x + "/", 0) == 0;
    if (!skip) headers.push_back(rel);
  }
  if (ec) return Fail("can't read '" + operands[0] + "': " + ec.message());
  std::sort(headers.begin(), headers.end());
  std::string master = data_path + ".headers.h", includes;
  for (const std::string& h : headers) includes += "#include \"" + (root / h).generic_string() + "\"\n";
  if (!ToolFile::WriteWhole(master, includes, error)) return Fail(error);

  // Overload and unique keys take random ids: from a fixed seed, the same
  // headers give the same keys, and the data file and signature list are the
  // same bytes from build to build. The editor draws its own later keys from
  // its own seed, each checked against the keys already declared.
  SeedSymbolRandom(0x6D76636Fu, 0x64656465u, 0x636C0001u);
  SetUpKeywords();
  Edit::UseCodeParser();
  Memc<Edit::Macro> macros;
  for (const char* w : IgnoredWords) AddMacro(macros, w);
  for (const auto& w : CharWords) AddMacro(macros, w[0], w[1]);
  Edit::HeaderParser parser;
  parser.parseHeader(ToStr(fs::absolute(master, ec).generic_string()), macros);
  fs::remove(master, ec);

  Bool bad_long = false;
  for (Int i = 0; i < parser.sources.elms(); i++) bad_long |= ReportLong(parser.sources[i]);
  if (bad_long) return 1;

  // The declaration data: the code editor's data file. Its one constant
  // library holds the header tree as folders and files; the headers' own
  // declarations are the built-in symbols.
  // The master header is the tool's own: it stays out of the data.
  const Str master_path = ToStr(fs::absolute(master, ec).generic_string());
  for (Int i = parser.sources.elms() - 1; i >= 0; i--)
    if (EqualPath(parser.sources[i].path, master_path)) parser.sources.removeValid(i, true);
  Memx<Edit::Item> items;
  Edit::Item&      engine = items.New().setLib(u"Engine", true);
  for (Int i = 0; i < parser.sources.elms(); i++) {
    Edit::Source& src = parser.sources[i];
    src.constant = true;
    std::string rel = fs::relative(fs::path(Utf8Of(Replace(src.path, u'\\', u'/'))), root, ec).generic_string();
    if (ec || rel.rfind("..", 0) == 0) rel = fs::path(rel).filename().string();
    Edit::Item* at = &engine;
    for (size_t from = 0, slash; (slash = rel.find('/', from)) != std::string::npos; from = slash + 1)
      at = &at->folder(ToStr(rel.substr(from, slash - from)));
    at->children.New().setFile(src.path, true);
  }
  Memc<Symbol*> symbols;
  for (Int i = 0; i < parser.sources.elms(); i++)
    for (Int k = 0; k < parser.sources[i].decls.elms(); k++)
      if (parser.sources[i].decls[k]) symbols.New() = parser.sources[i].decls[k];
  File out;
  out.writeMem();
  if (!Edit::WriteCodeData(out, parser.sources, symbols, items, macros, Memc<Str>()))
    return Fail("a declaration record could not be written");
  {
    std::string bytes(size_t(out.size()), '\0');
    out.pos(0);
    out.get(bytes.data(), Int(bytes.size()));
    if (!ToolFile::WriteWhole(data_path, bytes, error)) return Fail(error);
  }

  // The layout table. The declarations are final here: each class keeps its
  // layout while the scope lives, instead of laying out again for every
  // member offset and every class that holds it.
  BuildClassMemberLists();
  LayoutCacheScope layouts;
  std::ostringstream rows;
  Int                classes = 0;
  Symbols.lock();
  std::vector<const Symbol*> listed;
  for (Int i = 0; i < Symbols.elms(); i++) {
    const Symbol& s = Symbols.lockedData(i);
    if (Listable(s) && s.source) listed.push_back(&s);
  }
  Symbols.unlock();
  std::sort(listed.begin(), listed.end(), [](const Symbol* a, const Symbol* b) { return CppName(*a) < CppName(*b); });
  for (const Symbol* s : listed) {
    std::string n = CppName(*s);
    if (skipped.count(n)) continue;
    classes++;
    rows << "    {\"" << n << "\", \"sizeof\", " << s->size() << ", sizeof(" << n << ")},\n";
    rows << "    {\"" << n << "\", \"alignof\", " << s->alignment() << ", alignof(" << n << ")},\n";
    std::vector<std::pair<const Symbol*, Int>> members;
    DataMembers(*s, 0, members);
    for (const auto& [m, offset] : members)
      rows << "    {\"" << n << "\", \"offsetof " << Utf8Of(m->name) << "\", " << offset << ", offsetof(" << n << ", "
           << Utf8Of(m->name) << ")},\n";
  }
  std::ostringstream t;
  t << "// Made by mvcodedecl: the language model's layout of every listed engine class\n"
       "// against the compiler's. Exit code 1 and one line per mismatch.\n"
       "#include <cstddef>\n#include <cstdio>\n\n";
  for (const std::string& h : headers) t << "#include \"" << h << "\"\n";
  t << "\nnamespace {\nstruct Row {\n  const char* cls;\n  const char* what;\n  long long   model;\n  long long   real;\n};\n"
       "const Row Rows[] = {\n"
    << rows.str()
    << "};\n} // namespace\n\nint main() {\n  int bad = 0;\n  for (const Row& r : Rows)\n"
       "    if (r.model != r.real) {\n      std::printf(\"%s %s: model %lld, compiler %lld\\n\", r.cls, r.what, r.model, r.real);\n"
       "      bad++;\n    }\n  std::printf(\"%d rows, "
    << classes << " classes, %d mismatches\\n\", int(sizeof(Rows) / sizeof(Rows[0])), bad);\n  return bad ? 1 : 0;\n}\n";
  if (!ToolFile::WriteWhole(table_path, t.str(), error)) return Fail(error);

  // The signature texts.
  if (!signatures_path.empty()) {
    std::set<std::string> texts;
    Symbols.lock();
    for (Int i = 0; i < Symbols.elms(); i++) {
      const Symbol& s = Symbols.lockedData(i);
      Str text;
      if (s.type == SYMBOL_FUNC && s.isFunc()) text = FuncSignature(s);
      else if (s.type == SYMBOL_CLASS && s.declCount && s.hasDestructor()) text = DtorSignature(s);
      if (text.is()) texts.insert(Utf8Of(text));
    }
    Symbols.unlock();
    std::string all;
    for (const std::string& x : texts) all += x + "\n";
    if (!ToolFile::WriteWhole(signatures_path, all, error)) return Fail(error);
  }
  return 0;
}
