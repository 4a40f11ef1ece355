// Counted references to symbols of the symbol cache. A symbol lives while any
// SymbolPtr holds it. Declaring references (SymbolDeclPtr, SymbolFwdPtr)
// also count the declarations that currently declare their symbol: when
// the last one goes the symbol is cleared, though it stays cached while
// plain references remain.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct Symbol;

struct SymbolPtr {
  SymbolPtr() {}
  explicit SymbolPtr(Symbol* s); // adds a reference
  SymbolPtr(const SymbolPtr& p);
  SymbolPtr(SymbolPtr&& p) noexcept : _s(p._s) { p._s = null; }
  ~SymbolPtr() { if (_s) release(); }

  // Nothing changes when both point at the same symbol.
  SymbolPtr& operator=(const SymbolPtr& p) { return set(p._s); }
  SymbolPtr& operator=(SymbolPtr&& p) noexcept;
  SymbolPtr& operator=(Symbol* s) { return set(s); }

  SymbolPtr& set(Symbol* s); // the old symbol loses a reference, s gains one
  SymbolPtr& clear();
  // The symbol of a full name (its key), made when absent; empty: null.
  SymbolPtr& require(const Str& key);
  // The cached symbol of a key, declared or not; null when absent.
  SymbolPtr& find(const Str& key);
  // require and find of a key whose SymbolKeyHash the caller has.
  SymbolPtr& require(const Str& key, U64 hash);
  SymbolPtr& find(const Str& key, U64 hash);
  // Takes over a reference already counted for s (replacing the one held).
  SymbolPtr& adopt(Symbol* s);

  Symbol* operator()() const { return _s; }
  operator Symbol*() const { return _s; }
  Symbol* operator->() const { return _s; }
  Symbol& operator*() const { return *_s; }

 private:
  Symbol* _s = null;

  void release();
};

// A declaration (Forward false: declCount) or forward declaration (Forward
// true: fwdCount) of one symbol, with its reference. Not copyable: each one
// stands for one declaration in a document.
template <Bool Forward> struct _SymbolCountPtr {
  _SymbolCountPtr() {}
  _SymbolCountPtr(const _SymbolCountPtr&) = delete;
  _SymbolCountPtr& operator=(const _SymbolCountPtr&) = delete;
  ~_SymbolCountPtr() { clear(); }

  // Counts one declaration of s (after releasing the previous one); null
  // only releases.
  _SymbolCountPtr& declare(Symbol* s);
  // The symbol of the key, made when absent, declared once more.
  _SymbolCountPtr& declare(const Str& key);
  _SymbolCountPtr& declare(const Str& key, U64 hash); // with its SymbolKeyHash
  // Counts one declaration of s, whose reference the caller has already
  // counted (RequireCounted, FindIndexed); null only releases.
  _SymbolCountPtr& declareCounted(Symbol* s) { return take(s); }
  // Releases the declaration: at zero the symbol is cleared.
  _SymbolCountPtr& clear();

  Symbol* operator()() const { return _s; }
  operator Symbol*() const { return _s; }
  Symbol* operator->() const { return _s; }

 private:
  Symbol* _s = null;

  // Declares s, whose reference the caller has already counted.
  _SymbolCountPtr& take(Symbol* s);
};
typedef _SymbolCountPtr<false> SymbolDeclPtr;
typedef _SymbolCountPtr<true>  SymbolFwdPtr;

// The symbol of a whole key with its SymbolKeyHash (key zero-terminated
// after length units), made when absent, with one counted reference for
// the caller; null for an empty key. For a key the caller has just looked
// up in vain: the cache's own search is the only one made.
Symbol* RequireCounted(CChar* key, Int length, U64 hash);

// Appends a reference to s (null included).
SymbolPtr& Add(Memc<SymbolPtr>& list, Symbol* s);
// Appends s unless already there; whether it was added.
Bool Include(Memc<Symbol*>& list, Symbol* s);
// flags with the given bits set (on) or cleared.
inline UInt FlagSet(UInt& flags, UInt bits, Bool on) { return flags = on ? flags | bits : flags & ~bits; }
} // namespace MV
