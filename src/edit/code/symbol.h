// Symbols: every name the code editor and the script compiler know, held in
// the global cache `Symbols` under its full name (the key: the names from the
// outermost space down, joined by '\'). Everything that refers to a symbol
// holds a SymbolPtr.
//
// Index:
//   SYMBOL_TYPE, SYMBOL_FLAG     kinds and flag bits
//   Symbol                       the record; its queries are implemented in
//     symbol.cpp                 construction, names, clearing
//     symbol_text.cpp            display texts, definitions, comments
//     symbol_query.cpp           kind and place queries, bodies, dependencies
//     class_layout.cpp           sizes, alignments and offsets
//     class_virtual.cpp          virtual functions and destructors
//     class_access.cpp           base reachability and access rules
//   Symbols                      the cache (symbol_cache.cpp), with a hash index
//                                of its keys and direct references (symbol_index.h)
#pragma once
#include <memory>

#include "base/cache.h"
#include "edit/code/code_source.h"
#include "edit/code/qualified_type.h"
#include "edit/code/var_type.h"

namespace MV {
enum SYMBOL_TYPE : Byte {
  SYMBOL_NONE,      // not declared yet
  SYMBOL_KEYWORD,   // type keywords and their aliases carry a value type
  SYMBOL_PREPROC,   // "#include" and the other directives
  SYMBOL_ENUM,
  SYMBOL_ENUM_ELM,  // value type: its enumeration
  SYMBOL_TYPEDEF,   // value type: the target
  SYMBOL_NAMESPACE,
  SYMBOL_CLASS,     // class, struct or union
  SYMBOL_TYPENAME,  // template type parameter
  SYMBOL_FUNC_LIST, // the overloads of one function name
  SYMBOL_FUNC,      // one overload; also a function-pointer variable
  SYMBOL_VAR,       // variable, member, parameter, value template parameter
  SYMBOL_SPACE,     // braced block inside a function body
  SYMBOL_LABEL,     // goto label inside a function body
  SYMBOL_NUM,
};

enum SYMBOL_FLAG : UInt {
  SYMF_FUNC_REF = 0x1, // function declared through '&' inside the declarator's parentheses
  SYMF_HAS_INIT = 0x2, // initializer or default value in initStart..initEnd
  SYMF_STATIC = 0x4,
  SYMF_VIRTUAL = 0x8,
  SYMF_FRIEND = 0x10,
  SYMF_MUTABLE = 0x20,
  SYMF_EXPLICIT = 0x40,
  SYMF_PRIVATE = 0x80,
  SYMF_PROTECTED = 0x100, // neither: public
  SYMF_CTOR = 0x200,
  SYMF_DTOR = 0x400,
  SYMF_HAS_BODY = 0x800,
  SYMF_CONST_METHOD = 0x1000,
  SYMF_PARAM = 0x2000,
  SYMF_TYPE = 0x4000, // names a type
  SYMF_UNION = 0x8000,
  SYMF_NAMELESS = 0x10000,
  SYMF_TRANSPARENT = 0x20000, // its children count as children of the next non-transparent ancestor
  SYMF_HIDDEN = 0x40000,      // never offered in symbol lists and suggestions
  SYMF_SPACE_AFTER = 0x80000, // completing the name inserts a space
  SYMF_OUTSIDE_CLASS = 0x100000,
  SYMF_IN_TYPEDEF = 0x200000,
  SYMF_SPECIFIER = 0x400000,
  SYMF_NOT_CPP = 0x800000,
  SYMF_UPPER_CASE = 0x1000000,
  SYMF_NEEDS_DEFAULT_CTOR = 0x2000000,
  SYMF_MARKED = 0x4000000,
  SYMF_TOKENS_REMAPPED = 0x8000000,
  SYMF_BODY_PARSED = 0x10000000,
};

struct ClassLayout;

struct Symbol {
  // The fields that counting references and the passes over every cached
  // symbol read come first, beside the cache's count just before the
  // record: such a visit reads one or two cache lines, not the whole record.
 private:
  Bool _cached = false; // an element of Symbols, in its index

 public:
  Byte        type = SYMBOL_NONE;
  Byte        varType = VAR_NONE; // of a basic type keyword; VAR_ENUM for enumerations and their elements
  Byte        access = 2;         // of a class: for members declared from here on (0 private, 1 protected, 2 public)
  Byte        depth = 0;          // 0 without parent, else the parent's + 1
  Byte        funcPtrLevels = 0;  // '*' inside the declarator's parentheses of a function-pointer variable
  Byte        pack = DefaultPack; // packing limit of a class's layout
  UShort      declCount = 0;      // declarations that currently declare it
  UShort      fwdCount = 0;       // forward declarations that currently declare it
  UShort      namelessCounter = 0;
  UInt        flags = 0;          // SYMBOL_FLAG
  Int         frameOffset = -1;   // of a parameter or local, set by the compiler
  Int         declToken = -1;     // index of the declaring token in its source's token list
  UInt        namelessId = 0;     // the number a nameless symbol shows in fullName (NumberNamelessSymbols)
  CodeSource* source = null;      // the document that declares it; null for keywords
  SymbolPtr   parent;             // the enclosing space; null at the outermost level
  Memc<Symbol*> dependencies;     // classes whose complete definition this one needs (emptied for every symbol a build)
  Str           name;             // the last part of the full name
  Str           key;              // the full name: the key in the symbol cache (the cache's own text)
  Memc<SymbolPtr>     funcs;          // of a function list: its overloads
  Memc<SymbolPtr>     templateParams; // in declaration order
  QualifiedType       value;          // type of a variable, result of a function, target of a typedef ...
  Memc<SymbolPtr>     params;         // of a function, in order
  Memc<SymbolPtr>     initMembers;    // of a constructor: the members of its initializer list
  Memc<Symbol*>       members;        // of a class: data members and function lists; of a function: labels and locals
  Memc<QualifiedType> bases;          // of a class, in declaration order
  Int typeStart = 0, typeEnd = -1; // token range of the type part
  Int nameStart = 0, nameEnd = -1; // token range of the declarator
  Int initStart = 0, initEnd = -1; // token range of the initializer (with SYMF_HAS_INIT)

  Symbol();
  ~Symbol();
  Symbol(const Symbol&) = delete;
  Symbol& operator=(const Symbol&) = delete;

  // Everything a declaration set up goes; type, counts, names, declToken and
  // source stay.
  Symbol& clear();
  // Whether clear would change nothing but the upper-case flag, which stays
  // right while the name does: a symbol the cache has just made is cleared
  // already. Kept beside clear so that the two name the same fields.
  Bool cleared() const;
  // Stores the key and its last part as the name; always true.
  Bool setName(const Str& fullKey);
  // As setName, for the key the symbol cache stores for this very element,
  // which outlives the symbol: key and name read its text in place instead
  // of holding copies (every symbol a build makes would copy it twice).
  void viewName(const Str& storedKey);
  Bool nameIs(CChar8* text) const; // case-sensitive
  Bool declared() const { return declCount || fwdCount; }

  // Display texts.
  CChar8* typeName() const;
  Str fullName() const;    // dotted; "nameless-" + namelessId for a nameless symbol
  Str displayName() const;
  Str cppName() const;     // display names from the outermost space, joined by '.'
  Str definition() const;  // the declaration's type and declarator text
  Str definitionColored(Int paramIndex) const; // with that parameter marked red
  Str comments() const;    // the help or trailing comment, coloured
  Str keywordHelp() const; // a keyword's help, else the declaration's trailing comment

  // Kind and place.
  Symbol* parentNonTransparent() const;
  Symbol* firstNonTransparent() const;
  Symbol* outermostClass() const;
  Symbol* nearestClass() const;
  Symbol* nearestNamespace() const;
  Symbol* enclosingFunc() const;
  Symbol* outermostFunc() const;
  Bool    insideFunc() const;
  Bool    isAncestorOf(const Symbol* other) const;
  Int     accessLevel() const; // 0 private, 1 protected, 2 public
  Bool    isStatic() const;
  Bool    isGlobal() const;
  Bool    isVar() const;
  Bool    isFunc() const;
  Bool    isClassNonStatic() const;
  Bool    isClassNonStaticFunc() const { return isFunc() && isClassNonStatic(); }
  Bool    isGlobalFunc() const { return isFunc() && isGlobal(); }
  Bool    isGlobalAndStatic() const { return isGlobal() && isStatic(); }
  Bool    isGlobalOrStatic() const { return isGlobal() || isStatic(); }
  Bool    insideTemplateClass() const;
  Bool    isTemplateFunc() const;
  Int     templateClassLevels() const;
  Bool    isOperatorKeyword() const;
  Int     realParams() const;
  Bool    sameFuncParams(const Symbol& other) const;
  Token*  declaringToken() const; // the token at declToken, or null
  Bool    isConstIntVar() const;

  // Function bodies and token indexes.
  void resetBody();
  void remapTokens(const Memc<Int>& newIndex);
  void addDependency(Symbol* used);
  void addDependency(const QualifiedType& type);

  // Layout (args: the template arguments that apply to this symbol).
  Int  size(Bool refAsPtr, const Memc<QualifiedType>* args, RecursionGuard& guard) const;
  Int  size(Bool refAsPtr = true, const Memc<QualifiedType>* args = null) const { RecursionGuard g; return size(refAsPtr, args, g); }
  Int  alignment(const Memc<QualifiedType>* args, RecursionGuard& guard) const;
  Int  alignment(const Memc<QualifiedType>* args = null) const { RecursionGuard g; return alignment(args, g); }
  // End offset of the first count bases (all bases for a count beyond them).
  Int  baseOffset(Int count, const Memc<QualifiedType>* args, RecursionGuard& guard) const;
  Int  baseOffset(Int count, const Memc<QualifiedType>* args = null) const { RecursionGuard g; return baseOffset(count, args, g); }
  // Offset of base i inside the class (0 for an empty base); -1 without it.
  Int  baseStart(Int i, const Memc<QualifiedType>* args, RecursionGuard& guard) const;
  Int  baseStart(Int i, const Memc<QualifiedType>* args = null) const { RecursionGuard g; return baseStart(i, args, g); }
  // Offset of a data member, or the class size for null; found tells
  // whether the member was met.
  Int  memberOffset(const Symbol* member, Bool* found, const Memc<QualifiedType>* args, RecursionGuard& guard) const;
  Int  memberOffset(const Symbol* member, Bool* found = null, const Memc<QualifiedType>* args = null) const {
    RecursionGuard g;
    return memberOffset(member, found, args, g);
  }

  // Virtual functions and destructors.
  Bool hasVirtualDestructor(const Memc<QualifiedType>* args, RecursionGuard& guard) const;
  Bool hasVirtualDestructor(const Memc<QualifiedType>* args = null) const { RecursionGuard g; return hasVirtualDestructor(args, g); }
  Bool hasVirtualFunc(const Symbol* func, const Memc<QualifiedType>* args, RecursionGuard& guard) const;
  Bool hasVirtualFunc(const Symbol* func, const Memc<QualifiedType>* args = null) const { RecursionGuard g; return hasVirtualFunc(func, args, g); }
  Bool hasVirtualFuncs(const Memc<QualifiedType>* args, RecursionGuard& guard) const;
  Bool hasVirtualFuncs(const Memc<QualifiedType>* args = null) const { RecursionGuard g; return hasVirtualFuncs(args, g); }
  Bool isVirtualFunc(const Memc<QualifiedType>* args = null) const;
  Bool hasDestructor(const Memc<QualifiedType>* args, RecursionGuard& guard) const;
  Bool hasDestructor(const Memc<QualifiedType>* args = null) const { RecursionGuard g; return hasDestructor(args, g); }
  Bool resultType(const Memc<QualifiedType>* args, QualifiedType& out) const;

  // Base reachability.
  Bool isBaseOf(const Symbol* target, const Memc<QualifiedType>* args, RecursionGuard& guard) const;
  Bool isBaseOf(const Symbol* target, const Memc<QualifiedType>* args = null) const { RecursionGuard g; return isBaseOf(target, args, g); }
  Bool derivesFrom(const Symbol* target, const Memc<QualifiedType>* args, Bool includeSelf, Bool onlyPublic, RecursionGuard& guard) const;
  Bool derivesFrom(const Symbol* target, const Memc<QualifiedType>* args = null, Bool includeSelf = true, Bool onlyPublic = false) const {
    RecursionGuard g;
    return derivesFrom(target, args, includeSelf, onlyPublic, g);
  }
  Bool reachesThroughPrivateBase(const Symbol* target, const Memc<QualifiedType>* args, Bool privateHere, RecursionGuard& guard) const;
  Bool reachesThroughPrivateBase(const Symbol* target, const Memc<QualifiedType>* args = null, Bool privateHere = false) const {
    RecursionGuard g;
    return reachesThroughPrivateBase(target, args, privateHere, g);
  }

  // Access rules: may this member be used at a place in space through an
  // object of class objClass; may this symbol be named from the space from.
  Bool canBeAccessed(Symbol* objClass, const Memc<QualifiedType>* objArgs, Symbol* space, Bool memberAccess, Bool exact,
                     Bool includeSelf, Bool allowClass) const;
  Bool canBeAccessedFrom(Symbol* from, Symbol* space, Bool noKeywords, const Memc<Symbol*>& usable) const;

 private:
  mutable std::unique_ptr<ClassLayout> _layout; // kept while a LayoutCacheScope lives
  mutable UInt                         _layoutGeneration = 0;

  friend struct ClassLayout;
  friend void IndexSymbol(Symbol& s);
  friend void UnindexSymbol(Symbol& s);
  friend void IncRef(Symbol* s);
  friend void DecRef(Symbol* s);
  friend void Retarget(Symbol* gained, Symbol* lost);
};

// The symbol cache: case-sensitive keys compared as paths ('/' and '\'
// equal, a trailing separator ignored), so no key holds '/'.
extern Cache<Symbol> Symbols;
} // namespace MV
