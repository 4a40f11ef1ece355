#include "script/compile_and_run.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/str_ops.h"
#include "base/log.h"
#include "base/time.h"
#include "edit/code/check_declarations.h"
#include "edit/code/code_parser.h"
#include "edit/code/keywords.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_find.h"
#include "edit/code/symbol_index.h"
#include "edit/code/type_parser.h"
#include "script/code_program.h"
#include "script/compiler/build_symbols.h"

namespace MV {
namespace {
template <typename T> T HeapValue(const Byte* at) {
  T v;
  std::memcpy(&v, at, sizeof(T));
  return v;
}

// The text of a basic value or a pointer; false for other types.
Bool ValueText(const QualifiedType& type, const Byte* at, Str& out) {
  if (type.isRef()) return false;
  if (type.isPtr()) {
    out = Str() + CPtr(HeapValue<Ptr>(at));
    return true;
  }
  if (!type.isObj() || !type.base) return false;
  if (type.base->type == SYMBOL_CLASS && type.base->cppName() == u"MV.Str") {
    // The engine's own object, laid out as the engine lays it out.
    const Str& text = *reinterpret_cast<const Str*>(at);
    out = Str(u"\"") + text + u"\"";
    return true;
  }
  switch (type.base->varType) {
    case VAR_BOOL: out = at[0] ? u"true" : u"false"; return true;
    case VAR_BYTE: out = Str() + U32(at[0]); return true;
    case VAR_SBYTE: out = Str() + I32(I8(at[0])); return true;
    case VAR_SHORT: out = Str() + I32(HeapValue<I16>(at)); return true;
    case VAR_USHORT: out = Str() + U32(HeapValue<U16>(at)); return true;
    case VAR_INT:
    case VAR_ENUM: out = Str() + HeapValue<I32>(at); return true;
    case VAR_UINT: out = Str() + HeapValue<U32>(at); return true;
    case VAR_LONG: out = Str() + HeapValue<I64>(at); return true;
    case VAR_ULONG: out = Str() + HeapValue<U64>(at); return true;
    case VAR_FLT: out = Str() + HeapValue<Flt>(at); return true;
    case VAR_DBL: out = Str() + HeapValue<Dbl>(at); return true;
    case VAR_CHAR8: out = Str(u"'") + Char8(at[0]) + u"'"; return true;
    case VAR_CHAR: out = Str(u"'") + Char(HeapValue<U16>(at)) + u"'"; return true;
    default: return false;
  }
}

void ReadGlobals(const CodeProgram& program, Memc<ScriptGlobalValue>& out) {
  out.clear();
  // Only a variable the build laid out has a value to read; running the
  // program declares none, so without one the cache is not walked.
  if (!program.heapVariables) return;
  Symbols.lock();
  for (Int i = 0; i < Symbols.elms(); i++) {
    Symbol& s = Symbols.lockedData(i);
    if (!IsHeapVariable(s)) continue;
    QualifiedType t = s.value;
    t.resolve();
    Int size = t.size(true);
    if (s.frameOffset < 0 || size <= 0 || s.frameOffset + size > program.heap.elms()) continue;
    Str text;
    if (!ValueText(t, program.heap.data() + s.frameOffset, text)) continue;
    ScriptGlobalValue& v = out.New();
    v.name = s.cppName();
    v.value = text;
  }
  Symbols.unlock();
}

// The function "Main" names: of its overloads, from the last to the first,
// the first that returns nothing, takes nothing and was compiled.
Symbol* FindMain(const CodeProgram& program) {
  SymbolPtr found = FindSymbol(u"Main", null);
  if (!found) return null;
  auto fits = [&](Symbol* f) {
    QualifiedType result;
    return f && f->isFunc() && !f->resultType(null, result) && !(f->flags & (SYMF_CTOR | SYMF_DTOR)) &&
           !f->params.elms() && UInt(f->frameOffset) < UInt(program.functions.elms());
  };
  if (found->type == SYMBOL_FUNC_LIST) {
    for (Int i = found->funcs.elms() - 1; i >= 0; i--)
      if (fits(found->funcs[i])) return found->funcs[i];
    return null;
  }
  return fits(found) ? found() : null;
}

// The end of the line starting at `from` (the index of its '\n', or
// length) and whether it holds '\r' or a zero character.
Int LineEnd(CChar* chars, Int from, Int length, Bool& odd) {
  Int c = from;
#if defined(__SSE2__)
  // Eight characters at a time: one compare each for the end and the two
  // odd characters, instead of three branches a character.
  const __m128i nl = _mm_set1_epi16(short('\n')), cr = _mm_set1_epi16(short('\r')), zero = _mm_setzero_si128();
  for (; c + 8 <= length; c += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + c));
    UInt    ends = UInt(_mm_movemask_epi8(_mm_cmpeq_epi16(v, nl)));
    UInt    bad = UInt(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, zero))));
    if (ends) {
      UInt first = UInt(__builtin_ctz(ends)); // two mask bits a character
      odd |= (bad & ((1u << first) - 1)) != 0;
      return c + Int(first / 2);
    }
    odd |= bad != 0;
  }
#endif
  for (; c < length && chars[c] != u'\n'; c++) odd |= (chars[c] == u'\r') | !chars[c];
  return c;
}

void AddLines(Memc<Str>& lines, const Str& text) {
  Str line;
  for (Int i = 0; i < text.length(); i++) {
    if (text[i] == u'\n') {
      lines.New() = line;
      line.clear();
    } else {
      line += text[i];
    }
  }
  lines.New() = line;
}
} // namespace

void CompileAndRunProject(const ScriptProject& project, ScriptRunReport& report) {
  // 1.-3. the header
  Bool debug = project.debug;
  report = ScriptRunReport();
  Memc<Str>& out = report.lines;
  out.New() = Str(u"Compiling Project (using Malvoret compiler, ") + (debug ? u"Debug" : u"Release") + u" configuration)";
  out.New() = u"-------------";
  // 4.-5. the build
  Memc<CompileMessage> msgs;
  CodeProgram          program;
  program.debug = debug;
  Flt  start = Time.curTime();
  Bool built = project.gatherFiles ? project.gatherFiles(msgs) : true;
  if (built) {
    SymbolsHold held;
    built = program.compile(msgs);
  }
  report.compileSeconds = Dbl(Time.curTime() - start);
  report.built = built;
  // 6.-7. the messages and the time
  // Stable: messages of one line keep the order they were found in.
  std::vector<Int> order(size_t(msgs.elms()));
  for (Int i = 0; i < msgs.elms(); i++) order[size_t(i)] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](Int a, Int b) { return CompileMessageOrder(msgs[a], msgs[b]) < 0; });
  report.messagesAt = out.elms();
  for (Int i : order) msgs[i].output(out);
  report.messageLines = out.elms() - report.messagesAt;
  if (project.showMessages) {
    Memc<CompileMessage> sorted;
    for (Int i : order) sorted.New() = msgs[i];
    project.showMessages(sorted);
  }
  out.New() = Str(u"Codes compiled in ") + Flt(report.compileSeconds) + u"s";
  // 8. the runs
  if (built) {
    if (Symbol* main = FindMain(program)) {
      report.ran = true;
      Str* previousLog = LogCapture(&report.log);
      CodeEnvironment& env = program.environment;
      env.predecoded = project.predecoded;
      Flt              runStart = Time.curTime();
      Bool             ok = true;
      if (program.functions.elms()) ok = env.run(program.functions[0]);
      if (ok) {
        Flt          mainStart = Time.curTime();
        std::clock_t cpuStart = std::clock();
        ok = env.run(program.functions[main->frameOffset]);
        report.mainCpuSeconds = Dbl(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        report.mainSeconds = Dbl(Time.curTime() - mainStart);
#ifdef MV_SCRIPT_COUNT
        if (env.executed)
          std::fprintf(stderr, "Main: %llu instructions, %.2f ns per instruction\n", (unsigned long long)env.executed,
                       report.mainSeconds * 1e9 / Dbl(env.executed));
#endif
        ReadGlobals(program, report.afterMain); // also where a fault stopped it
      }
      if (ok && program.functions.elms() > 1) {
        ok = env.run(program.functions[1]);
        if (ok) ReadGlobals(program, report.afterShut);
      }
      report.runSeconds = Dbl(Time.curTime() - runStart);
      LogCapture(previousLog);
      report.completed = ok;
      if (!ok) {
        out.New() = u"Program triggered unhandled exception!";
        // Why, when the machine has a text for it (a stack that is too
        // small): shown here in both configurations instead of ending the
        // program.
        if (env.error.is()) AddLines(out, env.error);
      }
      out.New() = Str(u"Codes executed in ") + Flt(report.runSeconds) + u"s";
    }
  }
  // 9.-11. the summary
  for (Int i = 0; i < msgs.elms(); i++) {
    if (msgs[i].type == COMPILE_ERROR) report.errors++;
    else if (msgs[i].type == COMPILE_WARNING) report.warnings++;
  }
  if (msgs.elms()) out.New() = u"-------------";
  out.New() = Str(built ? u"Success" : u"Failed") + u", errors: " + report.errors + u", warnings: " + report.warnings;
  // 12. the program goes; the messages with it
  SymbolsHold held;
  program.del();
}

void RunScriptTexts(const Memc<ScriptSourceText>& texts, Bool debug, ScriptRunReport& report, Bool predecoded) {
  SetUpKeywords();
  Edit::SourceParser* previous = Edit::GetSourceParser();
  Edit::UseCodeParser();
  {
    std::optional<SymbolsHold>                  held; // declared first: it goes after the sources
    std::vector<std::unique_ptr<Edit::Source>> sources;
    held.emplace();
    for (Int i = 0; i < texts.elms(); i++) {
      std::unique_ptr<Edit::Source>& src = sources.emplace_back();
      src = std::make_unique<Edit::Source>();
      src->path = texts[i].path;
      src->active = true;
      src->header = texts[i].engineHeader;
      src->both_modes = false; // compiled, never shown
      // Each line copied straight into its new (empty, unparsed) line, in
      // one block of its size; only a line holding '\r' or a zero character
      // (neither of which a line keeps) goes character by character.
      // One pass over the text finds each line's end and whether it is odd.
      Str line;
      const Str& text = texts[i].text;
      CChar*     chars = text();
      const Int  length = text.length();
      for (Int start = 0; start <= length;) {
        Bool odd = false;
        Int  c = LineEnd(chars, start, length, odd);
        Edit::Line& made = src->lines.New();
        if (odd) {
          line.clear();
          for (Int k = start; k < c; k++)
            if (text[k] != u'\r') line += text[k]; // zeros are never appended
          made.setText(line);
        } else if (c > start) {
          _StrOps::Assign(static_cast<Str&>(made), text() + start, c - start);
        }
        start = c + 1;
      }
      src->parse(0, -1);
    }
    // Projects name the engine's functions as the editor's projects do:
    // with the engine's namespace among their using directives.
    Memc<Symbol*>& usings = UsingSpaces();
    Int            usingCount = usings.elms();
    SymbolPtr      engine = FindSymbol(u"MV", null);
    if (engine && engine->type == SYMBOL_NAMESPACE) usings.New() = engine();
    ScriptProject project;
    project.debug = debug;
    project.predecoded = predecoded;
    held.reset();
    CompileAndRunProject(project, report);
    usings.setNum(usingCount);
    held.emplace(); // for the sources' teardown
  }
  Edit::SetSourceParser(previous);
}
} // namespace MV
