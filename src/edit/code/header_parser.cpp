/*
 * Flattens a header and its includes into one stream of token copies, runs the declaration passes
 * over that stream, and carries the results back to the tokens of each source. The link between a
 * copy and its original is the index in aux, counted within the line at first and within the whole
 * source once every line is final. Macros and the stack of conditionals are shared by all levels
 * of the recursion.
 */
#include "edit/code/header_parser.h"

#include <unordered_map>
#include <vector>

#include "base/path.h"
#include "base/text_compare.h"
#include "edit/code/declarations.h"
#include "edit/code/symbol_find.h"

namespace MV::Edit {
namespace {
Bool IsFullPath(const Str& p) { return p.is() && (p[0] == u'/' || p[0] == u'\\' || (p.length() > 1 && p[1] == u':')); }

Str Folder(const Str& path) {
  for (Int i = path.length() - 1; i >= 0; i--)
    if (path[i] == u'/' || path[i] == u'\\') {
      // Cuts at the last separator and drops it: "a/b.h" gives "a". A bare file name gives an
      // empty folder.
      Str f = path;
      return f.clip(i);
    }
  return Str();
}

// The path of an #include line: <a/b.h> or "a/b.h".
Str IncludePath(const Line& l) {
  const Memc<Token>& t = l.tokens;
  Str                p;
  if (t[1].text == '<') {
    Int k = 2;
    for (; k < t.elms() && !(t[k].text == '>'); k++) p += t[k].text;
    if (k >= t.elms()) return Str(); // "#include <" without ">"
    return p;
  }
  // The quoted form is a single token with its quotes, so one character goes from each end;
  // anything shorter than two cannot hold both.
  p = t[1].text.asStr();
  if (p.length() < 2) return Str();
  p.remove(0);
  p.removeLast();
  return p;
}
} // namespace

Source* HeaderParser::find(const Str& path) const {
  for (Int i = 0; i < sources.elms(); i++)
    if (!ComparePath(sources[i].path(), path(), false)) return &sources[i];
  return null;
}

void HeaderParser::clear() {
  DelSources(sources);
  inclusions = skipped = 0;
}

void HeaderParser::preprocessFile(const Str& file, const Str& folder, Memc<Token>& out, Memc<Macro>& macros,
                                  Memc<IfState>& ifs) {
  Str path;
  if (IsFullPath(file)) path = file;
  else if (folder.is()) path = PathFix(folder + u'\\' + file);
  else return;
  Str key = Replace(path, u'/', u'\\');
  if (inclusions >= MAX_INCLUSIONS || out.elms() >= MAX_TOKENS) {
    skipped++;
    return;
  }
  Source* src = find(key);
  if (!src) {
    src = &sources.New();
    src->cpp = true;
    // A file that fails to load is taken out again and counted nowhere, so a later inclusion of it
    // tries the load once more.
    if (!src->load(path)) {
      sources.removeData(src);
      return;
    }
  }
  inclusions++;
  // The count belongs to the file, not to the depth, so a long chain of different files is not
  // stopped here.
  if (src->nest_count >= MAX_NESTING) {
    src->preproc_count++;
    return;
  }
  src->nest_count++;
  src->header = true;
  Str here = Folder(src->path);
  for (Int li = 0; li < src->lines.elms(); li++) {
    Int first = li;
    src->preprocessLine(macros, li, true, ifs);
    for (Int k = first; k <= li && k < src->lines.elms(); k++) {
      Line&        l = src->lines[k];
      Memc<Token>& list = l.currentTokens();
      for (Int t = 0; t < list.elms(); t++) {
        if (out.elms() >= MAX_TOKENS) {
          // Counts a cut, not its tokens: every line cut short adds one, and so does each file
          // that stops early below.
          skipped++;
          break;
        }
        Token& c = out.New();
        c = list[t];
        c.aux = t; // made an index into the source's list by parseHeader
      }
    }
    Line& l = src->lines[first];
    Bool  active = !ifs.elms() || ifs.last().active;
    if (!l.preproc_in && !l.consumed && l.tokens.elms() >= 2 && active && l.tokens[0].type == TOKEN_PREPROC &&
        l.tokens[0].text == "#include") {
      Str inc = IncludePath(l);
      // Recursing between two lines puts the included tokens ahead of the next line's, and lets
      // the included macros apply to the rest of this file.
      if (inc.is()) preprocessFile(inc, here, out, macros, ifs);
    }
    if (inclusions >= MAX_INCLUSIONS || out.elms() >= MAX_TOKENS) {
      skipped++;
      break;
    }
  }
  src->listTokens();
  src->nest_count--;
  src->preproc_count++;
}

void HeaderParser::parseHeader(const Str& path, Memc<Macro>& macros) {
  Bool was_cpp = CppMode;
  CppMode = true;
  inclusions = skipped = 0;
  Memc<Token>   out;
  Memc<IfState> ifs;
  preprocessFile(path, Str(), out, macros, ifs);

  // Each copy's index within its line becomes its index in its source's
  // token list: the tokens of the lines before it added.
  std::unordered_map<Source*, std::vector<Int>> starts;
  for (Int k = 0; k < out.elms(); k++) {
    Token&  c = out[k];
    Source* src = c.line ? c.line->source : null;
    if (!src) continue;
    std::vector<Int>& s = starts[src];
    if (s.empty()) {
      s.resize(size_t(src->lines.elms()) + 1);
      for (Int l = 0; l < src->lines.elms(); l++) s[size_t(l) + 1] = s[size_t(l)] + src->lines[l].currentTokens().elms();
    }
    c.aux += s[size_t(c.line->index)];
  }
  Memc<Token*> tokens;
  tokens.setNum(out.elms());
  // These pointers lead into out, which must not grow from here on.
  for (Int k = 0; k < out.elms(); k++) tokens[k] = &out[k];

  Memc<SymbolDeclPtr> declared;
  Memc<SymbolFwdPtr>  forward;
  ParseTypeDeclarations(declared, forward, tokens, null);
  ResolveTypedefsAndBases(declared, tokens);
  ParseMemberDeclarations(declared, tokens);

  // Symbols set up by this pass (all their declarations are in it) get
  // their token indexes mapped back; older ones keep theirs.
  Memc<Int> index;
  index.setNum(out.elms());
  for (Int k = 0; k < out.elms(); k++) index[k] = out[k].aux;
  std::unordered_map<Symbol*, std::pair<Int, Int>> counts;
  for (Int i = 0; i < declared.elms(); i++)
    if (declared[i]()) counts[declared[i]()].first++;
  for (Int i = 0; i < forward.elms(); i++)
    if (forward[i]()) counts[forward[i]()].second++;
  Memc<Symbol*> remap;
  for (auto& [s, c] : counts)
    if (s->declCount == c.first && (c.first || s->fwdCount == c.second)) remap.New() = s;
  for (Int i = 0; i < remap.elms(); i++) {
    remap[i]->flags &= ~SYMF_TOKENS_REMAPPED;
    remap[i]->remapTokens(index);
  }
  // The parse results back into each source's own tokens.
  for (Int k = 0; k < out.elms(); k++) {
    Token&  c = out[k];
    Source* src = c.line ? c.line->source : null;
    Token*  t = src ? src->token(c.aux) : null;
    if (!t) continue;
    t->symbol = c.symbol;
    t->parent = c.parent;
    t->decl = c.decl;
    t->mark = c.mark;
    if (c.isTemplateOpen()) t->setTemplateOpen();
    else if (c.isTemplateClose()) t->setTemplateClose();
  }
  // The declarations move to the sources that declare them.
  for (Int i = 0; i < declared.elms(); i++)
    if (Symbol* s = declared[i]) {
      // A symbol without a source goes to the header that was asked for. The local lists still
      // hold their handles here, so a symbol stays declared throughout the move.
      Source* src = static_cast<Source*>(s->source);
      if (!src) src = find(path);
      if (src) src->decls.New().declare(s);
    }
  for (Int i = 0; i < forward.elms(); i++)
    if (Symbol* s = forward[i]) {
      Source* src = static_cast<Source*>(s->source);
      if (!src) src = find(path);
      if (src) src->symbols.New().declare(s);
    }
  CppMode = was_cpp;
}
} // namespace MV::Edit
