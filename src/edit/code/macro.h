// Edit::Macro: one preprocessor definition of the code editor's macro
// tables, with its stored form in the code editor's data file. A table is a
// Memc<Macro> sorted by name in code-unit order.
#pragma once
#include "base/bstr.h"
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct File;
struct StrLibrary;
} // namespace MV

namespace MV::Edit {
struct Source;

struct Macro {
  // One element of the replacement list: literal text, or a parameter.
  struct Elm {
    Byte kind = 0;   // TOKEN_TYPE
    Int  param = -1; // the parameter it stands for; -1 for literal text
    BStr text;       // owned; empty for a parameter
  };

  Bool      upper = false;  // the name holds no lower-case letter
  Bool      suggest = true; // offered by code completion
  Int       params = -1;    // -1 object-like, else the parameter count
  Int       line = -1;      // the defining line in source; -1 none
  Str       name;
  Str       definition;     // the whole text of the defining line
  Memc<Elm> body;
  Source*   source = null;

  // name, upper from it, no line and no source.
  Macro& set(const Str& name);
  // The stored form; true even when the data ends early (what was read
  // stays). source: the loaded source of the stored path, found with
  // findSource (null: none).
  Bool load(File& f, const StrLibrary& lib, Source* (*findSource)(const Str& path) = null);
  // The form load reads; path of source through lib.
  void save(File& f, const StrLibrary& lib) const;
};

// Index of name in a sorted table, or -1.
Int FindMacro(const Memc<Macro>& table, const BStr& name);
Int FindMacro(const Memc<Macro>& table, const Str& name);
// Where name belongs in a sorted table.
Int MacroInsertIndex(const Memc<Macro>& table, const Str& name);
Bool UpperCaseName(const Str& name);

// The four tables of the code editor: the base table ("__cplusplus" and
// "_WIN32"), the built-in one from the data file, the working one formed
// after the project headers were read, and the active one (the working one
// sorted), which completion and edited lines use.
struct MacroTables {
  Memc<Macro> base, builtin, working, active;

  MacroTables& setBase();
  // base + the headers' macros (without "min" and "max"), built-in ones
  // replacing those of the same name and appended; active sorted from it.
  MacroTables& formWorking(const Memc<Macro>& fromHeaders);
};
MacroTables& CodeMacros();
} // namespace MV::Edit
