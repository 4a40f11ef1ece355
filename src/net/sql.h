// SQL: the engine's database client. One object holds at most one connection
// to SQL Server or MySQL (through the ODBC driver manager) or to an SQLite
// database file. It runs one statement at a time and lets the caller walk the
// rows of the last result, reading each column into an engine type.
//
// Calling order: a connect operation; then `command` (or one of the table
// and row operations below), `getNextRow` once before the first row, and
// `getCol`/`getColDesc` for the current row; last `del`.
//
// Failures are quiet (false, 0, cleared values); a `Str* messages` that is
// not null receives the back end's message on failure. Connection strings
// and passwords never reach a message.
#pragma once
#include "base/memc.h"
#include "base/mems.h"
#include "base/str.h"

struct sqlite3;
struct sqlite3_stmt;

namespace MV {
struct DateTime;
struct File;
struct UID;
struct SQLColumn;
struct SQLValues;
struct SQLiteBind;

enum SQL_DATA_TYPE : Byte {
  SDT_UNKNOWN,   // no or unsupported type; a NULL SQLite value
  SDT_BOOL,
  SDT_BYTE,      // unsigned 8-bit
  SDT_SHORT,     // signed 16-bit
  SDT_INT,       // signed 32-bit
  SDT_LONG,      // signed 64-bit
  SDT_FLT,
  SDT_DBL,
  SDT_STR,       // UTF-16 text
  SDT_STR8,      // 8-bit text
  SDT_UID,
  SDT_DATE_TIME,
  SDT_BINARY,
  SDT_NUM, // the number of types
};

// The back ends, as `SQL::backEnd` gives them.
enum SQL_BACK_END : Byte {
  SQL_NONE,   // not connected
  SQL_MSSQL,  // SQL Server through ODBC
  SQL_MYSQL,  // MySQL through ODBC
  SQL_SQLITE, // an SQLite database file
};

struct SQL {
  SQL() = default;
  ~SQL() { del(); }
  SQL(const SQL&) = delete;
  SQL& operator=(const SQL&) = delete;

  // Releases everything: the statement, the connection, the environment,
  // the SQLite database and the SQLite result.
  SQL& del();

  Bool connectMSSQL(const Str& server, const Str& database, const Str& user, const Str& password,
                    Str* messages = null);
  Bool connectMySQL(const Str& server, const Str& database, const Str& user, const Str& password, Str* messages,
                    const Str& driver);
  // Opens the database file, creating it when it is missing.
  Bool connectSQLite(const Str& name);
  // Through ODBC with a connection string as it is, as back end SQL_MSSQL or
  // SQL_MYSQL (for drivers whose strings take another form).
  Bool _connectODBC(const Str& connection_string, SQL_BACK_END back_end, Str* messages = null);

  SQL_BACK_END backEnd() const { return SQL_BACK_END(_backEnd); }

  // Runs one statement. On SQLite only the first statement of the text runs
  // and its whole result is copied into the object; a statement that fails
  // while stepping returns false, keeping the rows read before.
  Bool command(const Str& sql, Str* messages = null);
  // The same with the "?" of `sql` bound in order to these texts, which
  // never change what the statement does.
  Bool command(const Str& sql, const Memc<Str>& params, Str* messages = null);

  Bool getNextRow(); // to the next row of the last result; false after the last
  Int  getCols();    // columns of the last result
  // Name, type and size of column i (0-based); false with "", SDT_UNKNOWN, 0.
  Bool getColDesc(Int i, Str& name, SQL_DATA_TYPE& type, Int& size);

  // Column i of the current row, converted to the target. On failure the
  // value is reset (0, false, empty, the zero DateTime); a File gets nothing.
  Bool getCol(Int i, Bool& value);
  Bool getCol(Int i, Int& value);
  Bool getCol(Int i, UInt& value);
  Bool getCol(Int i, I64& value);
  Bool getCol(Int i, U64& value);
  Bool getCol(Int i, Flt& value);
  Bool getCol(Int i, Dbl& value);
  Bool getCol(Int i, Str& value);
  Bool getCol(Int i, Str8& value);
  Bool getCol(Int i, UID& value);
  Bool getCol(Int i, DateTime& value);
  Bool getCol(Int i, Memc<Byte>& value);
  Bool getCol(Int i, File& value);                // written at the file's position
  Bool getCol(Int i, Char* text, Int length);     // at most length - 1 characters and a terminator
  Bool getCol(Int i, Char8* text, Int length);
  Bool getCol(Int i, Ptr data, Int& size);        // size: the buffer's, then the bytes given

  // --- statements in the dialect of the back end (sql_tables.cpp) ---
  Str  string(const Str& text) const; // the text as a quoted literal
  Bool delTable(const Str& table, Str* messages = null);
  Bool createTable(const Str& table, const Memc<SQLColumn>& columns, Str* messages = null);
  Bool appendTable(const Str& table, const Memc<SQLColumn>& columns, Str* messages = null);
  Bool existsTable(const Str& table, Str* messages = null);
  // Conditions are the caller's own SQL, pasted after " WHERE " as written:
  // never build one from outside text. Text values of `values` are bound as
  // parameters.
  Bool delRow(const Str& table, const Str& condition, Str* messages = null);
  Bool newRow(const Str& table, const SQLValues& values, Str* messages = null);
  Bool setRow(const Str& table, const Str& condition, const SQLValues& values, Str* messages = null);
  Bool getAllRows(const Str& table, Str* messages = null);
  Bool getRows(const Str& table, const Str& condition, Str* messages = null);
  Bool getRowsCols(const Str& table, const Str& condition, const Memc<Str>& columns, Str* messages = null);
  // -1 on failure.
  Int getAllRowsNum(const Str& table, Str* messages = null);
  Int getRowsNum(const Str& table, const Str& condition, Str* messages = null);
  Int getUniqueValuesNum(const Str& table, const Str& column, Str* messages = null);

  // One SQLite result cell: a number, or a text or bytes in the result's
  // own arrays (one allocation per result, not per cell).
  struct Cell {
    SQL_DATA_TYPE type = SDT_UNKNOWN; // SDT_LONG, SDT_DBL, SDT_STR, SDT_BINARY, or SDT_UNKNOWN for NULL
    Int           length = 0;         // characters of a text (without its terminator), bytes of bytes
    union {
      I64 l = 0;
      Dbl d;
      Int at; // the first character or byte in the result's array
    };
  };
  // A cell as the reads see it.
  struct CellValue {
    SQL_DATA_TYPE type;
    I64           l;
    Dbl           d;
    CChar*        s;       // terminated
    Int           sLength;
    const Byte*   b;
    Int           bLength;
  };
  struct Column {
    Str           name;
    SQL_DATA_TYPE type = SDT_UNKNOWN;
  };

 private:
  Byte              _backEnd = SQL_NONE;
  Ptr               _env = null, _conn = null, _stmt = null; // ODBC handles
  ::sqlite3*        _db = null;
  Int               _row = -1;    // SQLite: the current row
  Int               _rows = 0;    // SQLite: rows of the last result
  Memc<Cell>        _cells;       // SQLite: the last result, row after row
  Memc<Char>        _texts;       // SQLite: the result's texts, each terminated
  Memc<Byte>        _bytes;       // SQLite: the result's bytes
  Memc<Column>      _cols;
  // SQLite: prepared row inserts by their text, kept for the next rows of
  // the same form (the oldest goes first when the list is full).
  struct Prepared {
    Str             sql;
    ::sqlite3_stmt* statement = null;
  };
  Memc<Prepared> _prepared;
  Memc<Char8>    _utf8; // SQLite: the texts of the row being inserted as UTF-8, bound where they lie

  Bool _commandODBC(const Str& sql, const Memc<Str>* params, Str* messages);
  Bool _commandSQLite(const Str& sql, const Memc<Str>* params, Str* messages);
  // One statement without a result, its "?" bound to the values: the
  // prepared statement `prepared` (whose text passed the checks when it was
  // prepared), or, when that is -1, `sql` prepared and kept.
  Bool _runPreparedSQLite(Int prepared, const Str& sql, const Memc<SQLiteBind>& binds, Str* messages);
  void _clearResult();
  void _diag(Str* messages, Bool statement) const;
  Bool _count(const Str& sql, Str* messages, Int& count);
  // The current SQLite cell of column i; false when there is none or it is NULL.
  Bool _value(Int i, CellValue& v) const;
  // The ODBC long-value reads of Str, Str8 and Memc<Byte>.
  Bool _getLong(Int i, Str* s, Str8* s8, Memc<Byte>* bytes);
};
} // namespace MV
