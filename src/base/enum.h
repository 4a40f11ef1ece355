// Named enumerations: a list of element names whose values are their
// positions, loaded at run time ("ENUM" files made from C headers in the data
// folder "Enum") so that data and editors can refer to values by name.
// Shared through the resource cache Enums.
#pragma once
#include "base/cache.h"
#include "base/mems.h"

namespace MV {
struct File;

struct Enum {
  struct Elm {
    Char8 name[64]; // zero-terminated, at most 63 characters
  };

  Char8 name[64]; // the enumeration's own name

  Enum();
  ~Enum() { del(); }
  Enum(const Enum&) = delete;
  Enum& operator=(const Enum&) = delete;
  Enum& del();

  Int  elms() const { return _elms.elms(); }
  Elm& elm(Int i) const { return _elms[i]; } // no check
  Elm* elm() const { return _elms.data(); }

  // Value (element index) of the element of that name, ignoring case; -1
  // when there is none or the name is empty.
  Int find(const Str8& name) const;
  // As find; an unknown name ends the program.
  Int operator()(const Str8& name) const;

  // The stored form, without the tag. load empties the enumeration first;
  // on false (a wrong version, data cut short or inconsistent) it stays
  // empty. save: false when a write fell short.
  Bool save(File& f) const;
  Bool load(File& f);
  // The "ENUM" file: the tag, then the stored form. save: false when the
  // file cannot be written completely; load: false (and empty) for a
  // missing file, a wrong tag or a bad stored form.
  Bool save(const Str& name) const;
  Bool load(const Str& name);

  // The C header form: "enum" and the name, then the element names between
  // "{" and "};", one a line, each followed by a comma; UTF-8. saveH: false
  // when the file cannot be written completely.
  Bool saveH(const Str& name) const;
  // False (and empty) for a missing file, no "enum" word or no "{". An
  // element with an assigned value, or two names equal but for case, end
  // the program; loadHTry returns false with that message instead.
  Bool loadH(const Str& name) { return loadH(name, null); }
  Bool loadHTry(const Str& name, Str& error) { return loadH(name, &error); }

  Int* _order; // element indexes sorted by name ignoring case; owned
 private:
  Mems<Elm> _elms; // in value order

  Bool loadH(const Str& name, Str* error);
};
inline Int Elms(const Enum& e) { return e.elms(); }

extern Cache<Enum> Enums;
// Empties Enums (the only way it is emptied) and counts it: a holder of an
// Enum* taken from Enums takes it again when EnumCacheGeneration changed.
void DelEnumCache();
UInt EnumCacheGeneration();

// The editor's conversion of the headers "*.enum.h" under `folder` (the data
// folder's "Enum"): each is saved as its "ENUM" file (the name without
// ".h", given the header's time), and folder + "_enums.h" includes them all
// (its time kept when it existed). Then the handlers added with
// AddEnumsSavedHandler run, in the order they were added (the materials take
// MaterialUserShader and MaterialUserType from Enums and load them again).
// A header that loadH would refuse (an assigned value, two names equal but
// for case) is left out: the result holds its message, one line per such
// header, and is empty when every header was converted.
Str SaveEnumsHeader(Str folder);

// An area that keeps enumerations from Enums registers how to take them
// again after SaveEnumsHeader, at static initialisation. Returns true, for
// use as an initialiser.
Bool AddEnumsSavedHandler(void (*func)());

extern const char ENUM_SEPARATOR_LINE[]; // of the header forms: a slash, 78 asterisks, a slash
} // namespace MV
