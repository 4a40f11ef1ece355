// The table and row operations of SQL: statements built in the back end's
// dialect (sql_dialect.h) and run through command.
#include "net/sql.h"
#include "net/sql_dialect.h"

namespace MV {
Str SQL::string(const Str& text) const { return SQLString(backEnd(), text); }

Bool SQL::delTable(const Str& table, Str* messages) { return command(SQLDelTable(backEnd(), table), messages); }

Bool SQL::createTable(const Str& table, const Memc<SQLColumn>& columns, Str* messages) {
  Str sql;
  // A failed definition has already set the message and left an unfinished statement, so nothing
  // is sent.
  if (!SQLCreateTable(backEnd(), table, columns, sql, messages)) return false;
  return command(sql, messages);
}

Bool SQL::appendTable(const Str& table, const Memc<SQLColumn>& columns, Str* messages) {
  // Without columns the statement would end after ADD, so an empty list counts as done and sends
  // nothing.
  if (!columns.elms()) return true;
  Str sql;
  if (!SQLAppendTable(backEnd(), table, columns, sql, messages)) return false;
  return command(sql, messages);
}

Bool SQL::existsTable(const Str& table, Str* messages) {
  // There is no query to send without a back end, as SQLExistsTable returns an empty text.
  if (backEnd() == SQL_NONE) return false;
  // The table exists if the query gives a first row, which this call consumes. False can also mean
  // that the command failed.
  return command(SQLExistsTable(backEnd(), table), messages) && getNextRow();
}

Bool SQL::delRow(const Str& table, const Str& condition, Str* messages) {
  return command(SQLDelRow(backEnd(), table, condition), messages);
}

Bool SQL::newRow(const Str& table, const SQLValues& values, Str* messages) {
  Str sql;
  if (backEnd() == SQL_SQLITE && _db) {
    // Rows of one form find their prepared statement without its text being
    // built again (the newest first).
    Memc<SQLiteBind> binds;
    // Each comparison rebuilds `binds`, so on a match they belong to this row. `sql` is still
    // empty then, and the index tells which statement to run.
    for (Int i = _prepared.elms() - 1; i >= 0; i--)
      if (SQLiteNewRowIs(_prepared[i].sql, table, values, binds)) return _runPreparedSQLite(i, sql, binds, messages);
    // A value that is too large matches no prepared text, so it gets here, where the message is
    // set.
    if (!SQLiteNewRow(table, values, sql, binds, messages)) return false;
    // The index -1 stands for a text that matched none of the prepared statements.
    return _runPreparedSQLite(-1, sql, binds, messages);
  }
  Memc<Str> params;
  if (!SQLNewRow(backEnd(), table, values, sql, params, messages)) return false;
  return command(sql, params, messages);
}

// SQLite takes this path as well: only text values are bound, while numbers, dates and bytes are
// literals in the statement.
Bool SQL::setRow(const Str& table, const Str& condition, const SQLValues& values, Str* messages) {
  Str       sql;
  Memc<Str> params;
  if (!SQLSetRow(backEnd(), table, condition, values, sql, params, messages)) return false;
  return command(sql, params, messages);
}

Bool SQL::getAllRows(const Str& table, Str* messages) { return command(SQLGetAllRows(backEnd(), table), messages); }

Bool SQL::getRows(const Str& table, const Str& condition, Str* messages) {
  return command(SQLGetRows(backEnd(), table, condition), messages);
}

Bool SQL::getRowsCols(const Str& table, const Str& condition, const Memc<Str>& columns, Str* messages) {
  return command(SQLGetRowsCols(backEnd(), table, condition, columns), messages);
}

Bool SQL::_count(const Str& sql, Str* messages, Int& count) {
  // Set first, so the callers below return -1 when the query fails or gives no row. A row whose
  // first column can't be read as a number counts as 0.
  count = -1;
  if (!command(sql, messages) || !getNextRow()) return false;
  if (!getCol(0, count)) count = 0;
  return true;
}

Int SQL::getAllRowsNum(const Str& table, Str* messages) {
  Int n;
  _count(SQLGetAllRowsNum(backEnd(), table), messages, n);
  return n;
}

Int SQL::getRowsNum(const Str& table, const Str& condition, Str* messages) {
  Int n;
  _count(SQLGetRowsNum(backEnd(), table, condition), messages, n);
  return n;
}

Int SQL::getUniqueValuesNum(const Str& table, const Str& column, Str* messages) {
  Int n;
  _count(SQLGetUniqueValuesNum(backEnd(), table, column), messages, n);
  return n;
}
} // namespace MV
