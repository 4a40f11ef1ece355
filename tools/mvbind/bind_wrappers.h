// Engine binding lists (*.binds) and the wrappers generated from them.
//
// One signature text a line, sorted like the other lists; after it, tab
// separated and optional:
//   via=<C++ function>  a hand-written function serves the text (the text
//                       names no engine function, or the wrapper computes
//                       its own result); a method's object is its first
//                       parameter
//   share=<group>       the texts of one group are served by one wrapper, that
//                       of the group's first text; each text must still name
//                       its own function, and every operand must pass the same
//                       way in all of them (the build checks it)
//   untouched           a parameterless constructor or a destructor that
//                       leaves the object's bytes as they are: the wrapper
//                       only advances (the build checks that the class's
//                       default construction writes nothing, respectively
//                       that its destruction does nothing)
// Directives:
//   @include <header>              a header the wrappers of the list need
//   @layout <class> [member...] [: base...]
//                                  a class scripts reach by member, with the
//                                  members they touch and its bases
//   @unlaid                        the classes that the list's constructors
//                                  and destructors name enter no layout
//                                  table through them (their members are
//                                  not declared for the layout check yet);
//                                  classes passed or returned by value
//                                  still do
// Every other text names its C++ function itself; a text that names none,
// or a function whose parameters, constness or result differ from the
// text's, fails the build where the wrapper is compiled.
//
// Output: one source of wrappers per list (wrappers_<list>.cpp), and wrappers_data.cpp
// with the per-list operand counts (ScriptBindLists) and the layout table of
// the classes that scripts hold by value (the by-value results, parameters
// and constructed classes of all texts) or reach by member (@layout).
#pragma once
#include <string>
#include <vector>

#include "bind_lists.h"

namespace MVBind {
struct BindText {
  std::string key;
  std::string via;   // departure: the C++ function; empty for none
  std::string share; // group; empty for none
  bool        untouched = false;
  std::string where;
  std::string handler; // the wrapper that serves it
};

struct LayoutRequest {
  std::string              name; // dotted
  std::vector<std::string> members;
  std::vector<std::string> bases; // dotted
  std::string              where;
};

struct BindList {
  std::string                file;
  std::string                stem; // the file name without folder and extension
  std::vector<std::string>   includes;
  std::vector<BindText>      texts;
  std::vector<LayoutRequest> layouts;
  bool                       unlaid = false; // @unlaid
};

// Reads the lists; false with the problems in `errors` ("file:line: what")
// for an unreadable file, a malformed line or text, an unsorted list, a
// repeated key, an unknown option, or a share group that spans lists.
bool ReadBindLists(const std::vector<std::string>& files, std::vector<BindList>& out, std::vector<std::string>& errors);

// The registrations of all texts, for the binding table.
std::vector<Entry> BindEntries(const std::vector<BindList>& lists);

// The generated sources: {file name, text}.
std::vector<std::pair<std::string, std::string>> BindSources(const std::vector<BindList>& lists);
} // namespace MVBind
