// Index:
//   reading      ReadBindLists: texts, options, directives, order
//   wrappers     the C++ wrapper type of one text
//   sources      one source per list, and wrappers_data.cpp
#include "bind_wrappers.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "../common/tool_file.h"
#include "bind_texts.h"

namespace MVBind {
namespace {
// --- reading ----------------------------------------------------------------------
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

// A C++ function name: identifiers joined by "::".
bool CppName(const std::string& s) {
  size_t start = 0;
  for (;;) {
    size_t sep = s.find("::", start);
    if (!Identifier(s.substr(start, sep == std::string::npos ? std::string::npos : sep - start))) return false;
    if (sep == std::string::npos) return true;
    start = sep + 2;
  }
}

// Adjacent separators give empty parts. ReadLayout drops them, so several blanks count as one,
// while an empty tab column of a binding line is refused as an unknown option.
std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> parts;
  std::string              cur;
  for (char c : s) {
    if (c == by) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

// "lists/core.binds" gives "core". Just the last extension is cut, so "a.b.binds" leaves "a.b",
// which ReadBindLists refuses because it cannot be part of a C++ name.
std::string Stem(const std::string& file) {
  size_t slash = file.find_last_of("/\\");
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  return name.substr(0, name.rfind('.'));
}

bool Before(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// Reads "MV.Class member ... : MV.Base ...". The members and the base part may both be missing, in
// which case the request asks for size and alignment alone. On failure `l` may be partly filled,
// and the caller drops it.
bool ReadLayout(const std::string& rest, LayoutRequest& l, std::string& why) {
  std::vector<std::string> words;
  for (const std::string& w : Split(rest, ' '))
    if (!w.empty()) words.push_back(w);
  if (words.empty() || words[0].compare(0, 3, "MV.") != 0) {
    why = "@layout names no \"MV.\" class";
    return false;
  }
  std::string cpp;
  // The C++ spelling is discarded; the call proves that the name converts, which DataSource relies
  // on when it converts the stored dotted name again.
  if (!DottedToCpp(words[0], cpp, why)) return false;
  l.name = words[0];
  bool bases = false;
  for (size_t i = 1; i < words.size(); i++) {
    // The first ":" switches from members to bases for the rest of the line. A second one is then
    // read as a base name and refused.
    if (words[i] == ":" && !bases) {
      bases = true;
    } else if (bases) {
      if (words[i].compare(0, 3, "MV.") != 0 || !DottedToCpp(words[i], cpp, why)) {
        why = "\"" + words[i] + "\" is no \"MV.\" base class";
        return false;
      }
      l.bases.push_back(words[i]);
    } else if (Identifier(words[i])) {
      l.members.push_back(words[i]);
    } else {
      why = "\"" + words[i] + "\" is no member name";
      return false;
    }
  }
  return true;
}

// --- wrappers ---------------------------------------------------------------------------
std::string ParamList(const SignatureText& s, bool withPostfix) {
  // A separator stands before the first type too, as in ", Int, const MV::Str8&". The list can
  // therefore follow other template arguments directly, and stays empty when there are no
  // parameters.
  std::string list;
  size_t      n = s.params.size() - (s.postfix && !withPostfix ? 1 : 0);
  for (size_t i = 0; i < n; i++) list += ", " + s.params[i].cpp;
  return list;
}

std::string ArrayMask(const SignatureText& s) {
  // Bit i stands for parameter i, so "(Int,Bool[256])" gives "2ull". The limit of 64 keeps the
  // shift within the width of the type.
  unsigned long long mask = 0;
  for (size_t i = 0; i < s.params.size() && i < 64; i++)
    if (s.params[i].array) mask |= 1ull << i;
  return std::to_string(mask) + "ull";
}

// The C++ type of a text's wrapper.
std::string WrapperType(const SignatureText& s, const std::string& via, bool untouched) {
  // The order of the cases matters. An untouched text names just its class and whether it
  // constructs, and a via function takes precedence over the destructor and constructor forms, so
  // a constructor bound with via= becomes a plain Wrapper.
  if (untouched) return "Bind::Untouched<" + s.scopeCpp() + ", " + (s.constructor ? "true" : "false") + ">";
  std::string result = s.result.text == "void" ? "void" : s.result.cpp;
  std::string flags = s.postfix ? "Bind::BIND_POSTFIX" : "0";
  if (!via.empty())
    return "Bind::Wrapper<&" + via + ", void, " + result + ", " + std::to_string(s.textOperands()) + ", " + flags +
           " | Bind::BIND_DEPARTURE, " + ArrayMask(s) + ">";
  if (s.destructor) return "Bind::Destructor<" + s.scopeCpp() + ">";
  if (s.constructor)
    return "Bind::Constructor<" + s.scopeCpp() + ", " + std::to_string(s.textOperands()) + ", " + ArrayMask(s) +
           ParamList(s, true) + ">";
  // A dotted scope below MV is the class of a method or static method.
  std::string owner = s.scope.size() >= 2 ? s.scopeCpp() : "void";
  // The Int of a postfix operator is kept here, because it is what tells the postfix overload from
  // the prefix one.
  std::string params = ParamList(s, true);
  // substr(2) drops the leading ", " that ParamList writes. The parameter types and the const flag
  // together say which overload of the entity is meant.
  std::string pick = "Bind::Pick<" + (params.empty() ? "" : params.substr(2)) + ">::" + (s.isConst ? "OfConst" : "Of") +
                     "(&" + s.entityCpp() + ")";
  return "Bind::Wrapper<(" + pick + "), " + owner + ", " + result + ", " + std::to_string(s.textOperands()) + ", " +
         flags + ", " + ArrayMask(s) + ">";
}

// Quotes and backslashes are the characters to escape here, since the texts that reach this point
// have passed the printable check.
std::string Escaped(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '"' || c == '\\') r += '\\';
    r += c;
  }
  return r;
}

std::string Literal(const std::string& s) { return "\"" + Escaped(s) + "\""; }

// --- sources ------------------------------------------------------------------------------
std::string ListSource(const BindList& l) {
  std::ostringstream s;
  s << "// Generated by mvbind from " << l.stem << ".binds: edit the list, not this file.\n";
  s << "#include \"script/bindings/bind_frame.h\"\n#include \"script/bindings/bind_table.h\"\n";
  for (const std::string& h : l.includes) s << "#include \"" << h << "\"\n";
  s << "\nnamespace MV {\nnamespace {\n";
  std::map<std::string, std::string> firstOfGroup; // group -> wrapper alias
  std::vector<std::pair<std::string, std::string>> defined; // handler, alias
  // An alias is made for each text, also for one that defines no handler of its own, so the
  // compiler still checks that the C++ entity of a shared text exists. The index i matches the
  // number ReadBindLists put into the handler name.
  for (size_t i = 0; i < l.texts.size(); i++) {
    const BindText& t = l.texts[i];
    SignatureText   sig;
    std::string     why;
    // The result needs no test, because ReadBindLists keeps just the texts that parsed.
    ParseSignature(t.key, sig, why);
    // Named after the list too: the list sources may be compiled as one batch.
    std::string alias = "W_" + l.stem + "_" + std::to_string(i);
    s << "// " << t.key << "\nusing " << alias << " = " << WrapperType(sig, t.via, t.untouched) << ";\n";
    if (!t.share.empty()) {
      auto it = firstOfGroup.find(t.share);
      if (it != firstOfGroup.end()) {
        // Sharing is decided in the list but checked when the generated source is compiled: a
        // later text whose wrapper has another shape than the group's first stops the build with
        // its key in the message.
        s << "static_assert(Bind::SameShape<" << it->second << ", " << alias << ">(), "
          << Literal("\"" + t.key + "\" passes its operands otherwise than the first text of its share group")
          << ");\n";
        // A later member of a group gets no handler and no row, so `defined` holds one pair for a
        // group and one for a text without a group.
        continue;
      }
      firstOfGroup[t.share] = alias;
    }
    defined.emplace_back(t.handler, alias);
  }
  s << "} // namespace\n\n";
  // The handlers come after the unnamed namespace is closed, since the source written by
  // TableSource declares them in namespace MV and refers to them by name.
  for (const auto& d : defined) s << "MV_BINDING(" << d.first << ") { return " << d.second << "::run(ins, env); }\n";
  // A list without texts gets no array, as C++ has no empty ones. DataSource skips such lists by
  // the same count and so does not refer to a missing array.
  if (!defined.empty()) {
    s << "\nextern const BindHandlerInfo BindList_" << l.stem << "[] = {\n";
    for (const auto& d : defined) s << "    {" << d.first << ", " << d.second << "::operands},\n";
    s << "};\n";
  }
  s << "} // namespace MV\n";
  return s.str();
}

// Members and bases in the order first named.
struct Layout {
  std::vector<std::string> members, bases;
  // Several lists may ask for the same member or base of one class; a name already present is
  // passed over, so the layout holds it once.
  static void Add(std::vector<std::string>& to, const std::vector<std::string>& names) {
    for (const std::string& n : names)
      if (std::find(to.begin(), to.end(), n) == to.end()) to.push_back(n);
  }
};

std::string DataSource(const std::vector<BindList>& lists) {
  // One layout is built for a class however many lists use it, and ordered containers drop
  // repeated headers and keep the output independent of the order in which classes were met.
  std::set<std::string>         includes;
  std::map<std::string, Layout> layouts; // by dotted name
  auto byName = [](const std::string& a, const std::string& b) { return Before(a, b); };
  for (const BindList& l : lists) {
    includes.insert(l.includes.begin(), l.includes.end());
    for (const BindText& t : l.texts) {
      SignatureText sig;
      std::string   why;
      ParseSignature(t.key, sig, why);
      // @unlaid drops a class that a list merely constructs or destroys. Classes passed by value
      // as parameters, or returned by value from something other than a constructor, are still
      // recorded.
      bool own = (sig.constructor || sig.destructor) && !l.unlaid; // the class built or destroyed
      // Indexing the map without using the result creates an empty layout, which asks for size and
      // alignment but no members or bases. A constructor's result is the class itself, so it
      // depends on `own`.
      if (sig.result.classValue() && (own || !sig.constructor)) layouts[sig.result.name];
      for (const TypeText& p : sig.params)
        if (p.classValue()) layouts[p.name];
      if (own) layouts[sig.scopeText()];
    }
    // Explicit requests are taken even from an @unlaid list and add to what the texts recorded for
    // the same class.
    for (const LayoutRequest& r : l.layouts) {
      Layout& out = layouts[r.name];
      Layout::Add(out.members, r.members);
      Layout::Add(out.bases, r.bases);
    }
  }
  // The position in this vector numbers the aliases L0, L1 and so on. The definitions and the
  // table rows below both count through it, so it must not change between them.
  std::vector<std::string> names;
  for (const auto& e : layouts) names.push_back(e.first);
  std::sort(names.begin(), names.end(), byName);

  std::ostringstream s;
  s << "// Generated by mvbind from the binding lists: edit the lists, not this file.\n";
  s << "#include <cstddef>\n#include <type_traits>\n\n";
  s << "#include \"script/bindings/bind_frame.h\"\n#include \"script/bindings/bind_table.h\"\n";
  for (const std::string& h : includes) s << "#include \"" << h << "\"\n";
  s << "\nnamespace MV {\n";
  std::vector<const BindList*> used;
  for (const BindList& l : lists) {
    size_t handlers = 0;
    std::set<std::string> groups;
    // Counts what ListSource defines: each text without a group, and each group once. Five texts
    // of which three share one group give 2 + 1 = 3. The rule must stay in step with ListSource,
    // as the number becomes the bound of the array declared here.
    for (const BindText& t : l.texts)
      if (t.share.empty() || groups.insert(t.share).second) handlers++;
    if (!handlers) continue;
    // The pointers stay valid because `lists` is not changed while the source is written.
    used.push_back(&l);
    s << "extern const BindHandlerInfo BindList_" << l.stem << "[" << handlers << "];\n";
  }
  s << "\nextern const BindHandlerList ScriptBindLists[] = {\n";
  for (const BindList* l : used) {
    size_t handlers = 0;
    std::set<std::string> groups;
    for (const BindText& t : l->texts)
      if (t.share.empty() || groups.insert(t.share).second) handlers++;
    s << "    {" << Literal(l->stem) << ", BindList_" << l->stem << ", " << handlers << "},\n";
  }
  // The null row keeps the array from being empty; the count written below is 0, so a reader that
  // goes by the count does not see it.
  if (used.empty()) s << "    {nullptr, nullptr, 0},\n";
  s << "};\nextern const Int ScriptBindListElms = " << used.size() << ";\n";

  s << "\nnamespace {\n";
  // The conversion is applied to an address inside real, aligned storage because a null pointer
  // converted to a base stays null and would hide the offset.
  s << "// Where base B starts inside D, without an object: the offset a pointer\n"
       "// conversion adds.\n"
       "template <typename D, typename B> Int BaseStart() {\n"
       "  alignas(D) static unsigned char storage[sizeof(D)];\n"
       "  return Int(reinterpret_cast<unsigned char*>(static_cast<B*>(reinterpret_cast<D*>(storage))) - storage);\n"
       "}\n"
       "// Where member m starts inside D, also for a class that is no standard\n"
       "// layout (members in a base and in the class itself), where offsetof is\n"
       "// not to be used.\n"
       "template <typename D, typename C, typename M> Int MemberStart(M C::*m) {\n"
       "  alignas(D) static unsigned char storage[sizeof(D)];\n"
       "  return Int(reinterpret_cast<unsigned char*>(&(reinterpret_cast<D*>(storage)->*m)) - storage);\n"
       "}\n";
  for (size_t i = 0; i < names.size(); i++) {
    std::string cpp, why;
    // The names come from parsed signatures or from checked @layout lines, so this conversion has
    // succeeded once already and its result is not tested.
    DottedToCpp(names[i], cpp, why);
    const Layout& l = layouts[names[i]];
    std::string   t = "L" + std::to_string(i);
    s << "using " << t << " = " << cpp << ";\n";
    // classValue goes by the spelling of a name. If it takes an enumeration with lower-case
    // letters for a class, the generated source stops compiling here and names the type.
    s << "static_assert(std::is_class_v<" << t << ">, " << Literal("\"" + names[i] + "\" is no class") << ");\n";
    s << "static_assert(alignof(" << t << ") <= Bind::SCRIPT_ALIGN, "
      << Literal("script frames are 8-aligned: \"" + names[i] + "\" needs more") << ");\n";
    // The array is written just when there are members, and the same goes for the bases. The table
    // row at the end makes the same test and puts nullptr and 0 in its place.
    if (!l.members.empty()) {
      s << "const ScriptLayoutMember " << t << "Members[] = {";
      for (const std::string& m : l.members) s << "{" << Literal(m) << ", MemberStart<" << t << ">(&" << t << "::" << m << ")}, ";
      s << "};\n";
    }
    if (!l.bases.empty()) {
      s << "const ScriptLayoutMember " << t << "Bases[] = {";
      for (const std::string& b : l.bases) {
        std::string bcpp;
        DottedToCpp(b, bcpp, why);
        s << "{" << Literal(b) << ", BaseStart<" << t << ", " << bcpp << ">()}, ";
      }
      s << "};\n";
    }
  }
  s << "} // namespace\n\nextern const ScriptLayout ScriptLayoutTable[] = {\n";
  for (size_t i = 0; i < names.size(); i++) {
    const Layout& l = layouts[names[i]];
    std::string   t = "L" + std::to_string(i);
    s << "    {" << Literal(names[i]) << ", Int(sizeof(" << t << ")), Int(alignof(" << t << ")), "
      << (l.members.empty() ? "nullptr" : t + "Members") << ", " << l.members.size() << ", "
      << (l.bases.empty() ? "nullptr" : t + "Bases") << ", " << l.bases.size() << "},\n";
  }
  if (names.empty()) s << "    {nullptr, 0, 0, nullptr, 0, nullptr, 0},\n";
  s << "};\nextern const Int ScriptLayoutTableElms = " << names.size() << ";\n";
  s << "} // namespace MV\n";
  return s.str();
}
} // namespace

bool ReadBindLists(const std::vector<std::string>& files, std::vector<BindList>& out,
                   std::vector<std::string>& errors) {
  size_t                             before = errors.size();
  // Spans the files, unlike the per-list maps below: a group's handler is defined in the source of
  // one list, and its aliases are compared there, so a group cannot reach into a second list.
  std::map<std::string, std::string> groupList; // share group -> the list that holds it
  std::set<std::string>              stems;
  for (const std::string& file : files) {
    std::string text, why;
    if (!ToolFile::ReadWhole(file, text, why)) {
      errors.push_back("mvbind: " + why);
      // A file that cannot be read is reported and passed over, so the problems of the remaining
      // files still appear in the same run.
      continue;
    }
    std::istringstream in(text);
    BindList l;
    l.file = file;
    l.stem = Stem(file);
    // The stem goes into alias, handler and array names, so "a/core.binds" and "b/core.binds"
    // would define the same names twice. A refused list is skipped without reading its lines.
    if (!Identifier(l.stem) || !stems.insert(l.stem).second) {
      errors.push_back(file + ": the list's name must be a C++ name of its own");
      continue;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      std::string where = file + ":" + std::to_string(number);
      std::string why;
      // The blank belongs to the directive: a bare "@include" does not match and is reported below
      // as unknown.
      if (line.compare(0, 9, "@include ") == 0) {
        std::string h = line.substr(9);
        if (h.empty() || !Printable(h) || h.find('"') != std::string::npos || h.find(' ') != std::string::npos)
          errors.push_back(where + ": \"" + h + "\" is not a header path");
        else
          l.includes.push_back(h);
        continue;
      }
      if (line == "@unlaid") {
        // The flag holds for the whole list wherever the line stands, because it is read after the
        // files have been taken in.
        l.unlaid = true;
        continue;
      }
      if (line.compare(0, 8, "@layout ") == 0) {
        LayoutRequest r;
        r.where = where;
        if (!ReadLayout(line.substr(8), r, why)) errors.push_back(where + ": " + why);
        else l.layouts.push_back(r);
        continue;
      }
      // Stops a misspelt directive from being parsed as a signature; it has to follow the known
      // ones.
      if (line[0] == '@') {
        errors.push_back(where + ": unknown directive");
        continue;
      }
      std::vector<std::string> parts = Split(line, '\t');
      if (!std::all_of(parts.begin(), parts.end(), Printable)) {
        errors.push_back(where + ": the key must be printable ASCII without leading or trailing blanks");
        continue;
      }
      BindText t;
      t.key = parts[0];
      t.where = where;
      bool ok = true;
      // Options may come in any order but once each: a second via= finds t.via filled and falls
      // through to the error. The first bad option ends the loop and the line is dropped.
      for (size_t i = 1; i < parts.size() && ok; i++) {
        const std::string& o = parts[i];
        if (o.compare(0, 4, "via=") == 0 && t.via.empty() && CppName(o.substr(4))) t.via = o.substr(4);
        else if (o.compare(0, 6, "share=") == 0 && t.share.empty() && Identifier(o.substr(6))) t.share = o.substr(6);
        else if (o == "untouched" && !t.untouched) t.untouched = true;
        else {
          errors.push_back(where + ": \"" + o + "\" is no option (via=<C++ function>, share=<group>, untouched)");
          ok = false;
        }
      }
      if (!ok) continue;
      SignatureText sig;
      if (t.key.empty() || t.key.front() == ' ' || t.key.back() == ' ' || !Printable(t.key)) {
        errors.push_back(where + ": the key must be printable ASCII without leading or trailing blanks");
        continue;
      }
      if (!ParseSignature(t.key, sig, why)) {
        errors.push_back(where + ": \"" + t.key + "\" is no signature text: " + why);
        continue;
      }
      // The wrapper type for an untouched text carries neither a via function nor parameters, so a
      // text that has either is refused instead of losing it.
      if (t.untouched && (!t.via.empty() || !(sig.destructor || (sig.constructor && sig.params.empty())))) {
        errors.push_back(where + ": \"untouched\" is for a parameterless constructor or a destructor without via=");
        continue;
      }
      if (!t.share.empty()) {
        // emplace leaves an existing entry alone, so `it` names the file that used the group
        // first, and that may be this one.
        auto it = groupList.emplace(t.share, file).first;
        if (it->second != file) {
          errors.push_back(where + ": the share group \"" + t.share + "\" is used in " + it->second + " too");
          continue;
        }
      }
      // The comparison is with the last accepted text, since refused lines are not stored. One
      // misplaced key thus does not make the correctly placed lines after it fail.
      if (!l.texts.empty() && !Before(l.texts.back().key, t.key)) {
        errors.push_back(where + ": \"" + t.key + "\" " +
                         (l.texts.back().key == t.key ? "repeats the key of line " : "is out of order after line ") +
                         l.texts.back().where.substr(l.texts.back().where.rfind(':') + 1));
        continue;
      }
      // The number is the index the text is about to get, so the names do not repeat inside a
      // list, and the stem keeps them apart between lists.
      t.handler = "Bind_" + l.stem + "_" + std::to_string(l.texts.size());
      l.texts.push_back(t);
    }
    // The texts of a group share the handler of the group's first text.
    std::map<std::string, std::string> first;
    for (BindText& t : l.texts)
      if (!t.share.empty()) {
        // The first text of a group enters its own handler and the later ones receive it: if texts
        // 1 and 2 of "core" share a group, both end with Bind_core_1 and Bind_core_2 is not used.
        auto it = first.emplace(t.share, t.handler).first;
        t.handler = it->second;
      }
    // A list is handed on even when some of its lines were refused, so callers must go by the
    // return value before generating from it.
    out.push_back(l);
  }
  return errors.size() == before;
}

// Gives one entry a text, so texts of a share group repeat the same target under different keys.
// The entries run list by list and are not sorted as a whole; AddFuncs does that when it merges
// them and also finds keys that two lists hold.
std::vector<Entry> BindEntries(const std::vector<BindList>& lists) {
  std::vector<Entry> entries;
  for (const BindList& l : lists)
    for (const BindText& t : l.texts) {
      Entry e;
      e.key = t.key;
      e.target = t.handler;
      e.where = t.where;
      entries.push_back(e);
    }
  return entries;
}

// Returns pairs of file name and contents and leaves the writing to the caller. A list without
// texts still gets its source, and the data source comes last because it covers the lists
// together.
std::vector<std::pair<std::string, std::string>> BindSources(const std::vector<BindList>& lists) {
  std::vector<std::pair<std::string, std::string>> sources;
  for (const BindList& l : lists) sources.emplace_back("wrappers_" + l.stem + ".cpp", ListSource(l));
  sources.emplace_back("wrappers_data.cpp", DataSource(lists));
  return sources;
}
} // namespace MVBind
