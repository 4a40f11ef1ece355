// The parts of a class object built and torn down by C++'s rules: bases in
// declaration order, then data members in declaration order (each with its
// initial value, or its class's default constructor), before a
// constructor's body; after a destructor's body the members in reverse
// order, then the bases in reverse order. A class that declares no
// constructor (destructor) gets the implicit one, which does only that.
//
// An object is named by a value node: its type (a class) and its memory
// (a local, a global, or "this" inside a method); a part is the same
// memory moved by the part's offset.
#pragma once
#include "edit/code/compiler.h"

namespace MV {
// Whether the class declares a constructor of its own.
Bool DeclaresConstructor(const QualifiedType& t);

// Constructs the object o without arguments: its class's default
// constructor when the class declares constructors, else the implicit one
// (ConstructParts). Messages at d.
void ConstructDefault(Compiler& c, const Expression& o, Token* d, Memc<Byte>& code);
// The bases and members of o, as a constructor does before its body.
void ConstructParts(Compiler& c, const Expression& o, Token* d, Memc<Byte>& code);

// Destroys the object o: its class's declared destructor, else the
// engine's destructor from the binding table, else the implicit one
// (DestroyParts). Nothing when nothing in it needs destroying.
void DestroyObject(Compiler& c, const Expression& o, Token* d, Memc<Byte>& code);
// The members (in reverse) and the bases (in reverse) of o, as a
// destructor does after its body.
void DestroyParts(Compiler& c, const Expression& o, Token* d, Memc<Byte>& code);

// o becomes the object a constructor or destructor runs on ("this").
void ThisObject(Symbol& method, Expression& o);
} // namespace MV
