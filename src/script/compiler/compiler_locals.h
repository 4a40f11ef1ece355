// The local variables and temporaries of the function being compiled. A
// local gets its place on first use (mapLocal), in the frame after the
// ones mapped before it, or in the global heap for a static local; places
// are never reused within one function.
#pragma once
#include "edit/code/compiler.h"

namespace MV {
// Appends an unmapped local that is not static; returns its index.
Int AddLocal(Compiler& c, const QualifiedType& type, Bool named, Token* token);
// Gives the local of an EXPR_MEM_LOCAL layout its offset: AlignOffset of the
// frame size (of the heap size for a static local) for its type's
// alignment, the frame (heap) grown by its size with references counted as
// pointers. A type that needs a destructor puts the index on the destroy
// list. Records the command and scope label of the moment. A local mapped
// already stays as it is (an error with errorIfMapped).
void MapLocal(Compiler& c, const Expression::Mem& mem, Bool errorIfMapped);
// MapLocal without the already-mapped error, for a local layout only.
void MapIfLocal(Compiler& c, const Expression::Mem& mem);
// An EXPR_MEM_LOCAL layout of a valid index whose local has no offset yet.
Bool IsUnmappedLocal(const Compiler& c, const Expression::Mem& mem);
} // namespace MV
