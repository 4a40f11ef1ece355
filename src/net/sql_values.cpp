/*
 * Turns typed values into the text and flags from which the SQL dialect writes a row. Each call
 * appends one entry and returns the list for chaining; names are not checked for duplicates. An
 * entry marked as text or bytes is bound or quoted later, while one with neither flag must already
 * be a valid literal.
 */
#include "net/sql_values.h"

#include "base/date_time.h"
#include "base/mems.h"
#include "base/text_number.h"
#include "base/uid.h"
#include "file/file.h"
#include "net/sql_budget.h"

namespace MV {
namespace {
SQLValues::Value& Add(SQLValues& v, const Str& name) {
  SQLValues::Value& e = v.values.New();
  e.name = name;
  return e;
}
} // namespace

SQLValues& SQLValues::New(const Str& name, const Str& value) {
  Value& e = Add(*this, name);
  e.text = true;
  e.value = value;
  return *this;
}

SQLValues& SQLValues::New(const Str& name, Int value) {
  Add(*this, name).value = value;
  return *this;
}

SQLValues& SQLValues::New(const Str& name, I64 value) {
  Add(*this, name).value = value;
  return *this;
}

SQLValues& SQLValues::New(const Str& name, Dbl value) {
  Add(*this, name).value = S + value;
  return *this;
}

SQLValues& SQLValues::New(const Str& name, const DateTime& value) {
  // The quotes are part of the value because it isn't marked as text and goes into statements
  // unchanged.
  Add(*this, name).value = Str(u"'") + value.asText(true) + u"'";
  return *this;
}

SQLValues& SQLValues::New(const Str& name, CPtr data, Int size) {
  Value& e = Add(*this, name);
  e.bytes = true;
  e.value = TextHexMem(data, size > 0 ? size : 0);
  return *this;
}

SQLValues& SQLValues::New(const Str& name, const UID& value) { return New(name, value.b, 16); }

SQLValues& SQLValues::New(const Str& name, File& file) {
  Value& e = Add(*this, name);
  e.bytes = true;
  I64 n = file.left();
  // Nothing left to read gives an empty byte value, not an error.
  if (n <= 0) return *this;
  // Two characters of two bytes each per byte, after the bytes themselves.
  SQLBudget budget;
  // The first test keeps the digit count within Int and must precede the Int(n) casts below.
  if (n > (0x7FFFFFFF - 16) / 2 || !budget.take(U64(n) * 5)) {
    e.tooLarge = true;
    // Moves to the end, as reading would have done. The row is refused later, when its statement
    // is built.
    file.pos(file.size());
    return *this;
  }
  Mems<Byte> bytes;
  bytes.setNum(Int(n));
  Int got = file.getReturnSize(bytes.data(), Int(n));
  // Only the bytes really read are converted, so a short read gives a shorter value.
  e.value = TextHexMem(bytes.data(), got);
  return *this;
}
} // namespace MV
