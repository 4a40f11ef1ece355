/*
 * Holds the keyword tables and turns them into symbols. Set-up sorts both tables first and then
 * makes the symbols in table order, so an entry and its symbol share an index. The lookups are
 * binary searches and depend on that sort, while the tokenizer's own numbering goes through a
 * separate map to reach the same symbols. The built-in type aliases are then attached to the
 * keyword symbols already made.
 */
#include "edit/code/keywords.h"

#include <algorithm>
#include <string_view>

#include "base/global_order.h"
#include "base/sort.h"
#include "base/text_compare.h"
#include "edit/code/symbol.h"

namespace MV {
namespace {
constexpr Bool Y = true, N = false;
} // namespace

// Columns: script, space after, type, specifier, C++, varType.
MV_GLOBAL_ORDER(GlobalOrder::SCRIPT_KEYWORDS) KeywordDesc Keywords[KEYWORDS] = {
    {u"using", Y, Y, N, N, Y, 0},
    {u"namespace", Y, Y, N, N, Y, 0},
    {u"union", Y, Y, N, N, Y, 0},
    {u"class", Y, Y, N, N, Y, 0},
    {u"enum", Y, Y, N, N, Y, 0},
    {u"typedef", Y, Y, N, N, Y, 0},
    {u"case", Y, Y, N, N, Y, 0},
    {u"return", Y, Y, N, N, Y, 0},
    {u"goto", Y, Y, N, N, Y, 0},
    {u"else", Y, Y, N, N, Y, 0},
    {u"typename", Y, Y, N, N, Y, 0},
    {u"new", Y, Y, N, N, Y, 0},
    {u"delete", Y, Y, N, N, Y, 0},

    {u"struct", N, Y, N, N, Y, 0},
    {u"__declspec", N, Y, N, N, Y, 0},

    {u"operator", Y, N, N, N, Y, 0},
    {u"switch", Y, N, N, N, Y, 0},
    {u"default", Y, N, N, N, Y, 0},
    {u"break", Y, N, N, N, Y, 0},
    {u"continue", Y, N, N, N, Y, 0},
    {u"if", Y, N, N, N, Y, 0},
    {u"for", Y, N, N, N, Y, 0},
    {u"while", Y, N, N, N, Y, 0},
    {u"do", Y, N, N, N, Y, 0},
    {u"template", Y, N, N, N, Y, 0},
    {u"sizeof", Y, N, N, N, Y, 0},
    {u"typeid", Y, N, N, N, Y, 0},
    {u"dynamic_cast", Y, N, N, N, Y, 0},
    {u"static_cast", Y, N, N, N, Y, 0},
    {u"const_cast", Y, N, N, N, Y, 0},
    {u"reinterpret_cast", Y, N, N, N, Y, 0},
    {u"this", Y, N, N, N, Y, 0},
    {u"true", Y, N, N, N, Y, VAR_BOOL},
    {u"false", Y, N, N, N, Y, VAR_BOOL},

    {u"public", Y, Y, N, Y, Y, 0},
    {u"private", Y, Y, N, Y, Y, 0},
    {u"protected", Y, Y, N, Y, Y, 0},
    {u"static", Y, Y, N, Y, Y, 0},
    {u"const", Y, Y, N, Y, Y, 0},
    {u"mutable", Y, Y, N, Y, Y, 0},
    {u"explicit", Y, Y, N, Y, Y, 0},
    {u"virtual", Y, Y, N, Y, Y, 0},
    {u"inline", Y, Y, N, Y, Y, 0},
    {u"friend", Y, Y, N, Y, Y, 0},

    {u"extern", N, Y, N, Y, Y, 0},
    {u"volatile", N, Y, N, Y, Y, 0},
    {u"__forceinline", N, Y, N, Y, Y, 0},
    {u"__cdecl", N, Y, N, Y, Y, 0},
    {u"__stdcall", N, Y, N, Y, Y, 0},
    {u"__fastcall", N, Y, N, Y, Y, 0},
    {u"__thiscall", N, Y, N, Y, Y, 0},

    {u"throw", N, N, N, N, Y, 0},
    {u"__super", N, N, N, N, Y, 0},

    {u"void", Y, N, Y, N, Y, VAR_VOID},
    {u"bool", Y, N, Y, N, Y, VAR_BOOL},
    {u"char", Y, N, Y, N, Y, VAR_CHAR},
    {u"short", Y, N, Y, N, Y, VAR_SHORT},
    {u"int", Y, N, Y, N, Y, VAR_INT},
    {u"long", Y, N, Y, N, Y, VAR_LONG},
    {u"float", Y, N, Y, N, Y, 0},
    {u"double", Y, N, Y, N, Y, 0},

    {u"size_t", N, N, Y, N, Y, 0},
    {u"intptr_t", N, N, Y, N, Y, 0},
    {u"uintptr_t", N, N, Y, N, Y, 0},
    {u"wchar_t", N, N, Y, N, Y, 0},
    {u"__int8", N, N, Y, N, Y, 0},
    {u"__int16", N, N, Y, N, Y, 0},
    {u"__int32", N, N, Y, N, Y, 0},
    {u"__int64", N, N, Y, N, Y, 0},
    {u"int8_t", N, N, Y, N, Y, 0},
    {u"uint8_t", N, N, Y, N, Y, 0},
    {u"int16_t", N, N, Y, N, Y, 0},
    {u"uint16_t", N, N, Y, N, Y, 0},
    {u"int32_t", N, N, Y, N, Y, 0},
    {u"uint32_t", N, N, Y, N, Y, 0},
    {u"int64_t", N, N, Y, N, Y, 0},
    {u"uint64_t", N, N, Y, N, Y, 0},

    {u"signed", N, Y, Y, N, Y, 0},
    {u"unsigned", N, Y, Y, N, Y, 0},

    {u"super", Y, N, N, N, N, 0},
    {u"null", Y, N, N, N, N, VAR_NULL},

    {u"byte", Y, N, Y, N, N, VAR_BYTE},
    {u"sbyte", Y, N, Y, N, N, VAR_SBYTE},
    {u"ushort", Y, N, Y, N, N, VAR_USHORT},
    {u"uint", Y, N, Y, N, N, VAR_UINT},
    {u"uintptr", Y, N, Y, N, N, 0},
    {u"ulong", Y, N, Y, N, N, VAR_ULONG},
    {u"flt", Y, N, Y, N, N, VAR_FLT},
    {u"dbl", Y, N, Y, N, N, VAR_DBL},
    {u"ptr", Y, N, Y, N, N, 0},
    {u"cptr", Y, N, Y, N, N, 0},
    {u"char8", Y, N, Y, N, N, VAR_CHAR8},
    {u"cchar8", Y, N, Y, N, N, 0},
    {u"cchar", Y, N, Y, N, N, 0},
};

// The order written here does not matter, since set-up sorts the table before it is searched.
MV_GLOBAL_ORDER(GlobalOrder::SCRIPT_PREPROC_KEYWORDS) Str PreprocKeywords[PREPROC_KEYWORDS] = {u"include", u"if",     u"ifdef",   u"ifndef", u"elif",  u"else",
                                         u"endif",   u"define", u"defined", u"pack",   u"pragma"};

// Places 0 to 93 match Keywords and places 94 to 104 match PreprocKeywords, both after sorting. A
// list that is not empty also marks set-up as done.
Memc<SymbolPtr> KeywordSymbols;

namespace {
// Filled by set-up before the first keyword symbol is made.
Int KeywordOfPlace[KEYWORDS]; // per place in code-unit order: the entry of Keywords and KeywordSymbols

// An alias is a base type with a number of pointers and const bits on top. Bit 0 of constBits
// applies to the base: cptr is one pointer to const void, and cchar is a const char with no
// pointer. A null target stands for the integer type as wide as a pointer, which set-up looks up.
struct Alias {
  CChar* name;
  CChar* target;
  Byte   ptrs, constBits;
};
// uintptr holds a whole address: ulong with 8-byte pointers.
const Alias Aliases[] = {
    {u"ptr", u"void", 1, 0},       {u"cptr", u"void", 1, 1},        {u"cchar8", u"char8", 0, 1},
    {u"cchar", u"char", 0, 1},     {u"float", u"flt", 0, 0},        {u"double", u"dbl", 0, 0},
    {u"uintptr", null, 0, 0},      {u"size_t", u"uintptr", 0, 0},   {u"intptr_t", u"uintptr", 0, 0},
    {u"uintptr_t", u"uintptr", 0, 0}, {u"wchar_t", u"char", 0, 0},  {u"__int8", u"sbyte", 0, 0},
    {u"int8_t", u"sbyte", 0, 0},   {u"__int16", u"short", 0, 0},    {u"int16_t", u"short", 0, 0},
    {u"__int32", u"int", 0, 0},    {u"int32_t", u"int", 0, 0},      {u"__int64", u"long", 0, 0},
    {u"int64_t", u"long", 0, 0},   {u"uint8_t", u"byte", 0, 0},     {u"uint16_t", u"ushort", 0, 0},
    {u"uint32_t", u"uint", 0, 0},  {u"uint64_t", u"ulong", 0, 0},   {u"signed", u"int", 0, 0},
    {u"unsigned", u"uint", 0, 0},
};

// The raw-array sort and search take the generic comparison form.
const KeywordDesc& AsKeyword(CPtr p) { return *static_cast<const KeywordDesc*>(p); }
const Str&         AsStr(CPtr p) { return *static_cast<const Str*>(p); }
const BStr&        AsBStr(CPtr p) { return *static_cast<const BStr*>(p); }
// Orders two table entries, for sorting. The search forms below take the table entry first and the
// wanted name second, and must order names just as the sort did, or the binary search would miss
// entries that are there.
Int CompareKeyword(CPtr a, CPtr b) { return Compare(AsKeyword(a).name(), AsKeyword(b).name(), true); }
Int CompareName(CPtr a, CPtr b) { return Compare(AsStr(a)(), AsStr(b)(), true); }
Int CompareKeywordName(CPtr a, CPtr name) { return Compare(AsKeyword(a).name(), AsStr(name)(), true); }
// Takes the word as a view into its line, so the tokenizer need not build a string for each
// lookup.
Int CompareKeywordWord(CPtr a, CPtr word) { return Compare(AsKeyword(a).name, AsBStr(word)); }
Int CompareNameWord(CPtr a, CPtr word) { return Compare(AsStr(a), AsBStr(word)); }

// The place found by the search counts only on a hit; a miss gives -1 whatever was left in index.
Int Search(CPtr table, Int elms, Int elm_size, CPtr name, CompareFunc compare) {
  Int index;
  return _BinarySearch(table, elms, elm_size, name, index, compare) ? index : -1;
}
} // namespace

Int FindKeyword(const Str& name) {
  return Search(Keywords, KEYWORDS, sizeof(KeywordDesc), &name, CompareKeywordName);
}
Int FindKeyword(const BStr& word) {
  return Search(Keywords, KEYWORDS, sizeof(KeywordDesc), &word, CompareKeywordWord);
}
Int FindPreprocKeyword(const Str& name) {
  return Search(PreprocKeywords, PREPROC_KEYWORDS, sizeof(Str), &name, CompareName);
}
Int FindPreprocKeyword(const BStr& word) {
  return Search(PreprocKeywords, PREPROC_KEYWORDS, sizeof(Str), &word, CompareNameWord);
}

void SetUpKeywords() {
  if (KeywordSymbols.elms()) return;
  // Comes before the first symbol is made, so that all of them enter the cache under the same rule
  // for comparing names.
  Symbols.caseSensitive(true);
  // Both sorts must come before the loops that make symbols: these pair a symbol with its entry by
  // index alone, and sorting afterwards would leave the pairs mismatched.
  _Sort(Keywords, KEYWORDS, sizeof(KeywordDesc), CompareKeyword);
  _Sort(PreprocKeywords, PREPROC_KEYWORDS, sizeof(Str), CompareName);

  // The tokenizer knows keywords by their code-unit order, the table is
  // sorted as names compare: the one mapped to the other.
  Int order[KEYWORDS];
  for (Int i = 0; i < KEYWORDS; i++) order[i] = i;
  // Sorts indexes and leaves the table as it is, so order[p] is the table index of the keyword at
  // place p. By code units an underscore precedes the small letters, so place 0 is "__cdecl", and
  // "__int16" precedes "__int8" because '1' is below '8'.
  std::sort(order, order + KEYWORDS, [](Int a, Int b) {
    return std::u16string_view(Keywords[a].name(), size_t(Keywords[a].name.length())) <
           std::u16string_view(Keywords[b].name(), size_t(Keywords[b].name.length()));
  });
  for (Int i = 0; i < KEYWORDS; i++) KeywordOfPlace[i] = order[i];

  for (const KeywordDesc& k : Keywords) {
    Symbol& s = *KeywordSymbols.New().require(k.name);
    // Raised by hand rather than through a declaring handle, so no handle's end takes this
    // declaration away.
    s.declCount++;
    s.type = SYMBOL_KEYWORD;
    // Several type keywords, such as float and size_t, have 0 here and get their meaning from the
    // alias loop below.
    s.varType = Byte(k.varType);
    if (k.type) s.flags |= SYMF_TYPE;
    // The C++ and script columns are stored inverted, as flags for what a keyword is not. "byte"
    // ends up with SYMF_TYPE and SYMF_NOT_CPP; "volatile" gets SYMF_SPECIFIER, SYMF_SPACE_AFTER
    // and SYMF_HIDDEN.
    if (!k.cpp) s.flags |= SYMF_NOT_CPP;
    if (k.specifier) s.flags |= SYMF_SPECIFIER;
    if (k.spaceAfter) s.flags |= SYMF_SPACE_AFTER;
    if (!k.script) s.flags |= SYMF_HIDDEN;
  }

  for (const Alias& a : Aliases) {
    // Every alias name is also an entry of Keywords, so this adds a value to a symbol that already
    // has its type and flags from the loop above.
    Symbol* s = Symbols.require(a.name); // uncounted: permanent
    if (!s) continue;
    // The base is the target's symbol as named, with no alias followed: size_t points to uintptr,
    // and uintptr in turn to the pointer-wide integer. Reaching the basic type from size_t
    // therefore takes two steps.
    s->value.base.require(a.target ? Str(a.target) : Str(VarTypeName(PointerIntVarType())));
    s->value.ptrs = I8(a.ptrs);
    s->value.constBits = a.constBits;
  }

  for (const Str& p : PreprocKeywords) {
    // The '#' keeps a directive apart from the keyword of the same spelling: "#if" and "if", or
    // "#else" and "else", are separate symbols.
    Symbol& s = *KeywordSymbols.New().require(Str(u"#") + p);
    s.declCount++;
    s.type = SYMBOL_PREPROC;
    // These two directives take nothing after them, so completing them adds no space.
    if (!Equal(p(), u"else") && !Equal(p(), u"endif")) s.flags |= SYMF_SPACE_AFTER;
  }
}

Symbol* TokenKeywordSymbol(Int place) {
  // The list reaches 94 symbols only after KeywordOfPlace is filled, so passing this check also
  // means that the map can be used. A call made before set-up gets null.
  if (place < 0 || place >= KEYWORDS || KeywordSymbols.elms() < KEYWORDS) return null;
  // Two steps: the place gives the table index, and that index gives the symbol. The pointer is
  // borrowed from KeywordSymbols, which keeps the reference.
  return KeywordSymbols[KeywordOfPlace[place]];
}

Symbol* VarTypeSymbol(Int type) {
  // Checked before the name is asked for, so VarTypeName sees only types from VAR_VOID up to, but
  // not including, VAR_NUM. The 0 that marks a keyword without a basic type is refused here too.
  if (type < VAR_VOID || type >= VAR_NUM || type == VAR_ENUM) return null;
  return Symbols.require(Str(VarTypeName(type)));
}

// Compares the word with one name after another and returns at the first match, so it needs
// neither the sorted tables nor set-up. Any text may be passed in, keyword or not.
Str KeywordHelp(const Str& k) {
  auto is = [&](CChar8* name) { return Equal(k(), name, true); };
  if (is("continue")) return "proceed to the next step of current loop";
  if (is("break")) return "break current loop or case statement";
  if (is("return")) return "return from function";
  if (is("if"))
    return "Perform conditional code.\n\nSample usage:\n\n   int x;\n   if(x>0)..; // do codes if x is greater than 0";
  if (is("goto"))
    return "Jump to specified label (code position).\n\nSample usage:\n\n   for(int x=0; x<10; x++)\n   {\n      for(int "
           "y=0; y<10; y++)\n      {\n         if(..)goto break_both_loops;\n      }\n   }\nbreak_both_loops: // "
           "specify label";
  if (is("sizeof"))
    return "Obtain size of element in bytes.\n\nSample usage:\n\n   byte b;\n   sizeof(b   ); // 1\n   sizeof(byte); "
           "// 1\n\n   int i;\n   sizeof(i  ); // 4\n   sizeof(int); // 4";
  if (is("this"))
    return "Get reference to self.\n\nSample usage:\n\n   class Class\n   {\n      int value;\n\n      void set(int "
           "value) {this.value=value;}\n   }";
  // Keywords that work together or mean the same share one text, here the script spelling and the
  // C++ one. The switch group and the floating-point names below do likewise, so a new spelling
  // needs only another test in the condition.
  if (is("super") || is("__super"))
    return "Access member/method of a base class.\n\nSample usage:\n\n   class BaseClass\n   {\n      void method() // "
           "base method\n      {\n      }\n   }\n   class ExtendedClass : BaseClass\n   {\n      void method() // "
           "extended method\n      {\n         super.method(); // call base method\n      }\n   }";
  if (is("switch") || is("case") || is("default"))
    return "keyword used to perform different codes basing on a value of parameter.\n\nSample usage:\n\nint "
           "x;\nswitch(x)\n{\n   case 0: .. break; // do codes for 0 value\n\n   case 1: .. break; // do codes for 1 "
           "value\n\n   case 2:\n   case 3: .. break; // do codes for 2,3 values\n\n   default: .. break; // do codes "
           "for all other values\n}";
  if (is("bool")) return "Boolean value 'true' or 'false' (8-bit size).";
  if (is("char")) return "Unicode Character (16-bit size).";
  if (is("cchar")) return "Const Unicode Character (16-bit size).";
  if (is("char8")) return "Ansi Character (8-bit size).";
  if (is("cchar8")) return "Const Ansi Character (8-bit size).";
  if (is("sbyte")) return "Signed Integer -128 .. 127 (8-bit size).";
  if (is("byte")) return "Unsigned Integer 0 .. 255 (8-bit size).";
  if (is("short")) return "Signed Integer -32 768 .. 32 767 (16-bit size).";
  if (is("ushort")) return "Unsigned Integer 0 .. 65 535 (16-bit size).";
  if (is("int")) return "Signed Integer -2 147 483 648 .. 2 147 483 647 (32-bit size).";
  if (is("uint")) return "Unsigned Integer 0 .. 4 294 967 295 (32-bit size).";
  if (is("long"))
    return "Signed Integer -9 223 372 036 854 775 808 ..  9 223 372 036 854 775 807 (64-bit size).";
  if (is("ulong")) return "Unsigned Integer 0 .. 18 446 744 073 709 551 615 (64-bit size).";
  if (is("flt") || is("float")) return "Floating Point 1-bit sign + 8-bit exponent + 23-bit mantissa (32-bit size).";
  if (is("dbl") || is("double"))
    return "Floating Point 1-bit sign + 11-bit exponent + 52-bit mantissa (64-bit size).";
  if (is("ptr")) return "General Pointer (32-bit or 64-bit).";
  if (is("cptr")) return "General Pointer to const data (32-bit or 64-bit).";
  if (is("uintptr")) return "Unsigned Integer capable of storing full memory address (32-bit or 64-bit).";
  // Reached by keywords with no text of their own, such as "while", as well as by words that are
  // no keyword. Aliases are not followed either: "size_t" ends here although "uintptr", its
  // target, has a text.
  return Str();
}
} // namespace MV
