// The SQL client's connections, statements and result walking. Sections:
//   connecting and releasing (ODBC, SQLite)
//   diagnostics
//   command (ODBC, SQLite), and row inserts through prepared statements (SQLite)
//   rows and column descriptions
#include "net/sql.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <string_view>

#include "base/char.h"
#include "net/sql_budget.h"
#include "net/sql_dialect.h"
#include "platform/odbc/odbc.h"
#include "platform/utf.h"

namespace MV {
namespace OD = Platform::Odbc;

namespace {
const Int ODBC_TEXT = 1024; // characters of the connection's output, diagnostic and column-name buffers

CChar* Text(const Str& s) { return s() ? s() : u""; }

// Overwrites a secret's characters before its memory is given back.
void Wipe(Str& s) {
  Char* p = const_cast<Char*>(s());
  for (Int i = 0; i < s.length(); i++) static_cast<volatile Char*>(p)[i] = 0;
  s.del();
}
void Wipe(Char* p, Int n) {
  for (Int i = 0; i < n; i++) static_cast<volatile Char*>(p)[i] = 0;
}
} // namespace

// --- connecting and releasing -----------------------------------------------------

SQL& SQL::del() {
  if (_stmt) OD::SQLFreeHandle(OD::SQL_HANDLE_STMT, _stmt), _stmt = null;
  if (_conn) {
    OD::SQLDisconnect(_conn);
    OD::SQLFreeHandle(OD::SQL_HANDLE_DBC, _conn);
    _conn = null;
  }
  if (_env) OD::SQLFreeHandle(OD::SQL_HANDLE_ENV, _env), _env = null;
  for (Int i = 0; i < _prepared.elms(); i++) sqlite3_finalize(_prepared[i].statement); // else the close fails
  _prepared.del();
  if (_db) sqlite3_close(_db), _db = null;
  _backEnd = SQL_NONE;
  _row = -1;
  _rows = 0;
  _cells.del();
  _texts.del();
  _bytes.del();
  _cols.del();
  return *this;
}

Bool SQL::_connectODBC(const Str& connection_string, SQL_BACK_END back_end, Str* messages) {
  if (messages) messages->clear();
  del();
  if (back_end != SQL_MSSQL && back_end != SQL_MYSQL) return false;
  if (OD::SQLAllocHandle(OD::SQL_HANDLE_ENV, null, &_env) != OD::SQL_SUCCESS ||
      OD::SQLSetEnvAttr(_env, OD::SQL_ATTR_ODBC_VERSION, reinterpret_cast<Ptr>(IntPtr(OD::SQL_OV_ODBC3)), 0) !=
          OD::SQL_SUCCESS ||
      OD::SQLAllocHandle(OD::SQL_HANDLE_DBC, _env, &_conn) != OD::SQL_SUCCESS) {
    del();
    return false;
  }
  _backEnd = back_end;
  Char out[ODBC_TEXT];
  OD::SQLRETURN r = OD::SQLDriverConnectW(_conn, null, Text(connection_string), OD::SQL_NTS, out, ODBC_TEXT, null,
                                          OD::SQL_DRIVER_NOPROMPT);
  Wipe(out, ODBC_TEXT); // the completed connection string, password included
  if (r == OD::SQL_ERROR || r == OD::SQL_INVALID_HANDLE) {
    _diag(messages, false);
    del();
    return false;
  }
  if (r == OD::SQL_SUCCESS_WITH_INFO) _diag(messages, false);
  if (OD::SQLAllocHandle(OD::SQL_HANDLE_STMT, _conn, &_stmt) != OD::SQL_SUCCESS) {
    del();
    return false;
  }
  return true;
}

namespace {
// The driver's message must not show the password, should it quote it.
void Mask(Str* messages, const Str& password) {
  if (messages && password.length() >= 3) *messages = Replace(*messages, password, Str(u"***"), true);
}
} // namespace

Bool SQL::connectMSSQL(const Str& server, const Str& database, const Str& user, const Str& password, Str* messages) {
  Str  s = SQLConnectionString(SQL_MSSQL, u"SQL Server", server, database, user, password);
  Bool ok = _connectODBC(s, SQL_MSSQL, messages);
  Wipe(s);
  Mask(messages, password);
  return ok;
}

Bool SQL::connectMySQL(const Str& server, const Str& database, const Str& user, const Str& password, Str* messages,
                       const Str& driver) {
  Str  s = SQLConnectionString(SQL_MYSQL, driver, server, database, user, password);
  Bool ok = _connectODBC(s, SQL_MYSQL, messages);
  Wipe(s);
  Mask(messages, password);
  return ok;
}

Bool SQL::connectSQLite(const Str& name) {
  del();
  if (sqlite3_open16(Text(name), &_db) != SQLITE_OK) {
    del(); // a failed open still gives a handle to close
    return false;
  }
  _backEnd = SQL_SQLITE;
  return true;
}

// --- diagnostics ---------------------------------------------------------------------

void SQL::_diag(Str* messages, Bool statement) const {
  if (!messages) return;
  Char text[ODBC_TEXT];
  text[0] = 0;
  OD::SQLRETURN r = OD::SQLGetDiagRecW(statement ? OD::SQL_HANDLE_STMT : OD::SQL_HANDLE_DBC, statement ? _stmt : _conn,
                                       1, null, null, text, ODBC_TEXT, null);
  text[ODBC_TEXT - 1] = 0;
  if (r == OD::SQL_SUCCESS) *messages = text;
  else messages->clear();
}

// --- command -------------------------------------------------------------------------

Bool SQL::command(const Str& sql, Str* messages) { return command(sql, Memc<Str>(), messages); }

Bool SQL::command(const Str& sql, const Memc<Str>& params, Str* messages) {
  if (messages) messages->clear();
  if ((_backEnd == SQL_MSSQL || _backEnd == SQL_MYSQL) && _stmt) return _commandODBC(sql, &params, messages);
  if (_backEnd == SQL_SQLITE && _db) return _commandSQLite(sql, &params, messages);
  if (messages) *messages = u"SQL not connected";
  return false;
}

Bool SQL::_commandODBC(const Str& sql, const Memc<Str>* params, Str* messages) {
  OD::SQLCloseCursor(_stmt); // drops the previous result; fails harmlessly when there is none
  if (!sql.is()) return true;
  if (!params || !params->elms()) {
    if (OD::SQLExecDirectW(_stmt, sql(), OD::SQL_NTS) == OD::SQL_SUCCESS) return true;
    _diag(messages, true);
    return false;
  }
  Bool ok = OD::SQLPrepareW(_stmt, sql(), OD::SQL_NTS) == OD::SQL_SUCCESS;
  Memc<OD::SQLLEN> lengths;
  lengths.setNum(params->elms());
  for (Int i = 0; ok && i < params->elms(); i++) {
    const Str& p = (*params)[i];
    lengths[i] = OD::SQLLEN(p.length()) * 2;
    // Long texts as long parameters: drivers limit the plain kind (SQL Server to 4000 characters).
    OD::SQLSMALLINT type = p.length() > 4000 ? OD::SQL_WLONGVARCHAR : OD::SQL_WVARCHAR;
    ok = OD::SQLBindParameter(_stmt, OD::SQLUSMALLINT(i + 1), OD::SQL_PARAM_INPUT, OD::SQL_C_WCHAR, type,
                              OD::SQLULEN(p.length() ? p.length() : 1), 0, const_cast<Char*>(Text(p)),
                              lengths[i] + 2, &lengths[i]) == OD::SQL_SUCCESS;
  }
  if (ok) ok = OD::SQLExecute(_stmt) == OD::SQL_SUCCESS;
  if (!ok) _diag(messages, true);
  // The bindings point into the caller's texts: none may outlive this call.
  OD::SQLFreeStmt(_stmt, OD::SQL_RESET_PARAMS);
  return ok;
}

namespace {
// Whether SQLite keeps the text as it is: it stores text as UTF-8 and turns
// U+FFFE, U+FFFF and unpaired surrogates into U+FFFD, so that a table name
// or text holding one would be another inside the database.
Bool SQLiteKeeps(CChar* text, Int length) {
  for (Int i = 0; i < length; i++)
    if (text[i] == 0xFFFE || text[i] == 0xFFFF) return false;
  return Platform::PairedUtf16(std::u16string_view(text, size_t(length)));
}
Bool SQLiteKeeps(const Str& text) { return SQLiteKeeps(text(), text.length()); }

// False, with the message, when SQLite would change a text of the statement.
Bool SQLiteTakes(Bool kept, Str* messages) {
  if (!kept && messages)
    *messages = u"The statement holds a character SQLite can't store (U+FFFE, U+FFFF or an unpaired surrogate)";
  return kept;
}
// Prepared inserts kept per connection.
constexpr Int SQLITE_PREPARED = 16;
} // namespace

void SQL::_clearResult() {
  _row = -1;
  _rows = 0;
  _cells.clear();
  _texts.clear();
  _bytes.clear();
  _cols.clear();
}

Bool SQL::_commandSQLite(const Str& sql, const Memc<Str>* params, Str* messages) {
  _clearResult();
  Bool kept = SQLiteKeeps(sql);
  for (Int i = 0; kept && params && i < params->elms(); i++) kept = SQLiteKeeps((*params)[i]);
  if (!SQLiteTakes(kept, messages)) return false;
  sqlite3_mutex* mutex = sqlite3_db_mutex(_db);
  sqlite3_mutex_enter(mutex); // so that the message read below belongs to this statement
  sqlite3_stmt* st = null;
  Bool ok = sqlite3_prepare16_v2(_db, Text(sql), -1, &st, null) == SQLITE_OK;
  Bool too_large = false;
  if (ok && st) {
    // As UTF-8: SQLite takes a leading U+FEFF of UTF-16 text for a byte
    // order mark and drops it, so that a text starting with one would be
    // stored without it.
    for (Int i = 0; ok && params && i < params->elms(); i++) {
      const Str&        p = (*params)[i];
      const std::string utf8 = Platform::ToUtf8(std::u16string_view(Text(p), size_t(p.length())));
      ok = sqlite3_bind_text(st, i + 1, utf8.data(), Int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    Int cols = ok ? sqlite3_column_count(st) : 0;
    _cols.setNum(cols);
    for (Int c = 0; c < cols; c++) {
      _cols[c].name = static_cast<CChar*>(sqlite3_column_name16(st, c));
      _cols[c].type = SDT_UNKNOWN;
    }
    SQLBudget budget;
    Int       rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
      if (!budget.take(U64(cols) * sizeof(Cell)) || _cells.elms() > 0x7FFFFFFF - cols) {
        too_large = true;
        break;
      }
      Int first = _cells.addNum(cols);
      _rows++;
      for (Int c = 0; c < cols; c++) {
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_INTEGER:
            _cells[first + c].type = SDT_LONG;
            _cells[first + c].l = sqlite3_column_int64(st, c);
            break;
          case SQLITE_FLOAT:
            _cells[first + c].type = SDT_DBL;
            _cells[first + c].d = sqlite3_column_double(st, c);
            break;
          case SQLITE_TEXT: {
            CChar* t = static_cast<CChar*>(sqlite3_column_text16(st, c));
            Int    n = sqlite3_column_bytes16(st, c) / 2;
            // The library runs out of memory converting a text: no text.
            if (!budget.take((U64(n) + 1) * 2) || (!t && n) || _texts.elms() > 0x7FFFFFFF - 1 - n) {
              too_large = true;
              break;
            }
            Cell& cell = _cells[first + c]; // the arrays below may move, the cells do not
            cell.type = SDT_STR;
            cell.at = _texts.addNum(n + 1);
            cell.length = n;
            Char* to = _texts.data() + cell.at;
            if (n) std::memcpy(to, t, size_t(n) * 2);
            to[n] = 0;
          } break;
          case SQLITE_BLOB: {
            CPtr b = sqlite3_column_blob(st, c);
            Int  n = sqlite3_column_bytes(st, c);
            if (!budget.take(U64(n)) || (!b && n) || _bytes.elms() > 0x7FFFFFFF - n) {
              too_large = true;
              break;
            }
            Cell& cell = _cells[first + c];
            cell.type = SDT_BINARY;
            cell.at = _bytes.addNum(n);
            cell.length = n;
            if (n) std::memcpy(_bytes.data() + cell.at, b, size_t(n));
          } break;
          default: break; // NULL
        }
        if (too_large) break;
        if (_cols[c].type == SDT_UNKNOWN) _cols[c].type = _cells[first + c].type;
      }
      if (too_large) break;
    }
    if (too_large) {
      ok = false;
      _rows = 0;
      _cells.del();
      _texts.del();
      _bytes.del();
    } else if (ok && rc != SQLITE_DONE) ok = false; // failed while stepping: the rows so far stay
  }
  if (!ok && messages) {
    if (too_large) *messages = SQL_TOO_LARGE;
    else *messages = static_cast<CChar*>(sqlite3_errmsg16(_db));
  }
  sqlite3_finalize(st);
  sqlite3_mutex_leave(mutex);
  return ok;
}

Bool SQL::_runPreparedSQLite(Int prepared, const Str& sql, const Memc<SQLiteBind>& binds, Str* messages) {
  _clearResult();
  // A kept statement's text passed the check when it was prepared.
  Bool kept = prepared >= 0 || SQLiteKeeps(sql);
  I64  utf8_size = 0; // three bytes a character at most
  for (Int i = 0; kept && i < binds.elms(); i++)
    if (binds[i].kind == SQLiteBind::TEXT) {
      kept = SQLiteKeeps((*binds[i].text)() + binds[i].from, binds[i].length);
      utf8_size += I64(binds[i].length) * 3;
    }
  if (!SQLiteTakes(kept, messages)) return false;
  sqlite3_mutex* mutex = sqlite3_db_mutex(_db);
  sqlite3_mutex_enter(mutex); // so that the message read below belongs to this statement
  sqlite3_stmt* st = prepared >= 0 ? _prepared[prepared].statement : null;
  Bool          ok = st != null;
  if (!ok && sqlite3_prepare16_v2(_db, Text(sql), -1, &st, null) == SQLITE_OK && st) {
    if (_prepared.elms() >= SQLITE_PREPARED) {
      sqlite3_finalize(_prepared[0].statement);
      _prepared.remove(0, true);
    }
    Prepared& p = _prepared.New();
    p.sql = sql;
    p.statement = st;
    ok = true;
  }
  // The texts as UTF-8 (as command binds its texts), side by side in one
  // buffer that stays as it is until the statement is reset: bound where
  // they lie, not copied.
  Bool in_place = utf8_size <= 0x7FFFFFFF;
  if (in_place) _utf8.setNum(Int(utf8_size));
  Int         used = 0;
  std::string utf8;
  Mems<Byte>  bytes;
  for (Int i = 0; ok && i < binds.elms(); i++) {
    const SQLiteBind& b = binds[i];
    switch (b.kind) {
      case SQLiteBind::INTEGER: ok = sqlite3_bind_int64(st, i + 1, b.integer) == SQLITE_OK; break;
      case SQLiteBind::BYTES: {
        // Two digits a byte, as the literal x'..' holds them; no bytes is an empty value, not NULL.
        const Str& hex = *b.text;
        bytes.setNum(hex.length() / 2);
        for (Int k = 0; k < bytes.elms(); k++)
          bytes[k] = Byte(HexDigitValue(hex[2 * k]) << 4 | HexDigitValue(hex[2 * k + 1]));
        ok = (bytes.elms() ? sqlite3_bind_blob(st, i + 1, bytes.data(), bytes.elms(), SQLITE_TRANSIENT)
                           : sqlite3_bind_zeroblob(st, i + 1, 0)) == SQLITE_OK;
      } break;
      default: {
        std::u16string_view text((*b.text)() + b.from, size_t(b.length));
        if (!b.length) {
          ok = sqlite3_bind_text(st, i + 1, "", 0, SQLITE_STATIC) == SQLITE_OK; // empty, not NULL
        } else if (in_place) {
          Char8* at = _utf8.data() + used;
          Int    n = Int(Platform::ToUtf8(text, at));
          used += n;
          ok = sqlite3_bind_text(st, i + 1, at, n, SQLITE_STATIC) == SQLITE_OK;
        } else {
          utf8 = Platform::ToUtf8(text);
          ok = sqlite3_bind_text(st, i + 1, utf8.data(), Int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        }
      } break;
    }
  }
  if (ok) ok = sqlite3_step(st) == SQLITE_DONE;
  if (!ok && messages) *messages = static_cast<CChar*>(sqlite3_errmsg16(_db));
  if (st) {
    sqlite3_reset(st); // no lock kept between rows
    sqlite3_clear_bindings(st); // the texts' buffer is free again
  }
  sqlite3_mutex_leave(mutex);
  return ok;
}

// --- rows and column descriptions ----------------------------------------------------

Bool SQL::getNextRow() {
  switch (_backEnd) {
    case SQL_MSSQL:
    case SQL_MYSQL: return _stmt && OD::SQLFetch(_stmt) == OD::SQL_SUCCESS;
    case SQL_SQLITE:
      if (_row + 1 < _rows) {
        _row++;
        return true;
      }
      return false;
    default: return false;
  }
}

Int SQL::getCols() {
  switch (_backEnd) {
    case SQL_MSSQL:
    case SQL_MYSQL: {
      OD::SQLSMALLINT n = 0;
      if (!_stmt || OD::SQLNumResultCols(_stmt, &n) != OD::SQL_SUCCESS || n < 0) return 0;
      return n;
    }
    case SQL_SQLITE: return _cols.elms();
    default: return 0;
  }
}

namespace {
void OdbcType(OD::SQLSMALLINT sql_type, OD::SQLULEN column_size, SQL_DATA_TYPE& type, Int& size) {
  Int n = column_size > 0x7FFFFFFF ? 0x7FFFFFFF : Int(column_size);
  switch (sql_type) {
    case OD::SQL_CHAR:
    case OD::SQL_VARCHAR: type = SDT_STR8, size = n; break;
    case OD::SQL_LONGVARCHAR: type = SDT_STR8, size = -1; break;
    case OD::SQL_WCHAR:
    case OD::SQL_WVARCHAR: type = SDT_STR, size = n > 0x3FFFFFFF ? 0x7FFFFFFF : n * 2; break;
    case OD::SQL_WLONGVARCHAR: type = SDT_STR, size = -1; break;
    case OD::SQL_BIT: type = SDT_BOOL, size = 1; break;
    case OD::SQL_TINYINT: type = SDT_BYTE, size = 1; break;
    case OD::SQL_SMALLINT: type = SDT_SHORT, size = 2; break;
    case OD::SQL_INTEGER: type = SDT_INT, size = 4; break;
    case OD::SQL_BIGINT: type = SDT_LONG, size = 8; break;
    case OD::SQL_REAL: type = SDT_FLT, size = 4; break;
    case OD::SQL_FLOAT:
    case OD::SQL_DOUBLE: type = SDT_DBL, size = 8; break;
    case OD::SQL_GUID: type = SDT_UID, size = 16; break;
    case OD::SQL_TYPE_TIMESTAMP: type = SDT_DATE_TIME, size = 12; break;
    case OD::SQL_BINARY:
    case OD::SQL_VARBINARY: type = SDT_BINARY, size = n; break;
    case OD::SQL_LONGVARBINARY: type = SDT_BINARY, size = -1; break;
    default: type = SDT_UNKNOWN, size = n; break;
  }
}
} // namespace

Bool SQL::getColDesc(Int i, Str& name, SQL_DATA_TYPE& type, Int& size) {
  name.clear();
  type = SDT_UNKNOWN;
  size = 0;
  switch (_backEnd) {
    case SQL_MSSQL:
    case SQL_MYSQL: {
      // Asked first: for a column past the last, the driver manager reads the
      // name buffer that the driver never filled.
      if (!_stmt || i < 0 || i >= getCols()) return false;
      Char            text[ODBC_TEXT];
      OD::SQLSMALLINT sql_type = 0;
      OD::SQLULEN     column_size = 0;
      if (OD::SQLDescribeColW(_stmt, OD::SQLUSMALLINT(i + 1), text, ODBC_TEXT, null, &sql_type, &column_size, null,
                              null) != OD::SQL_SUCCESS)
        return false;
      text[ODBC_TEXT - 1] = 0;
      name = text;
      OdbcType(sql_type, column_size, type, size);
      return true;
    }
    case SQL_SQLITE: {
      if (i < 0 || i >= _cols.elms()) return false;
      name = _cols[i].name;
      type = _cols[i].type;
      size = type >= SDT_INT && type <= SDT_DBL ? 8 : -1;
      return true;
    }
    default: return false;
  }
}

Bool SQL::_value(Int i, CellValue& v) const {
  if (_backEnd != SQL_SQLITE || i < 0 || i >= _cols.elms() || _row < 0 || _row >= _rows) return false;
  const Cell& c = _cells[_row * _cols.elms() + i];
  v.type = c.type;
  v.l = c.type == SDT_LONG ? c.l : 0;
  v.d = c.type == SDT_DBL ? c.d : 0;
  v.s = c.type == SDT_STR ? _texts.data() + c.at : u"";
  v.sLength = c.type == SDT_STR ? c.length : 0;
  v.b = c.type == SDT_BINARY && c.length ? _bytes.data() + c.at : null;
  v.bLength = c.type == SDT_BINARY ? c.length : 0;
  return c.type != SDT_UNKNOWN;
}
} // namespace MV
