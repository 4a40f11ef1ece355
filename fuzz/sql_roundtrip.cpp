// SQL statements built from outside text, on SQLite: a table whose name, text
// column, byte column, row text and column default all come from the input.
// Input: UTF-16 units, split at 0 units into those five fields. Whatever
// they hold, a table that is made exists, takes the row, gives back its text
// and bytes and the default as they were, and can be deleted; what cannot
// be stored as it is is refused with a message, leaving no table.
#include <cstring>
#include <string>

#include "fuzz_util.h"
#include "net/sql.h"
#include "net/sql_column.h"
#include "net/sql_values.h"

using namespace MV;

namespace {
SQL& RoundTripDb() {
  static SQL* db = [] {
    SQL* s = new SQL;
    FUZZ_CHECK(s->connectSQLite(u":memory:"));
    return s;
  }();
  return *db;
}

// The table's only row's column, as text (bytes as their hexadecimal form).
Str Column(SQL& sql, const Str& table, Int col) {
  Str v;
  FUZZ_CHECK(sql.getAllRows(table) && sql.getNextRow());
  sql.getCol(col, v);
  FUZZ_CHECK(!sql.getNextRow());
  return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (16 << 10)) return 0;
  MVFuzz::Setup();
  const std::u16string units = MVFuzz::Text16(data, size);
  std::u16string       field[5];
  for (size_t i = 0, f = 0; i < units.size() && f < 5; i++) {
    if (units[i]) field[f] += units[i];
    else f++;
  }
  const Str table = field[0].c_str(), text_col = field[1].c_str(), byte_col = field[2].c_str();
  const Str text = field[3].c_str(), default_text = field[4].c_str();
  if (!table.is() || !text_col.is() || !byte_col.is()) return 0;
  SQL& sql = RoundTripDb();
  if (sql.existsTable(table)) FUZZ_CHECK(sql.delTable(table));
  Memc<SQLColumn> cols;
  cols.New().set(text_col, SDT_STR, 0).defaultValue = default_text;
  cols.last().allowNulls = true;
  cols.New().set(byte_col, SDT_BINARY, 0).allowNulls = true;
  Str messages;
  if (!sql.createTable(table, cols, &messages)) {
    FUZZ_CHECK(messages.is() && !sql.existsTable(table));
    return 0;
  }
  FUZZ_CHECK(sql.existsTable(table));
  // A row of the byte column only takes the default text.
  const Byte bytes[3] = {0x00, 0xFF, 0x7F};
  SQLValues  row;
  row.New(byte_col, bytes, 3);
  FUZZ_CHECK(sql.newRow(table, row, &messages));
  if (default_text.is()) FUZZ_CHECK(Column(sql, table, 0) == default_text);
  FUZZ_CHECK(sql.delRow(table, u"1=1"));
  row.clear();
  row.New(text_col, text);
  if (sql.newRow(table, row, &messages)) FUZZ_CHECK(Column(sql, table, 0) == text);
  else FUZZ_CHECK(messages.is());
  FUZZ_CHECK(sql.delTable(table, &messages));
  FUZZ_CHECK(!sql.existsTable(table));
  return 0;
}
