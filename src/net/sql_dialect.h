// The texts the SQL client sends, as pure functions of the back end and the
// input: connection strings, literals, quoted names, value texts, column
// definitions and statements. SQL_NONE (not connected) leaves literals and
// names as they are and gives definitions without type or key text.
//
// Outside text never changes what a statement does: names are quoted with
// their closing character doubled, literals are escaped, and the text values
// of a row go as bound parameters ("?" in the statement, the texts in
// `params`). Conditions are the caller's own SQL and pass unchanged.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "net/sql.h"
#include "net/sql_column.h"
#include "net/sql_values.h"

namespace MV {
// "DRIVER={driver}; SERVER=...; DATABASE=...; " then, for SQL Server,
// "Trusted_Connection=Yes; UID=...; PWD=...;" and for MySQL
// "User=...; Password=...;". A value holding ";", "{", "}" or "=", or
// starting or ending with a blank, is written in braces with "}" doubled.
Str SQLConnectionString(SQL_BACK_END back_end, const Str& driver, const Str& server, const Str& database,
                        const Str& user, const Str& password);
Str SQLConnectionValue(const Str& value);

Str SQLString(SQL_BACK_END back_end, const Str& text); // a quoted literal
Str SQLName(SQL_BACK_END back_end, const Str& name);   // [name] or `name`
// The literal form of a value: bytes as 0x.., x'..' or '' (empty on MySQL),
// text through SQLString, anything else as it is.
Str SQLValueText(SQL_BACK_END back_end, const SQLValues::Value& value);

// The definition of one column, every piece ending in a blank; false (with
// a message) for a type the back end has no text for, or a default of a
// non-text type that is not a number.
Bool SQLColumnDefinition(SQL_BACK_END back_end, const SQLColumn& column, Str& out, Str* messages);

Str  SQLDelTable(SQL_BACK_END back_end, const Str& table);
// False (with a message) when a column definition fails.
Bool SQLCreateTable(SQL_BACK_END back_end, const Str& table, const Memc<SQLColumn>& columns, Str& out, Str* messages);
Bool SQLAppendTable(SQL_BACK_END back_end, const Str& table, const Memc<SQLColumn>& columns, Str& out, Str* messages);
Str  SQLDelRow(SQL_BACK_END back_end, const Str& table, const Str& condition);
// False (with a message) for a value too large to send.
Bool SQLNewRow(SQL_BACK_END back_end, const Str& table, const SQLValues& values, Str& out, Memc<Str>& params,
               Str* messages);
Bool SQLSetRow(SQL_BACK_END back_end, const Str& table, const Str& condition, const SQLValues& values, Str& out,
               Memc<Str>& params, Str* messages);

// A value bound to a "?" of an SQLite statement (SQLiteNewRow).
struct SQLiteBind {
  enum KIND : Byte {
    TEXT,    // characters [from, from + length) of `text`
    INTEGER, // `integer`
    BYTES,   // `text` is hexadecimal digits, two per byte
  };
  KIND       kind = TEXT;
  const Str* text = null; // a value's own text: the values outlive the statement
  Int        from = 0, length = 0;
  I64        integer = 0;
};
// SQLNewRow's INSERT for SQLite with every value it can bind bound: texts,
// dates, bytes and integers as "?", reals as "CAST(? AS REAL)" with their
// text, which SQLite converts as it does the literal (the same routine on
// the same characters), so each row stores what its literal would. NaN and
// Inf stay literals (and fail as before). Rows of one table with the same
// columns and kinds of values give the same text: one prepared statement
// serves them all.
Bool SQLiteNewRow(const Str& table, const SQLValues& values, Str& out, Memc<SQLiteBind>& binds, Str* messages);
// Whether `text` is the statement SQLiteNewRow makes of the row, found
// without building it; the binds are made either way. False for a row that
// SQLiteNewRow refuses.
Bool SQLiteNewRowIs(const Str& text, const Str& table, const SQLValues& values, Memc<SQLiteBind>& binds);
Str  SQLGetAllRows(SQL_BACK_END back_end, const Str& table);
Str  SQLGetRows(SQL_BACK_END back_end, const Str& table, const Str& condition);
Str  SQLGetRowsCols(SQL_BACK_END back_end, const Str& table, const Str& condition, const Memc<Str>& columns);
Str  SQLGetAllRowsNum(SQL_BACK_END back_end, const Str& table);
Str  SQLGetRowsNum(SQL_BACK_END back_end, const Str& table, const Str& condition);
Str  SQLGetUniqueValuesNum(SQL_BACK_END back_end, const Str& table, const Str& column);
// The query whose first row tells that the table exists; "" when not connected.
Str  SQLExistsTable(SQL_BACK_END back_end, const Str& table);
} // namespace MV
