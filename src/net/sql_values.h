// SQLValues: the named values of one row to insert or update (SQL::newRow,
// SQL::setRow), in order. Calls chain: values.New("a", 1).New("b", text).
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct DateTime;
struct File;
struct UID;

struct SQLValues {
  struct Value {
    Bool text = false;  // `value` is the text itself (bound as a parameter)
    Bool bytes = false; // `value` is hexadecimal digits, two per byte
    Bool tooLarge = false; // a file whose bytes did not fit: the statement fails
    Str  name, value;
  };
  Memc<Value> values;

  SQLValues& New(const Str& name, const Str& value);
  SQLValues& New(const Str& name, Int value);
  SQLValues& New(const Str& name, I64 value);
  SQLValues& New(const Str& name, Dbl value);
  SQLValues& New(const Str& name, const DateTime& value); // '2012-10-22 09:05:07'
  SQLValues& New(const Str& name, CPtr data, Int size);
  SQLValues& New(const Str& name, const UID& value);
  SQLValues& New(const Str& name, File& file); // the bytes from the position to the end, read

  Int elms() const { return values.elms(); }
  SQLValues& clear() {
    values.clear();
    return *this;
  }
};
} // namespace MV
