// The export of a Visual Studio build after gathering: the declaration
// check, the build paths and unique names, the generated C++ files, the
// installation check, then the resources and the project.
//
// Index:
//   unique names
//   generated headers   "$$forward.h", "$$constants.h", "$$headers.h", "stdafx.*"
//   resources           "icon.ico", "resource.h", "resource.rc"
//   projects            version 9 and version 10 from the templates
//   exportBuild
#include <utility>

#include "base/date_time.h"
#include "math/scalar.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/code/check_declarations.h"
#include "edit/code/code_lines.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/line.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_names.h"
#include "edit/code/token.h"
#include "file/file.h"
#include "file/file_replace.h"
#include "file/fs.h"
#include "file/fs_copy.h"
#include "file/xml_data.h"
#include "gui/gui.h"

namespace MV::Edit {
namespace {
using AppFile = CodeEditor::AppFile;

// Kinds 0 and 1 take part in the unique naming and enter the project tree, 0 as a source to
// compile and 1 as a library. Kinds 2 and 3 go to WriteResources instead.
Bool BuiltRecord(const AppFile& f) { return f.kind == 0 || f.kind == 1; }

// --- unique names --------------------------------------------------------------------------------
// Of records whose last component is equal (case ignored), walking from
// the last, the earlier ones get "$" + a running number.
void MakeUniqueBuildNames(Memc<AppFile>& files) {
  // Names start again from project_path on each export, so a suffix from an earlier run is not
  // kept and extended.
  for (Int i = 0; i < files.elms(); i++) files[i].build_name = GetExtNot(files[i].project_path);
  // One number runs through the whole list and is not reset per name. With "a", "a", "a", "b", "b"
  // the last "b" stays and the first becomes "b$0"; then the last "a" stays, the middle one
  // becomes "a$1" and the first "a$2".
  Int number = 0;
  for (Int i = files.elms() - 1; i >= 0; i--) {
    if (!BuiltRecord(files[i])) continue;
    // Read afresh at each step, so a record renamed earlier in the walk is compared under its new
    // name. Folders play no part: "x\a" and "y\a" count as equal.
    const Str last = GetBase(files[i].build_name);
    for (Int e = i - 1; e >= 0; e--)
      if (BuiltRecord(files[e]) && Equal(GetBase(files[e].build_name), last)) files[e].build_name += Str(u"$") + number++;
  }
}

// --- generated headers ---------------------------------------------------------------------------
Str Slashes(const Str& s) { return Replace(s, u'\\', u'/'); }

// Characters [from, from + n) of s, clamped to it.
Str Part(const Str& s, Int from, Int n) {
  // A negative from shortens the piece rather than shifting it: Part("abc", -1, 2) gives "a". An n
  // past the end is harmless, which FixEngineLibrary uses to ask for the rest of a string.
  Str out;
  for (Int i = Max(from, 0); i < from + n && i < s.length(); i++) out += s[i];
  return out;
}

// The unsigned cast turns a negative index into a huge one, so a single comparison checks both
// ends.
template <typename T> Bool Valid(Int i, const T& list) { return UInt(i) < UInt(list.elms()); }

// Lines assembled in memory and written only when the file differs.
struct TextLines {
  // Opened as a memory text with the given encoding. The call operator returns the object itself,
  // so lines can be chained as t(a)(b), and the caller hands text to SaveTextIfChanged at the end.
  FileText text;
  explicit TextLines(ENCODING e) { text.writeMem(e); }
  TextLines& operator()(const Str& line) {
    text.putLine(line);
    return *this;
  }
};

// Null for a symbol without a source; the callers below test for it before they touch tokens or
// lines.
Source* SourceOf(const Symbol& s) { return s.source ? s.source->editSource() : null; }

// Symbols of the cache in its order for which keep holds.
template <typename F> Memc<Symbol*> CachedSymbols(F&& keep) {
  // keep runs while the cache is locked, but the pointers collected are used after the unlock.
  // They rely on the symbols staying in the cache until the export has finished with them.
  Memc<Symbol*> out;
  Symbols.lock();
  for (Int i = 0; i < Symbols.elms(); i++) {
    Symbol& s = Symbols.lockedData(i);
    if (keep(s)) out.New() = &s;
  }
  Symbols.unlock();
  return out;
}

Bool IsGlobalProject(const Symbol& s) { return IsProjectSymbol(s) && s.isGlobal(); }

// The token of a symbol's source at index i, or null.
Token* TokenAt(const Symbol& s, Int i) {
  // An index out of range gives null as well, so callers can pass a symbol's stored token index
  // unchecked.
  Source* src = SourceOf(s);
  return src && Valid(i, src->tokens) ? src->tokens[i] : null;
}

// The first declarator of its statement: no "," between the statement's
// type and the symbol's name.
Bool FirstDeclarator(const Symbol& s) {
  // StatementLines copies a whole statement, so a statement that declares several names must be
  // written for one of them alone. In "const int A = 1, B = 2;" the walk for A meets no comma,
  // while the walk for B meets the one after 1 and returns false.
  Source* src = SourceOf(s);
  if (!src) return false;
  for (Int i = s.typeStart; i < s.declToken && Valid(i, src->tokens); i++)
    if (src->tokens[i]->text == u",") return false;
  return true;
}

// The source lines of the symbol's whole statement: from the line of its
// type to the line of the ";" that ends it.
void StatementLines(const Symbol& s, Memc<CodeLine>& out) {
  Source* src = SourceOf(s);
  // The earlier of the two indexes is taken, so a symbol whose type does not stand before its name
  // starts at the name itself.
  Token*  first = TokenAt(s, s.typeStart < s.declToken ? s.typeStart : s.declToken);
  if (!src || !first || !first->line) return;
  Int last = first->line->index;
  // Tokens without a line are passed over when the last line is worked out. If no ";" follows, the
  // copy runs to the line of the last token that has one.
  for (Int i = s.declToken; Valid(i, src->tokens); i++) {
    Token* t = src->tokens[i];
    if (t->line) last = t->line->index;
    if (t->text == u";") break;
  }
  for (Int y = first->line->index; y <= last && Valid(y, src->lines); y++) out.New().append(src->lines[y], TOKEN_NONE);
}

// A symbol without a parent compares with an empty parent name. The name decides only between
// symbols whose parents compare equal.
Int CompareByParentThenName(Symbol* a, Symbol* b) {
  const Str pa = a->parent() ? a->parent()->fullName() : Str(), pb = b->parent() ? b->parent()->fullName() : Str();
  if (Int c = ComparePath(pa, pb, false)) return c;
  return Compare(a->name(), b->name(), true);
}

// Keeps symbols of one parent next to each other for WriteNamespaces, and makes the written order
// depend on names rather than on the order of the cache.
void SortByParentThenName(Memc<Symbol*>& list) {
  list.sort([](Symbol* const& a, Symbol* const& b) { return CompareByParentThenName(a, b); });
}

// A typename parameter becomes "typename T", one with a base type becomes the type and the name,
// and one with neither just its name. T and an int N give "template<typename T, int N> ", with the
// closing space that ClassHead needs before the class text.
Str TemplateList(const Symbol& s) {
  Str t = u"template<";
  for (Int i = 0; i < s.templateParams.elms(); i++) {
    const Symbol* p = s.templateParams[i]();
    if (!p) continue;
    if (i) t += u", ";
    t += p->type == SYMBOL_TYPENAME ? Str(u"typename ") + p->name : p->value.base ? p->value.base->name + u' ' + p->name : p->name;
  }
  return t + u"> ";
}

// The class's declaration from the start of its line up to its name, a
// script template list there ("template<T>" or "<T>") replaced by the C++ one.
Str ClassHead(const Symbol& s) {
  // Works on the text of the line that holds the name and cuts right after it, so a base list is
  // dropped: "class A : B" gives "class A;". "template<T> class Box" loses its list, leaving
  // "class Box", and comes out as "template<typename T> class Box;". A symbol without a usable
  // name token gives an empty string.
  Token* name = TokenAt(s, s.declToken);
  if (!name || !name->line) return Str();
  Source* src = SourceOf(s);
  Int     start = s.declToken;
  while (start > 0 && src->tokens[start - 1]->line == name->line) start--;
  const Line& line = *name->line;
  // Columns of the first token on the line and of the end of the name; they bound the scan and the
  // copy below.
  const Int   from = src->tokens[start]->col, to = name->col + name->text.length();
  Int       i = from;
  if (s.templateParams.elms()) {
    // The script's own list goes: "template" and the balanced "<...>".
    auto skip_spaces = [&] {
      while (i < to && (line[i] == u' ' || line[i] == u'\t')) i++;
    };
    skip_spaces();
    if (Equal(Part(line, i, 8), u"template", true)) i += 8;
    skip_spaces();
    // Depth counting lets a nested list end at its own outer bracket: in "<A<B>>" depth goes 1, 2,
    // 1, 0 and the loop stops there. The limit at the name's end stops the scan if the list does
    // not close.
    if (i < to && line[i] == u'<')
      for (Int depth = 0; i < to;) {
        const Char c = line[i++];
        if (c == u'<') depth++;
        else if (c == u'>' && !--depth) break;
      }
    skip_spaces();
  }
  Str head;
  for (; i < to && i < line.length(); i++) head += line[i];
  if (s.templateParams.elms()) head = TemplateList(s) + head;
  return head + u';';
}

// SYMF_MARKED here means "known to the C++ compiler by this point of the file". Keywords and
// symbols from outside the project start marked, classes are marked as they are declared, and a
// typedef may be written once its base is marked.
Bool WriteForward(const Str& path) {
  Memc<CodeLine> out;
  out.New().append(CodeSeparator(), TOKEN_COMMENT);
  out.New().append(u"// DEFINES", TOKEN_COMMENT);
  out.New().append(CodeSeparator(), TOKEN_COMMENT);
  Symbols.lock();
  for (Int i = 0; i < Symbols.elms(); i++) {
    Symbol& s = Symbols.lockedData(i);
    if (s.type == SYMBOL_KEYWORD || !IsProjectSymbol(s)) s.flags |= SYMF_MARKED;
    else s.flags &= ~SYMF_MARKED;
  }
  Symbols.unlock();
  Memc<Symbol*> classes =
      CachedSymbols([](const Symbol& s) { return s.type == SYMBOL_CLASS && !(s.flags & SYMF_NAMELESS) && IsGlobalProject(s); });
  SortByParentThenName(classes);
  // Collected apart from out so that the section heading can go in first. ns carries the current
  // namespace from one WriteNamespaces call to the next, and the call with null after the loop
  // returns to none.
  Memc<CodeLine> lines;
  Symbol*        ns = null;
  for (Int i = 0; i < classes.elms(); i++) {
    Symbol& c = *classes[i];
    c.flags |= SYMF_MARKED;
    WriteNamespaces(lines, ns, c.parent());
    lines.New().append(ClassHead(c), TOKEN_NONE);
  }
  WriteNamespaces(lines, ns, null);
  out.New().append(CodeSeparator(), TOKEN_COMMENT);
  out.New().append(u"// CLASSES", TOKEN_COMMENT);
  out.New().append(CodeSeparator(), TOKEN_COMMENT);
  // Swapping moves each finished line over without copying its text. The emptied lines are then
  // cleared, as the typedef section fills the same list again.
  for (Int i = 0; i < lines.elms(); i++) std::swap(out.New(), lines[i]);
  lines.clear();

  Memc<Symbol*> typedefs =
      CachedSymbols([](const Symbol& s) { return s.type == SYMBOL_TYPEDEF && IsGlobalProject(s) && s.value.base; });
  ns = null;
  // Each pass takes the typedefs whose base was marked before the pass began. With "typedef int A;
  // typedef A B;" the first pass writes A, the second B, and the third finds nothing and ends the
  // loop. Members of one pass do not depend on each other, so sorting them by name cannot put one
  // ahead of its base. A typedef whose base stays unmarked is not written.
  for (Bool more = true; more;) {
    Memc<Symbol*> ready;
    for (Int i = 0; i < typedefs.elms(); i++)
      if (!(typedefs[i]->flags & SYMF_MARKED) && (typedefs[i]->value.base->flags & SYMF_MARKED)) ready.New() = typedefs[i];
    more = ready.elms() > 0;
    SortByParentThenName(ready);
    for (Int i = 0; i < ready.elms(); i++) {
      Symbol& t = *ready[i];
      // Marked before the declarator test: a later name in a shared statement writes nothing
      // itself, yet typedefs built on it must still become ready.
      t.flags |= SYMF_MARKED;
      if (!FirstDeclarator(t)) continue;
      WriteNamespaces(lines, ns, t.parent());
      StatementLines(t, lines);
    }
  }
  WriteNamespaces(lines, ns, null);
  out.New().append(CodeSeparator(), TOKEN_COMMENT);
  out.New().append(u"// TYPEDEFS", TOKEN_COMMENT);
  out.New().append(CodeSeparator(), TOKEN_COMMENT);
  for (Int i = 0; i < lines.elms(); i++) std::swap(out.New(), lines[i]);
  out.New().append(CodeSeparator(), TOKEN_COMMENT);
  return SaveCodeLines(out, path);
}

Bool WriteConstants(const Str& path) {
  Memc<CodeLine> out;
  out.New().append(CodeSeparator(), TOKEN_COMMENT);
  // Constants stay in cache order, unlike the classes and typedefs, which are sorted by parent and
  // name.
  Memc<Symbol*> consts = CachedSymbols([](const Symbol& s) { return s.isConstIntVar() && IsGlobalProject(s); });
  Symbol*       ns = null;
  for (Int i = 0; i < consts.elms(); i++) {
    if (!FirstDeclarator(*consts[i])) continue;
    WriteNamespaces(out, ns, consts[i]->parent());
    StatementLines(*consts[i], out);
  }
  WriteNamespaces(out, ns, null);
  out.New().append(CodeSeparator(), TOKEN_COMMENT);
  CleanCodeLines(out);
  return SaveCodeLines(out, path);
}

// Written in this order at the top of "$$headers.h", before its includes, so that the script's
// type names in the generated code read as engine types. The last macro also turns the "class X;"
// lines that ClassHead makes into struct declarations.
CChar* const TypeMacros[] = {
    u"#define bool Bool // boolean value (8-bit)",
    u"",
    u"#define char8 Char8 //  8-bit character",
    u"#define char  Char  // 16-bit character",
    u"",
    u"#define sbyte  I8  //  8-bit   signed integer",
    u"#define  byte  U8  //  8-bit unsigned integer",
    u"#define  short I16 // 16-bit   signed integer",
    u"#define ushort U16 // 16-bit unsigned integer",
    u"#define  int   I32 // 32-bit   signed integer",
    u"#define uint   U32 // 32-bit unsigned integer",
    u"#define  long  I64 // 64-bit   signed integer",
    u"#define ulong  U64 // 64-bit unsigned integer",
    u"",
    u"#define flt Flt // 32-bit floating point",
    u"#define dbl Dbl // 64-bit floating point",
    u"",
    u"#define  ptr  Ptr // universal pointer",
    u"#define cptr CPtr // universal pointer to const data",
    u"",
    u"#define cchar8 CChar8 // const Char8",
    u"#define cchar  CChar  // const Char16",
    u"",
    u"#define uintptr UIntPtr // unsigned integer capable of storing full memory address",
    u"",
    u"#define null NULL // null pointer",
    u"",
    u"#define class struct // Malvoret Script \"class\" is a C++ \"struct\"",
};

// The output path relative to the generated-source folder, without
// extension, with forward slashes.
Str IncludeName(const AppFile& f) { return Slashes(GetExtNot(SkipStart(f.output_path, u"Source\\"))); }

// A template function with a body or an exported class inside a template.
Bool HasTemplates(const Source& src) {
  // Decides whether "$$headers.h" includes the source's ".template.h". Function pointers are left
  // out by the funcPtrLevels test, and so are functions without a body and classes flagged
  // SYMF_NOT_CPP.
  for (Int i = 0; i < src.symbols.elms(); i++) {
    const Symbol* s = src.symbols[i]();
    if (!s) continue;
    if (s->type == SYMBOL_FUNC && (s->flags & SYMF_HAS_BODY) && !s->funcPtrLevels && s->isTemplateFunc()) return true;
    if (s->type == SYMBOL_CLASS && (s->templateParams.elms() || s->insideTemplateClass()) && !(s->flags & SYMF_NOT_CPP))
      return true;
  }
  return false;
}

Bool WriteHeaders(const Str& path, const Memc<AppFile>& files, const Memc<Symbol*>& classes, CodeEditor& ce) {
  TextLines t(UTF_8);
  const Str sep = CodeSeparator();
  t(sep);
  for (CChar* m : TypeMacros) t(m);
  // The order of the sections matters, since C++ needs a name declared before its use: forward
  // declarations, enums, constants, full classes, then the headers of the sources. Template bodies
  // come last, when the types they may use have been seen.
  t(sep)(u"#include \"$$forward.h\"")(sep)(u"// ENUMS")(sep);
  Memc<Symbol*> enums = CachedSymbols([](const Symbol& s) { return s.type == SYMBOL_ENUM && IsGlobalProject(s); });
  for (Int i = 0; i < enums.elms(); i++) t(Str(u"#include \"$") + enums[i]->fullName() + u".h\"");
  t(sep)(u"// CONSTANTS")(sep)(u"#include \"$$constants.h\"")(sep)(u"// CLASSES")(sep);
  // The order is the one CheckDeclarations returned and must not be re-sorted here: C++ needs a
  // base class or a member's class complete before the class that uses it.
  for (Int i = 0; i < classes.elms(); i++) t(Str(u"#include \"$") + classes[i]->fullName() + u".h\"");
  t(sep)(u"// CPP")(sep);
  for (Int i = 0; i < files.elms(); i++)
    if (files[i].kind == 0) t(Str(u"#include \"") + IncludeName(files[i]) + u".h\"");
  t(sep)(u"// TEMPLATES")(sep);
  for (Int i = 0; i < files.elms(); i++)
    if (files[i].kind == 0)
      if (Source* s = ce.findSource(files[i].full_path))
        if (HasTemplates(*s)) t(Str(u"#include \"") + IncludeName(files[i]) + u".template.h\"");
  t(sep);
  // An unchanged file is left alone and so keeps its time, which spares the build tool from
  // recompiling what includes it.
  return SaveTextIfChanged(t.text, path, UTF_8);
}

// The folder above the executable's folder: where "Installation" lies.
Str InstallationRoot() {
  // Closing slashes are removed first so that GetPath takes off the folder itself: "C:\App\Bin\"
  // becomes "C:\App\Bin" and then "C:\App".
  Str exe = ExeDir();
  while (exe.is() && IsSlash(exe.last())) exe.removeLast();
  return GetPath(exe);
}

Bool WriteStdafx(const Str& folder, const Memc<Str>& headers, Bool single_header) {
  FileText cpp;
  const Str cpp_path = folder + u"stdafx.cpp";
  Bool      ok = cpp.write(cpp_path, UTF_16);
  if (ok) {
    cpp.putLine(u"#include \"stdafx.h\"");
    ok = cpp.close();
  }
  // This file is rewritten on each export with the same text, so it gets a fixed old time and does
  // not look changed to the build. The time is set after close, because writing would update it
  // again.
  DateTime fixed;
  fixed.year = 2010;
  fixed.month = 1;
  fixed.day = 1;
  if (ok) ok = FSetTimeUTC(cpp_path, fixed);
  if (!ok) {
    Gui.msgBox(u"Error", Str(u"Error writing to file \"") + cpp_path + u"\"");
    return false;
  }
  TextLines h(UTF_8);
  // Backslashes are turned round over the whole line, so a header given as "a\b.h" is written as
  // "#include <a/b.h>".
  for (Int i = 0; i < headers.elms(); i++) h(Slashes(Str(u"#include <") + headers[i] + u'>'));
  h(Slashes(Str(u"#include \"") + InstallationRoot() + u"\\Installation\\MalvoretEngine\\MalvoretEngine.h\""));
  // Must stay after the includes above: the macros of "$$headers.h" redefine words such as int,
  // char and class for whatever follows, and would change the system and engine headers too. With
  // single_header it is left out here, and exportCpp is given the same flag.
  if (!single_header) h(u"#include \"Source/$$headers.h\"");
  return SaveTextIfChanged(h.text, folder + u"stdafx.h", UTF_8);
}

// --- resources -----------------------------------------------------------------------------------
// The installation's templates, "Code/Template/" in the executable's folder.
Str TemplatePath(CChar* name) {
  Str dir = ExeDir();
  if (dir.is() && !IsSlash(dir.last())) dir += u'/';
  return dir + u"Code/Template/" + name;
}

// Returns false so that a caller can report and fail in one statement.
Bool ErrorAccessing(const Str& path) {
  Gui.msgBox(u"Error", Str(u"Error accessing\n\"") + path + u'"');
  return false;
}

// folder must end with a slash, as the name is joined to it directly.
Bool CopyTemplate(CChar* name, const Str& folder) {
  const Str src = TemplatePath(name), dest = folder + name;
  if (FCopy(src, dest)) return true;
  Gui.msgBox(u"Error", Str(u"Error copying\n\"") + src + u"\"\nto\n\"" + dest + u'"');
  return false;
}

Bool WriteResources(const Str& folder, const Memc<AppFile>& files) {
  if (!CopyTemplate(u"icon.ico", folder) || !CopyTemplate(u"resource.h", folder)) return false;
  const Str tmpl = TemplatePath(u"resource.rc");
  FileText  in;
  if (!in.read(tmpl)) return ErrorAccessing(tmpl);
  // The template's lines come first and the project's own entries are added after them.
  TextLines out(UTF_16);
  while (!in.end()) out(in.fullLine());
  // Resource numbers follow the order of the records: two kind 2 files get 130 and 131, and the
  // icon then takes 132. With none of them the icon is 130.
  Int number = 130;
  Str icon;
  for (Int i = 0; i < files.elms(); i++) {
    if (files[i].kind == 2) out(Str() + number++ + u"   PAK   \"" + files[i].full_path + u'"');
    // The first kind 3 record supplies the icon and later ones are ignored. Without one, the entry
    // names the "icon.ico" copied from the templates above.
    if (files[i].kind == 3 && !icon.is()) icon = files[i].full_path;
  }
  out(Str() + number + u"   ICON   \"" + (icon.is() ? icon : Str(u"icon.ico")) + u'"');
  const Str path = folder + u"resource.rc";
  if (!SaveTextIfChanged(out.text, path, UTF_16)) return ErrorAccessing(path);
  return true;
}

// --- projects ------------------------------------------------------------------------------------
// The source and library records as a tree of their output paths' folders.
struct FileTree {
  // The root and the leaves leave both empty; a folder's path is what TreeToFilters writes as the
  // filter name.
  Str            name, path; // a folder's component and its path ("a\\b")
  // Points into the caller's list of records, which must not change while the tree is in use.
  const AppFile* file = null; // a leaf
  Memc<FileTree> children;

  void insert(const AppFile& f) {
    Memc<Str> parts;
    Str       part;
    for (Int i = 0; i <= f.output_path.length(); i++) {
      Char c = i < f.output_path.length() ? f.output_path[i] : Char(0);
      if (!c || IsSlash(c)) {
        if (part.is()) parts.New() = part;
        part.clear();
      } else {
        part += c;
      }
    }
    FileTree* node = this;
    // The last part is the file's own name and makes no folder. An existing folder is reused,
    // ignoring case, and leaves are skipped in the search.
    for (Int i = 0; i + 1 < parts.elms(); i++) {
      FileTree* next = null;
      for (Int c = 0; c < node->children.elms() && !next; c++)
        if (!node->children[c].file && Equal(node->children[c].name, parts[i])) next = &node->children[c];
      if (!next) {
        Str path = node->path.is() ? node->path + u'\\' + parts[i] : parts[i];
        // Growing the list may move its elements, so next is taken from the new element
        // afterwards. node itself lies in its parent's list, which does not grow here, and stays
        // valid.
        next = &node->children.New();
        next->name = parts[i];
        next->path = path;
      }
      node = next;
    }
    node->children.New().file = &f;
  }
};

void TreeToVcproj(const FileTree& tree, XmlNode& parent) {
  for (Int i = 0; i < tree.children.elms(); i++) {
    const FileTree& c = tree.children[i];
    if (c.file) {
      parent.nodes.New().set(u"File").params.New().set(
          u"RelativePath", c.file->kind == 0 ? Str(u".\\") + c.file->output_path : c.file->full_path);
    } else {
      XmlNode& f = parent.nodes.New().set(u"Filter");
      f.params.New().set(u"Name", c.name);
      TreeToVcproj(c, f);
    }
  }
}

void TreeToFilters(const FileTree& tree, XmlNode& group) {
  for (Int i = 0; i < tree.children.elms(); i++) {
    const FileTree& c = tree.children[i];
    if (c.file) {
      XmlNode& e = group.nodes.New().set(c.file->kind == 0 ? u"ClCompile" : u"Library");
      // Must be the same text as the Include that WriteProject10 puts in the project, since Visual
      // Studio matches the two files' entries by it.
      e.params.New().set(u"Include", c.file->output_path);
      e.nodes.New().set(u"Filter").data.New() = tree.path;
    } else {
      group.nodes.New().set(u"Filter").params.New().set(u"Include", c.path);
      TreeToFilters(c, group);
    }
  }
}

// The engine library named in a dependency list made a full path into the
// installation; `after` follows the quoted path.
Str FixEngineLibrary(const Str& deps, CChar* after) {
  // The library moves to the front of the list, quoted because the path may hold spaces. With the
  // closing text of version 9, "a.lib MalvoretEngine.lib b.lib" becomes the quoted full path, a
  // space and "a.lib b.lib". A list without the name, or without ".lib" after it, is returned
  // unchanged.
  const Str key = u"MalvoretEngine";
  Int       at = -1;
  for (Int i = 0; i + key.length() <= deps.length() && at < 0; i++)
    if (Equal(Part(deps, i, key.length()), key)) at = i;
  if (at < 0) return deps;
  Int end = -1;
  for (Int i = at; i + 4 <= deps.length() && end < 0; i++)
    if (Equal(Part(deps, i, 4), u".lib")) end = i + 4;
  if (end < 0) return deps;
  const Str name = Part(deps, at, end - at);
  // The name goes with the one character after it (its separator).
  const Str rest = Part(deps, 0, at) + Part(deps, end + 1, deps.length());
  return Str(u"\"") + InstallationRoot() + u"\\Installation\\" + name + after + rest;
}

// The document saved through a temporary file, so a failed save keeps the old one.
Bool SaveXml(const XmlData& xml, const Str& path) {
  // The XML is first built in memory, so a failure there ends the save before the target is
  // touched.
  FileText text;
  text.writeMem(UTF_16);
  if (!xml.save(text, false)) return false;
  return WriteReplace(path, [&](File& f) {
    const I64 size = text.file.size();
    Memc<Byte> data;
    data.setNum(Int(size));
    // Saving left the position at the end, so it goes back to the start before the bytes are read.
    // An empty text skips both the read and the write and counts as success.
    text.file.pos(0);
    return (!size || text.file.get(data.data(), Int(size))) && (!size || f.put(data.data(), Int(size)));
  });
}

Bool WriteProject9(const Str& folder, const Str& name, const Memc<AppFile>& files, const Memc<Str>& libraries, Bool dll,
                   Str& project) {
  const Str tmpl = TemplatePath(u"project.vcproj");
  XmlData   xml;
  if (!xml.load(tmpl)) return ErrorAccessing(tmpl);
  // Nodes and parameters absent from the template are passed over without an error, and the
  // document is saved with whatever could be filled in.
  if (XmlNode* root = xml.findNode(u"VisualStudioProject")) {
    root->params.New().set(u"Name", name);
    root->params.New().set(u"RootNamespace", name);
    FileTree tree;
    for (Int i = 0; i < files.elms(); i++)
      if (BuiltRecord(files[i])) tree.insert(files[i]);
    if (XmlNode* f = root->findNode(u"Files")) TreeToVcproj(tree, *f);
    if (XmlNode* configs = root->findNode(u"Configurations"))
      for (Int c = 0; XmlNode* config = configs->findNode(u"Configuration", c); c++) {
        if (dll)
          if (XmlParam* p = config->findParam(u"ConfigurationType")) p->value = u"2";
        for (Int t = 0; XmlNode* tool = config->findNode(u"Tool", t); t++) {
          XmlParam* tool_name = tool->findParam(u"Name");
          if (!tool_name || !Equal(tool_name->value, u"VCLinkerTool")) continue;
          if (dll)
            if (XmlParam* p = tool->findParam(u"OutputFile")) p->value = u"$(ProjectName).dll";
          if (XmlParam* p = tool->findParam(u"AdditionalDependencies")) {
            // The engine's entry is rewritten before the project's libraries are added, so the
            // search sees just the template's list. Version 9 separates entries with spaces, hence
            // the space after the closing quote.
            p->value = FixEngineLibrary(p->value, u"\" ");
            for (Int l = 0; l < libraries.elms(); l++) {
              if (p->value.is()) p->value += u' ';
              p->value += Str(u"\"") + libraries[l] + u'"';
            }
          }
        }
      }
  }
  project = folder + u"Project.vcproj";
  if (!SaveXml(xml, project)) return ErrorAccessing(project);
  return true;
}

Bool WriteProject10(const Str& folder, const Str& name, const Memc<AppFile>& files, const Memc<Str>& libraries, Bool dll,
                    Str& project) {
  const Str tmpl = TemplatePath(u"project.vcxproj"), tmpl_filters = TemplatePath(u"project.vcxproj.filters");
  XmlData   xml, filters;
  if (!xml.load(tmpl)) return ErrorAccessing(tmpl);
  // Both templates are loaded before anything is written, so a missing one leaves both project
  // files as they were.
  if (!filters.load(tmpl_filters)) return ErrorAccessing(tmpl_filters);
  FileTree tree;
  for (Int i = 0; i < files.elms(); i++)
    if (BuiltRecord(files[i])) tree.insert(files[i]);
  if (XmlNode* root = xml.findNode(u"Project")) {
    for (Int i = 0; XmlNode* g = root->findNode(u"PropertyGroup", i); i++) {
      XmlParam* label = g->findParam(u"Label");
      // Only the first group labelled "Globals" gets the names; the break leaves any later one
      // alone.
      if (!label || !Equal(label->value, u"Globals")) continue;
      g->nodes.New().set(u"RootNamespace").data.New() = name;
      g->nodes.New().set(u"ProjectName").data.New() = name;
      break;
    }
    XmlNode& items = root->nodes.New().set(u"ItemGroup");
    for (Int i = 0; i < files.elms(); i++)
      if (BuiltRecord(files[i]))
        items.nodes.New().set(files[i].kind == 0 ? u"ClCompile" : u"Library").params.New().set(u"Include", files[i].output_path);
    for (Int i = 0; XmlNode* d = root->findNode(u"ItemDefinitionGroup", i); i++) {
      XmlNode* link = d->findNode(u"Link");
      if (!link) continue;
      if (XmlNode* deps = link->findNode(u"AdditionalDependencies"); deps && deps->data.elms()) {
        Str text;
        // The node holds its text as separate pieces, so they are joined with spaces into one
        // string for the library search and put back below as a single piece.
        for (Int w = 0; w < deps->data.elms(); w++) text += (w ? Str(u" ") : Str()) + deps->data[w];
        text = FixEngineLibrary(text, u"\";");
        for (Int l = 0; l < libraries.elms(); l++) {
          // Entries are separated by ";" in version 10. The test avoids a doubled one when the
          // list already ends with it, as it does after FixEngineLibrary if the engine's library
          // stood alone.
          if (text.last() != u';') text += u';';
          text += Str(u" \"") + libraries[l] + u'"';
        }
        deps->data.clear();
        deps->data.New() = text;
      }
      if (dll)
        if (XmlNode* out = link->findNode(u"OutputFile")) {
          out->data.clear();
          out->data.New() = u"$(ProjectName).dll";
        }
    }
    if (dll)
      for (Int i = 0; XmlNode* g = root->findNode(u"PropertyGroup", i); i++)
        if (XmlNode* type = g->findNode(u"ConfigurationType")) {
          type->data.clear();
          type->data.New() = u"DynamicLibrary";
        }
  }
  if (XmlNode* root = filters.findNode(u"Project")) TreeToFilters(tree, root->nodes.New().set(u"ItemGroup"));
  project = folder + u"Project.vcxproj";
  const Str filters_path = project + u".filters";
  // The filters are saved only if the project was, and one message names both paths whichever save
  // failed.
  if (!SaveXml(xml, project) || !SaveXml(filters, filters_path)) return ErrorAccessing(project + u'\n' + filters_path);
  return true;
}
} // namespace

// --- exportBuild ---------------------------------------------------------------------------------
Bool CodeEditor::exportBuild(Memc<CompileMessage>& msgs) {
  // Filled by CheckDeclarations and used much later, for the class includes of "$$headers.h".
  Memc<Symbol*> classes;
  if (!CheckDeclarations(msgs, classes)) return false;
  vs.folder = buildFolder(activeApp(), vs.name);
  vs.source_folder = vs.folder + u"Source\\";
  FCreateDir(vs.source_folder);
  MakeUniqueBuildNames(app_files);
  Int sources_count = 0;
  for (Int i = 0; i < app_files.elms(); i++) {
    AppFile& f = app_files[i];
    f.output_path = f.kind == 0 ? Str(u"Source\\") + f.build_name + u".cpp" : f.full_path;
    f.build_path = vs.folder + f.output_path;
    if (f.kind == 0) sources_count++;
  }
  NumberNamelessSymbols(IsProjectSymbol);
  // The check leaves its marks; the export takes a marked symbol as done.
  Symbols.lock();
  for (Int i = 0; i < Symbols.elms(); i++) Symbols.lockedData(i).flags &= ~SYMF_MARKED;
  Symbols.unlock();
  // Eight sources or fewer set it and nine clear it. exportCpp and WriteStdafx must get the same
  // value, as together they settle where "$$headers.h" is included.
  const Bool single_header = sources_count < 9;
  for (Int i = 0; i < app_files.elms(); i++) {
    const AppFile& f = app_files[i];
    if (f.kind) continue;
    Source* s = findSource(f.full_path);
    if (!s) continue;
    // A build name may hold folders of its own below "Source", and they must exist before the
    // files are written.
    FCreateDirs(GetPath(f.build_path));
    s->exportHeaders(vs.source_folder, f.build_path, &msgs);
    s->exportCpp(vs.source_folder, f.build_path, single_header, &msgs);
  }
  // Tested after the loop, not inside it, so one export reports the messages of all the sources
  // together. The shared headers and the project are not written if there are any.
  if (msgs.elms()) return false;
  // WriteForward sets the marks anew over the whole cache, so it has to follow the per-source
  // exports, which take a marked symbol as done.
  if (!WriteForward(vs.source_folder + u"$$forward.h") || !WriteConstants(vs.source_folder + u"$$constants.h") ||
      !WriteHeaders(vs.source_folder + u"$$headers.h", app_files, classes, *this) ||
      !WriteStdafx(vs.folder, vs.headers, single_header))
    return false;
  // Comes after the generated C++ files, so those are already on disk when this check ends the
  // export.
  if (!checkVisualStudio()) return false;
  if (!WriteResources(vs.folder, app_files)) return false;
  // Without config_exe the project is built as a dll. A version other than 9 or 10 writes no
  // project and the export returns false.
  if (vs.version == 9) return WriteProject9(vs.folder, vs.name, app_files, vs.libraries, !config_exe, vs.project_file);
  if (vs.version == 10) return WriteProject10(vs.folder, vs.name, app_files, vs.libraries, !config_exe, vs.project_file);
  return false;
}
} // namespace MV::Edit
