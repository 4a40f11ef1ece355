// Names of symbols: the dotted form people read and the key form of the
// symbol cache, names for nameless symbols, and fresh unique names.
//
// Every random name comes from one generator that tests can seed, and is
// drawn again while a symbol of the resulting key is declared, so that two
// declarations never merge by chance.
#pragma once
#include "base/str.h"

namespace MV {
struct Symbol;
struct Randomizer;

// '.' becomes '\' and then '/' a backtick (keys compare as paths, where '/'
// would equal '\').
Str SymbolNameToKey(const Str& name);
// '\' becomes '.' and then a backtick '/'.
Str SymbolKeyToName(const Str& key);
// The dotted name of the parent of a dotted name.
Str SymbolKeyParent(const Str& name);

// The generator of every random name; seeded from the system on first use
// unless seeded before.
Randomizer& SymbolRandom();
void        SeedSymbolRandom(UInt a, UInt b, UInt c);
// 32 random bits as 8 upper-case hexadecimal digits.
Str RandomId();

// With a parent: "Nameless " + the parent's counter, which goes up by one.
// At the outermost level: "Nameless " + RandomId, drawn again while taken.
Str NamelessName(Symbol* parent);
// "Unique " + name + " " + RandomId, drawn again while that key is declared.
Str UniqueName(const Str& name);
// The key of a new overload of a function list: the list's key, '\' and a
// RandomId, drawn again while that key is declared; hash, when given,
// receives the key's SymbolKeyHash.
Str NewOverloadKey(const Symbol& list, U64* hash = null);

// Numbers the declared, global, nameless symbols for which `include` holds
// (every one when null) from 0, over the cache from its last element to its
// first, into namelessId: the names of their generated files.
void NumberNamelessSymbols(Bool (*include)(const Symbol& s) = null);
} // namespace MV
