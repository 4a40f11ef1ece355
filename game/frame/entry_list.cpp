/*
 * Walks a text file line by line, cuts each line into a name and a quoted value by index, and
 * passes both to the callback.
 */
#include "frame/entry_list.h"

using namespace MV;

void ReadQuotedEntries(FileText& f, const std::function<void(const Str& name, const Str& value)>& entry) {
  // Reused for every entry, so a callback must copy what it keeps.
  Str name, value;
  while (!f.end()) {
    const Str& line = f.getLine();
    const Int  n = line.length();
    Int        i = 0;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '=') i++;
    if (!i) continue;
    name.clear();
    for (Int k = 0; k < i; k++) name += line[k];
    while (i < n && (line[i] == ' ' || line[i] == '\t')) i++;
    if (i >= n || line[i] != '=') continue;
    i++;
    while (i < n && (line[i] == ' ' || line[i] == '\t')) i++;
    if (i >= n || line[i] != '"') continue;
    // For "" start equals i at the closing quote, so an empty value is still delivered.
    const Int start = ++i;
    while (i < n && line[i] != '"') i++;
    if (i >= n) continue; // no closing quote
    value.clear();
    for (Int k = start; k < i; k++) value += line[k];
    entry(name, value);
  }
}
