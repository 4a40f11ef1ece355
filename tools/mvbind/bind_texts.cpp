/*
 * Takes signature texts apart into result, scope, name and parameters, and spells these in C++.
 * ParseSignature finds the parameter list from the end, separates result and name, and passes the
 * types to ParseType. An engine type goes on to DottedToCpp, whose parts are cut by SplitDots and
 * converted by PartToCpp, which calls ParseType again for template arguments, so nested templates
 * resolve by recursion. A failing step returns false with its reason in `why` and may leave its
 * output partly filled. The methods of SignatureText build their spellings from the scope and name
 * that parsing stored.
 */
#include "bind_texts.h"

#include <cctype>

namespace MVBind {
namespace {
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool Identifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!IdentChar(c)) return false;
  return true;
}

// The characters an operator name may end with.
bool OperatorSpelling(const std::string& op) {
  // The whole spelling must match an entry. Division stands here with its backtick, so a text
  // written with a slash is refused; ParseSignature replaces the backtick after this check.
  static const char* const OPS[] = {"+",  "-",  "*",  "`",  "%",  "^",  "&",  "|",  "~",   "!",   "=",  "<",
                                    ">",  "+=", "-=", "*=", "`=", "%=", "^=", "&=", "|=",  "<<",  ">>", ">>=",
                                    "<<=", "==", "!=", "<=", ">=", "&&", "||", "++", "--", "->*", "->", "()",
                                    "[]"};
  for (const char* o : OPS)
    if (op == o) return true;
  return false;
}

// Splits at the commas outside angle brackets, parentheses and bounds.
std::vector<std::string> SplitTop(const std::string& s) {
  // "A<B,C>,D" gives "A<B,C>" and "D". An empty string gives one empty part, not none, which is
  // why ParseSignature tests for an empty list first.
  std::vector<std::string> parts;
  int         depth = 0;
  std::string cur;
  for (char c : s) {
    if (c == '<' || c == '(' || c == '[') depth++;
    if (c == '>' || c == ')' || c == ']') depth--;
    if (c == ',' && depth == 0) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

// A name part with optional template arguments ("Memc<MV.Str>").
bool PartToCpp(const std::string& part, std::string& cpp, std::string& why) {
  size_t lt = part.find('<');
  if (lt == std::string::npos) {
    if (!Identifier(part)) {
      why = "\"" + part + "\" is no name";
      return false;
    }
    cpp = part;
    return true;
  }
  if (part.back() != '>' || !Identifier(part.substr(0, lt))) {
    why = "\"" + part + "\" is no template name";
    return false;
  }
  cpp = part.substr(0, lt) + "<";
  // The length leaves out the name and both brackets: in "Memc<MV.Str>" lt is 4 and the size 12,
  // so 6 characters from position 5 give "MV.Str". Empty brackets yield one empty argument, which
  // ParseType refuses.
  std::vector<std::string> args = SplitTop(part.substr(lt + 1, part.size() - lt - 2));
  for (size_t i = 0; i < args.size(); i++) {
    TypeText t;
    if (!ParseType(args[i], t, why)) return false;
    cpp += (i ? ", " : "") + t.cpp;
  }
  cpp += ">";
  return true;
}

// Splits a dotted name at the dots outside angle brackets; an operator part
// ("operator<=", "operator->") is taken whole.
std::vector<std::string> SplitDots(const std::string& s) {
  std::vector<std::string> parts;
  std::string cur;
  int         depth = 0;
  for (size_t i = 0; i < s.size(); i++) {
    // An empty `cur` means a part starts here, and the next character must not continue an
    // identifier, so a name that merely begins with "operator" is split normally. Without this
    // early return the '>' of "operator->" would upset the depth.
    if (cur.empty() && s.compare(i, 8, "operator") == 0 && (i + 8 >= s.size() || !IdentChar(s[i + 8]))) {
      parts.push_back(s.substr(i));
      return parts;
    }
    char c = s[i];
    if (c == '<') depth++;
    if (c == '>') depth--;
    if (c == '.' && depth == 0) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

std::string StripTemplate(const std::string& part) { return part.substr(0, part.find('<')); }
} // namespace

bool TypeText::classValue() const {
  if (!engine || pointer || reference || array) return false;
  std::string last = name.substr(name.rfind('.') + 1);
  last = last.substr(0, last.find('<'));
  for (char c : last)
    if (std::islower(static_cast<unsigned char>(c))) return true;
  return false; // all upper case: an enumeration
}

bool DottedToCpp(const std::string& dotted, std::string& cpp, std::string& why) {
  std::vector<std::string> parts = SplitDots(dotted);
  cpp.clear();
  for (size_t i = 0; i < parts.size(); i++) {
    std::string p;
    if (!PartToCpp(parts[i], p, why)) return false;
    cpp += (i ? "::" : "") + p;
  }
  return true;
}

bool ParseType(const std::string& text, TypeText& out, std::string& why) {
  out = TypeText();
  out.text = text;
  std::string s = text;
  bool        isConst = false;
  // A leading const is taken off here and put back in front of the finished C++ type, so the name
  // holds the bare type.
  if (s.compare(0, 6, "const ") == 0) {
    isConst = true;
    s = s.substr(6);
  }
  // The named type: up to the first '*', '&' or '[' outside angle brackets.
  size_t end = 0;
  int    depth = 0;
  // In "MV.Memc<Int*>&" the star sits at depth 1 and belongs to the argument, so the name is
  // "MV.Memc<Int*>" and the suffix "&".
  for (; end < s.size(); end++) {
    char c = s[end];
    if (c == '<') depth++;
    if (c == '>') depth--;
    if (depth == 0 && (c == '*' || c == '&' || c == '[')) break;
  }
  out.name = s.substr(0, end);
  std::string suffix = s.substr(end);
  if (out.name.empty()) {
    why = "\"" + text + "\" names no type";
    return false;
  }
  std::string base;
  if (out.name.compare(0, 3, "MV.") == 0) {
    out.engine = true;
    if (!DottedToCpp(out.name, base, why)) return false;
  } else if (Identifier(out.name)) {
    base = out.name;
  } else {
    why = "\"" + text + "\" is no type";
    return false;
  }
  std::string tail;
  for (size_t i = 0; i < suffix.size(); i++) {
    char c = suffix[i];
    if (c == '*') {
      out.pointer = true;
      tail += '*';
    } else if (c == '&' && i + 1 == suffix.size()) {
      out.reference = true;
      tail += '&';
    } else if (c == '[') {
      size_t close = suffix.find(']', i);
      // A missing ']' and a bound with a non-digit both end with `close` at npos, so the test
      // below refuses them together. An empty bound passes the digit loop.
      std::string bound = close == std::string::npos ? "x" : suffix.substr(i + 1, close - i - 1);
      for (char d : bound)
        if (!std::isdigit(static_cast<unsigned char>(d))) close = std::string::npos;
      // "T[N]&": a reference to the whole array, which passes as any
      // reference does (the address itself); it needs its bound.
      bool whole = close != std::string::npos && !bound.empty() && suffix.compare(close + 1, std::string::npos, "&") == 0;
      // The bracket must end the suffix or be followed by a lone '&', so a second dimension as in
      // "Int[2][3]" is refused.
      if (close == std::string::npos || (close + 1 != suffix.size() && !whole) || out.array) {
        why = "\"" + text + "\" has a bad bound";
        return false;
      }
      // "T*[]": a parameter declared as an open array is a pointer, the
      // value stored at the operand (a fixed "T[N]" passes its address).
      if (bound.empty() && close + 1 == suffix.size() && !out.array) {
        // The array flag stays false, so the wrapper's array mask leaves this parameter out.
        // "CChar*[]" becomes "CChar**".
        out.pointer = true;
        tail += '*';
        i = close;
        continue;
      }
      if (whole) {
        out.reference = true;
        // "Int[4]&" becomes "Int(&)[4]"; setting i to the suffix size ends the loop, as the '&' is
        // already used up.
        tail += "(&)[" + bound + "]";
        i = suffix.size();
        continue;
      }
      out.array = true;
      tail += '*'; // an array parameter is a pointer to its first element
      i = close;
    } else {
      why = "\"" + text + "\" has \"" + suffix + "\" after its name";
      return false;
    }
  }
  out.cpp = (isConst ? "const " : "") + base + tail;
  return true;
}

bool ParseSignature(const std::string& text, SignatureText& out, std::string& why) {
  out = SignatureText();
  out.text = text;
  std::string body = text;
  if (body.size() > 6 && body.compare(body.size() - 6, 6, ")const") == 0) {
    out.isConst = true;
    // Five characters go, not six, so the ')' that closes the parameter list stays: "f()const"
    // becomes "f()".
    body.resize(body.size() - 5);
  }
  if (body.empty() || body.back() != ')') {
    why = "no parameter list at the end";
    return false;
  }
  int    depth = 0;
  size_t open = std::string::npos;
  // Scanning from the end finds the parameter list even for "operator()(Int)", whose first pair of
  // parentheses then stays in the head as part of the name.
  for (size_t i = body.size(); i-- > 0;) {
    if (body[i] == ')') depth++;
    if (body[i] == '(' && --depth == 0) {
      open = i;
      break;
    }
  }
  if (open == std::string::npos) {
    why = "unbalanced parentheses";
    return false;
  }
  std::string head = body.substr(0, open), list = body.substr(open + 1, body.size() - open - 2);
  // The name follows the last blank outside angle brackets.
  size_t blank = std::string::npos;
  depth = 0;
  for (size_t i = 0; i < head.size(); i++) {
    if (head[i] == '<') depth++;
    if (head[i] == '>') depth--;
    if (head[i] == ' ' && depth == 0) blank = i;
    // The scan stops at an operator name, since the blank in "operator cast" is no separator and
    // the signs in "operator<" are no brackets. The blank before the name has been recorded by
    // then.
    if (head.compare(i, 8, "operator") == 0 && (i == 0 || head[i - 1] == '.' || head[i - 1] == ' ')) break;
  }
  if (blank == std::string::npos) {
    why = "no blank between the result type and the name";
    return false;
  }
  if (!ParseType(head.substr(0, blank), out.result, why)) return false;
  if (out.result.array) {
    why = "an array result";
    return false;
  }
  std::vector<std::string> parts = SplitDots(head.substr(blank + 1));
  std::string              last = parts.back();
  parts.pop_back();
  out.scope = parts;
  // The conversion serves as a check here. Scopes that pass can be converted again later, so
  // scopeCpp ignores the result of PartToCpp.
  for (const std::string& p : parts) {
    std::string ignored;
    if (!PartToCpp(p, ignored, why)) return false;
  }
  if (!out.scope.empty() && out.scope[0] != "MV") {
    why = "a name outside MV";
    return false;
  }
  if (last == "operator cast") {
    // A conversion operator: its target is the result type.
    out.name = "operator " + out.result.cpp;
  } else if (last.compare(0, 8, "operator") == 0) {
    std::string op = last.substr(8);
    if (!OperatorSpelling(op)) {
      why = "\"" + last + "\" is no operator";
      return false;
    }
    for (char& c : op)
      if (c == '`') c = '/';
    out.name = "operator" + op;
  } else if (!last.empty() && last[0] == '~') {
    out.destructor = true;
    out.name = last;
    // For a class template the scope part loses its arguments first, so "Memc<MV.Str>" is matched
    // by "~Memc".
    if (out.scope.size() < 2 || StripTemplate(out.scope.back()) != last.substr(1) || out.result.text != "void" ||
        !Identifier(last.substr(1))) {
      why = "a destructor is named by its class, returns void";
      return false;
    }
  } else if (Identifier(last)) {
    out.name = last;
  } else {
    why = "\"" + last + "\" is no name";
    return false;
  }
  // This catches a list with blanks and no const at all. In a list that has a const, a stray blank
  // becomes part of a type and ParseType refuses it.
  if (list.find(' ') != std::string::npos && list.find("const ") == std::string::npos) {
    why = "a blank in the parameter list";
    return false;
  }
  if (!list.empty())
    for (const std::string& p : SplitTop(list)) {
      TypeText t;
      if (!ParseType(p, t, why)) return false;
      if (t.text == "void") {
        why = "a void parameter";
        return false;
      }
      out.params.push_back(t);
    }
  if (out.destructor && !out.params.empty()) {
    why = "a destructor takes no parameters";
    return false;
  }
  // "MV.Str8 MV.Str8.Str8(Int)" qualifies: the name equals the last scope part and the result
  // equals the whole scope.
  out.constructor = out.scope.size() >= 2 && StripTemplate(out.scope.back()) == out.name &&
                    out.result.text == out.scopeText();
  if (out.constructor && out.isConst) {
    why = "a const constructor";
    return false;
  }
  out.postfix = (out.name == "operator++" || out.name == "operator--") && !out.params.empty() &&
                out.params.back().text == "Int";
  return true;
}

std::string SignatureText::scopeCpp() const {
  std::string cpp, why;
  for (size_t i = 0; i < scope.size(); i++) {
    std::string p;
    PartToCpp(scope[i], p, why);
    cpp += (i ? "::" : "") + p;
  }
  return cpp;
}

std::string SignatureText::scopeText() const {
  std::string t;
  for (size_t i = 0; i < scope.size(); i++) t += (i ? "." : "") + scope[i];
  return t;
}

std::string SignatureText::entityCpp() const { return (scope.empty() ? "MV" : scopeCpp()) + "::" + name; }

int SignatureText::textOperands() const {
  // "MV.Str8& MV.Str8.insert(Int,const MV.Str8&)" gives 2 parameters and a result, so 3. A postfix
  // operator with one Int and a result gives 1 - 1 + 1 = 1.
  int n = int(params.size()) - (postfix ? 1 : 0);
  if (constructor || result.text != "void") n++;
  return n;
}
} // namespace MVBind
