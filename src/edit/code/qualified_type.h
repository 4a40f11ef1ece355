// The type of a value in the script language model: a base type symbol with
// const qualifiers per level, pointer levels, array dimensions, a reference
// flag and bound template arguments.
//
// Levels: level 0 is the base, level k (1..ptrs) the pointer after the k-th
// '*', and the dimension at index i is level ptrs + i + 1; constBits has one
// bit per level. Dimensions are kept innermost first: a positive value is a
// size, DIM_UNKNOWN a dimension of unknown size, DIM_PTR a pointer level that
// sits outside an array.
#pragma once
#include "base/memc.h"
#include "base/mems.h"
#include "edit/code/recursion_guard.h"
#include "edit/code/symbol_ptr.h"

namespace MV {
enum QUALIFIED_TYPE_FLAG : Int {
  QTF_REFERENCE = 0x1,
  // On a class's base entries; neither: public inheritance.
  QTF_PRIVATE_BASE = 0x80,
  QTF_PROTECTED_BASE = 0x100,
};
constexpr Int  DIM_UNKNOWN = -1;
constexpr Int  DIM_PTR = -2;
constexpr Byte TMPL_INDEX_NONE = 255;

struct QualifiedType {
  SymbolPtr base;      // type keyword, class, enumeration, typedef or template type parameter
  Byte      constBits = 0;
  I8        ptrs = 0;  // pointer levels written with '*'
  Byte      tmplIndex = TMPL_INDEX_NONE; // template parameter this type binds to while deducing
  Int       flags = 0; // QUALIFIED_TYPE_FLAG
  Mems<Int> dims;
  Memc<QualifiedType> templateArgs; // each with its boundParam
  SymbolPtr boundParam; // of a template argument: the parameter it binds

  QualifiedType() {}
  QualifiedType(const QualifiedType& t) { *this = t; }
  QualifiedType& operator=(const QualifiedType& t);

  QualifiedType& setBase(Symbol* s) { base = s; return *this; } // re-points only when it differs
  // Qualifiers, dimensions and both symbols gone; with all the template
  // arguments too, else only their tmplIndex reset.
  QualifiedType& clear(Bool all);

  Bool isRef() const { return flags & QTF_REFERENCE; }
  Int  outerLevel() const { return ptrs + dims.elms(); }
  Bool levelConst(Int level) const { return UInt(level) < 8 && (constBits >> level) & 1; }
  Bool isConst() const { return levelConst(outerLevel()); } // the outermost level
  QualifiedType& setConst(Bool on);

  Bool isPtr() const;   // the outermost level is a pointer
  Bool isArray() const; // the outermost level is an array dimension
  Bool isObj() const { return ptrs <= 0 && !dims.elms(); }
  Bool hasPtr() const;  // any pointer level, in ptrs or dims
  Bool isVoidPtr() const;
  Bool isBasicOrPtr() const;

  // Base, pointers and dimensions equal, the const bits and the reference
  // flag as asked, and the arguments bound to every template parameter of
  // the base and its enclosing spaces the same.
  Bool same(const QualifiedType& t, Bool compareConst = true, Bool compareRef = true) const;
  // The match of two declarations of one function: any two template type
  // parameters match each other.
  Bool sameDecl(const QualifiedType& t) const;

  // Bytes of a value; a reference gives the pointer size with refAsPtr.
  // Sizes that do not fit an Int saturate.
  Int  size(Bool refAsPtr, RecursionGuard& guard) const;
  Int  size(Bool refAsPtr = true) const { RecursionGuard g; return size(refAsPtr, g); }
  Int  alignment(RecursionGuard& guard) const;
  Int  alignment() const { RecursionGuard g; return alignment(g); }
  Bool hasDestructor(RecursionGuard& guard) const; // a value needs a destructor call
  Bool hasDestructor() const { RecursionGuard g; return hasDestructor(g); }

  // Follows typedefs, alias keywords, variables, functions, enumeration
  // elements and (with templateArgs) template parameters until a real type
  // remains; at most 127 steps.
  QualifiedType& resolve(const Memc<QualifiedType>* templateArgs, RecursionGuard& guard);
  QualifiedType& resolve(const Memc<QualifiedType>* templateArgs = null) { RecursionGuard g; return resolve(templateArgs, g); }
  // Merges what a typedef stands for into a type that names the typedef;
  // this type's own qualifiers lie outside target's.
  QualifiedType& applyTypedef(const QualifiedType& target, RecursionGuard& guard);
  QualifiedType& applyTypedef(const QualifiedType& target) { RecursionGuard g; return applyTypedef(target, g); }

  Str asText(Bool spaces = true, Bool withConst = true, Bool withRef = true, Bool unknownAsOne = false,
             Bool spaceBeforeClose = false) const;
  // asText's text appended to out, which grows as asText's own string would
  // from out's length (a caller joining many texts keeps one block). With
  // spaces, a space the text would open with is left out after a line feed
  // as it is at the start.
  void appendText(Str& out, Bool spaces = true, Bool withConst = true, Bool withRef = true, Bool unknownAsOne = false,
                  Bool spaceBeforeClose = false) const;
};

// The last argument of args bound to the parameter param, or null.
const QualifiedType* BoundArg(const Memc<QualifiedType>* args, const Symbol* param);
// The symbol that finally names the type of s: template type parameters
// through their bound arguments, everything else through its value type;
// at most 127 steps, qualifiers ignored.
Symbol* ResolveBaseSymbol(Symbol* s, const Memc<QualifiedType>* templateArgs);
} // namespace MV
