// Our header first: its constants are parsed before the driver manager's
// headers define the same names as macros (with the same values).
#include "platform/odbc/odbc.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <atomic>
#include <cstring>
#include <list>
#include <mutex>

namespace Platform::Odbc {
// Passes ODBC calls on to the system's driver manager, and lets a test replace their outcome and
// read back what was called. A wrapper first asks the override table for an entry matching its
// function name and, for column calls, its column. It then runs the real function, unless the
// entry stands in for it, and hands the arguments and result to the call log. The table is shared
// by all threads behind one mutex, and an atomic flag keeps calls off that mutex until an override
// is added. Entries are used up as they match, so the order of adding them matters.
static_assert(sizeof(::SQLWCHAR) == sizeof(SQLWCHAR), "the driver manager's wide character is 16 bits");
// Length and indicator pointers go to the driver manager without a cast or a copy, so both sides
// must agree on their width.
static_assert(sizeof(::SQLLEN) == sizeof(SQLLEN) && sizeof(::SQLULEN) == sizeof(SQLULEN), "64-bit lengths");
// A timestamp travels through an untyped SQLPOINTER, where the compiler cannot notice a layout
// that differs.
static_assert(sizeof(::TIMESTAMP_STRUCT) == sizeof(TIMESTAMP_STRUCT), "the timestamp record");

namespace {
// An override together with its progress. The progress lives in the table, not in the caller's
// copy, so it carries over from one SQLGetData call to the next.
struct Live {
  Override o;
  size_t   served = 0; // SQLGetData pieces: bytes handed out so far
};

struct Table {
  std::mutex      lock;
  std::list<Live> overrides;
};
// Built on first use, so an override can be added even while other static objects are still being
// constructed.
Table& Tab() {
  static Table t;
  return t;
}
// Stays set after the last override is used up; calls then take the lock and find an empty list
// until Reset clears it.
std::atomic<int>  armed{0}; // overrides were added since the last Reset

::SQLWCHAR*       W(SQLWCHAR* p) { return reinterpret_cast<::SQLWCHAR*>(p); }
const ::SQLWCHAR* W(const SQLWCHAR* p) { return reinterpret_cast<const ::SQLWCHAR*>(p); }

std::string H(const void* h) { return std::to_string(reinterpret_cast<uintptr_t>(h)); }

// UTF-16 to UTF-8, for the log.
std::string Utf8(const SQLWCHAR* t, SQLINTEGER length) {
  std::string out;
  if (!t) return "null";
  // SQL_NTS means the text ends at its first zero unit; other negative lengths count as empty.
  size_t n = length == SQL_NTS ? std::char_traits<char16_t>::length(t) : size_t(length < 0 ? 0 : length);
  for (size_t i = 0; i < n; i++) {
    uint32_t c = t[i];
    // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. A surrogate without its partner falls through and is written as a three-byte
    // sequence.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && t[i + 1] >= 0xDC00 && t[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (t[++i] - 0xDC00);
    if (c < 0x80) out += char(c);
    else if (c < 0x800) out += char(0xC0 | c >> 6), out += char(0x80 | (c & 63));
    else if (c < 0x10000) out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 63)), out += char(0x80 | (c & 63));
    else
      out += char(0xF0 | c >> 18), out += char(0x80 | (c >> 12 & 63)), out += char(0x80 | (c >> 6 & 63)),
          out += char(0x80 | (c & 63));
  }
  return out;
}

// Gives the result back so that a wrapper can log and return in one statement.
SQLRETURN Note(const char* function, const std::string& args, SQLRETURN result) {
  Log().add(function, args, result);
  return result;
}

// Hands the override that takes this call to `use` (under the table's lock,
// so it may update what it served) and uses it up by one; false when none
// matches.
template <typename F> bool TakeWith(const char* function, int column, F&& use) {
  // Relaxed order is enough because the flag is only a hint: the list itself is read under the
  // lock.
  if (!armed.load(std::memory_order_relaxed)) return false;
  Table&                      t = Tab();
  std::lock_guard<std::mutex> g(t.lock);
  for (auto it = t.overrides.begin(); it != t.overrides.end(); ++it) {
    // Column 0 in the override matches any column. Functions without a column pass 0, so an
    // override naming a column does not match them.
    if (it->o.function != function || (it->o.column && it->o.column != column)) continue;
    use(*it);
    // Erased only after `use` is done with the entry. A count of 3 serves three calls; a count of
    // 0 or less still serves one, since the check follows the use.
    if (--it->o.count <= 0) t.overrides.erase(it);
    return true;
  }
  return false;
}

// A copy of the override that takes this call.
bool Take(const char* function, int column, Live& out) {
  // Copying the entry lets the wrapper make the real, possibly slow, driver call after the lock is
  // released.
  return TakeWith(function, column, [&](Live& l) { out = l; });
}
} // namespace

CallLog& Log() {
  static CallLog log(false);
  return log;
}

// Also discards how far partly served data had got, since that is stored with the overrides.
void Reset() {
  armed = 0;
  {
    std::lock_guard<std::mutex> g(Tab().lock);
    Tab().overrides.clear();
  }
  Log().reset(false);
}

void SetLogging(bool on) { Log().setOn(on); }

void Add(const Override& o) {
  std::lock_guard<std::mutex> g(Tab().lock);
  Tab().overrides.push_back({o, 0});
  armed = 1;
}

// Counts entries, not the calls they still cover: one override with a count of 3 is 1 here until
// its third call.
size_t Pending() {
  std::lock_guard<std::mutex> g(Tab().lock);
  return Tab().overrides.size();
}

SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  Live      l;
  SQLRETURN r;
  bool      over = Take("SQLAllocHandle", 0, l);
  if (over && !l.o.callThrough) {
    // No real handle exists in this case, so the caller gets null instead of whatever the variable
    // held before.
    if (output) *output = nullptr;
    r = l.o.result;
  } else {
    r = ::SQLAllocHandle(type, input, output);
    // Only the result is replaced; a handle the real call produced stays in `output`.
    if (over) r = l.o.result;
  }
  return Note("SQLAllocHandle", std::to_string(type) + " " + H(input) + " " + H(output ? *output : nullptr), r);
}

SQLRETURN SQLSetEnvAttr(SQLHANDLE env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  Live      l;
  SQLRETURN r;
  bool      over = Take("SQLSetEnvAttr", 0, l);
  r = over && !l.o.callThrough ? l.o.result : ::SQLSetEnvAttr(env, attribute, value, length);
  if (over && l.o.callThrough) r = l.o.result;
  return Note("SQLSetEnvAttr", H(env) + " " + std::to_string(attribute) + " " + H(value), r);
}

SQLRETURN SQLDriverConnectW(SQLHANDLE dbc, SQLHWND window, const SQLWCHAR* in, SQLSMALLINT in_length, SQLWCHAR* out,
                            SQLSMALLINT out_length, SQLSMALLINT* out_written, SQLUSMALLINT completion) {
  Live      l;
  SQLRETURN r;
  bool      over = Take("SQLDriverConnectW", 0, l);
  if (over && !l.o.callThrough) r = l.o.result;
  else {
    r = ::SQLDriverConnectW(dbc, window, const_cast<::SQLWCHAR*>(W(in)), in_length, W(out), out_length, out_written,
                            completion);
    if (over) r = l.o.result;
  }
  // Only the length in UTF-16 units reaches the log, because the connection string can hold a
  // password.
  size_t n = !in ? 0 : in_length == SQL_NTS ? std::char_traits<char16_t>::length(in) : size_t(in_length);
  return Note("SQLDriverConnectW", H(dbc) + " length " + std::to_string(n) + " " + std::to_string(completion), r);
}

SQLRETURN SQLGetDiagRecW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state, SQLINTEGER* native,
                         SQLWCHAR* message, SQLSMALLINT message_length, SQLSMALLINT* message_written) {
  Live      l;
  SQLRETURN r;
  bool      over = Take("SQLGetDiagRecW", 0, l);
  if (over && !l.o.callThrough) r = l.o.result;
  else r = ::SQLGetDiagRecW(type, handle, record, W(state), native, W(message), message_length, message_written);
  // Applies with or without the real call, and after it, so the chosen message overwrites the
  // driver's. The state and native code are left alone, and the record number is not compared: the
  // override answers whichever record is asked for.
  if (over && l.o.diagnose) {
    if (message && message_length > 0) {
      // The buffer length counts UTF-16 units, terminator included. A 10-unit message in a 6-unit
      // buffer copies 5 units and a zero, while the written length below still reports 10, which
      // shows the caller that it was cut.
      size_t n = l.o.message.size() < size_t(message_length - 1) ? l.o.message.size() : size_t(message_length - 1);
      std::memcpy(message, l.o.message.data(), n * 2);
      message[n] = 0;
    }
    if (message_written) *message_written = SQLSMALLINT(l.o.message.size());
  }
  if (over && l.o.callThrough) r = l.o.result;
  return Note("SQLGetDiagRecW", std::to_string(type) + " " + H(handle) + " " + std::to_string(record), r);
}

namespace {
// Shared by the two calls that take statement text. The driver manager's prototype lacks const,
// hence the cast, and the text itself is logged as UTF-8.
SQLRETURN Statement(const char* function, SQLHANDLE stmt, const SQLWCHAR* text, SQLINTEGER length,
                    SQLRETURN (*real)(SQLHSTMT, ::SQLWCHAR*, SQLINTEGER)) {
  Live      l;
  SQLRETURN r;
  bool      over = Take(function, 0, l);
  if (over && !l.o.callThrough) r = l.o.result;
  else {
    r = real(stmt, const_cast<::SQLWCHAR*>(W(text)), length);
    if (over) r = l.o.result;
  }
  return Note(function, H(stmt) + " " + Utf8(text, length), r);
}

// The plain form of most calls: an override's result, or the real one.
template <typename F> SQLRETURN Simple(const char* function, const std::string& args, F real) {
  Live      l;
  bool      over = Take(function, 0, l);
  SQLRETURN r;
  if (over && !l.o.callThrough) r = l.o.result;
  else {
    r = real();
    if (over) r = l.o.result;
  }
  return Note(function, args, r);
}
} // namespace

SQLRETURN SQLExecDirectW(SQLHANDLE stmt, const SQLWCHAR* text, SQLINTEGER length) {
  return Statement("SQLExecDirectW", stmt, text, length, ::SQLExecDirectW);
}

SQLRETURN SQLPrepareW(SQLHANDLE stmt, const SQLWCHAR* text, SQLINTEGER length) {
  return Statement("SQLPrepareW", stmt, text, length, ::SQLPrepareW);
}

// ODBC keeps the value and indicator pointers and reads them at execution, so the caller must keep
// both alive until then.
SQLRETURN SQLBindParameter(SQLHANDLE stmt, SQLUSMALLINT number, SQLSMALLINT io_type, SQLSMALLINT c_type,
                           SQLSMALLINT sql_type, SQLULEN column_size, SQLSMALLINT decimals, SQLPOINTER value,
                           SQLLEN buffer_length, SQLLEN* indicator) {
  return Simple("SQLBindParameter",
                H(stmt) + " " + std::to_string(number) + " " + std::to_string(c_type) + " " + std::to_string(sql_type) +
                    " " + std::to_string(column_size),
                [&] {
                  return ::SQLBindParameter(stmt, number, io_type, c_type, sql_type, column_size, decimals, value,
                                            buffer_length, indicator);
                });
}

SQLRETURN SQLExecute(SQLHANDLE stmt) {
  return Simple("SQLExecute", H(stmt), [&] { return ::SQLExecute(stmt); });
}

SQLRETURN SQLFreeStmt(SQLHANDLE stmt, SQLUSMALLINT option) {
  return Simple("SQLFreeStmt", H(stmt) + " " + std::to_string(option), [&] { return ::SQLFreeStmt(stmt, option); });
}

SQLRETURN SQLCloseCursor(SQLHANDLE stmt) {
  return Simple("SQLCloseCursor", H(stmt), [&] { return ::SQLCloseCursor(stmt); });
}

// An override returning SQL_NO_DATA ends a row loop without moving the real cursor.
SQLRETURN SQLFetch(SQLHANDLE stmt) {
  return Simple("SQLFetch", H(stmt), [&] { return ::SQLFetch(stmt); });
}

// An override without callThrough does not write `count`; the caller's variable keeps its earlier
// value.
SQLRETURN SQLNumResultCols(SQLHANDLE stmt, SQLSMALLINT* count) {
  return Simple("SQLNumResultCols", H(stmt), [&] { return ::SQLNumResultCols(stmt, count); });
}

SQLRETURN SQLDescribeColW(SQLHANDLE stmt, SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT name_length,
                          SQLSMALLINT* name_written, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* decimals,
                          SQLSMALLINT* nullable) {
  Live      l;
  SQLRETURN r;
  bool      over = Take("SQLDescribeColW", column, l);
  if (over && !l.o.callThrough) r = l.o.result;
  else r = ::SQLDescribeColW(stmt, column, W(name), name_length, name_written, type, size, decimals, nullable);
  // Fills in name, type and size only. Decimals and nullability come from the real call, or stay
  // unwritten when it is skipped.
  if (over && l.o.describe) {
    if (name && name_length > 0) {
      size_t n = l.o.name.size() < size_t(name_length - 1) ? l.o.name.size() : size_t(name_length - 1);
      std::memcpy(name, l.o.name.data(), n * 2);
      name[n] = 0;
    }
    if (name_written) *name_written = SQLSMALLINT(l.o.name.size());
    if (type) *type = l.o.type;
    if (size) *size = l.o.size;
  }
  if (over && l.o.callThrough) r = l.o.result;
  return Note("SQLDescribeColW", H(stmt) + " " + std::to_string(column), r);
}

// Takes one of three ways: serve a piece of the override's data, return its result without the
// driver, or make the real call and then replace the indicator and result if an override asks for
// it.
SQLRETURN SQLGetData(SQLHANDLE stmt, SQLUSMALLINT column, SQLSMALLINT c_type, SQLPOINTER value, SQLLEN buffer_length,
                     SQLLEN* indicator) {
  Live        l;
  SQLRETURN   r = SQL_SUCCESS;
  std::string args = H(stmt) + " " + std::to_string(column) + " " + std::to_string(c_type) + " " +
                     std::to_string(buffer_length);
  // Runs under the table's lock because it advances `served` in the stored entry; the copy in `l`
  // only decides the path afterwards.
  bool over = TakeWith("SQLGetData", column, [&](Live& live) {
    l = live;
    if (!live.o.serve) return;
    // The next piece, as a driver hands out a long value.
    size_t left = live.o.data.size() > live.served ? live.o.data.size() - live.served : 0;
    size_t term = c_type == SQL_C_WCHAR ? 2 : c_type == SQL_C_CHAR ? 1 : 0;
    size_t room = buffer_length > SQLLEN(term) ? size_t(buffer_length) - term : 0;
    // Keeps UTF-16 units whole: an 11-byte buffer leaves 9 after the terminator, rounded down to
    // 8.
    if (term == 2) room &= ~size_t(1);
    size_t n = left < room ? left : room;
    if (value && n) std::memcpy(value, live.o.data.data() + live.served, n);
    if (value && term && buffer_length >= SQLLEN(n + term)) std::memset(static_cast<char*>(value) + n, 0, term);
    // Reports what was left before this piece, as ODBC does. For 20 bytes of wide text and a
    // 10-byte buffer, three calls copy 8, 8 and 4 bytes, report 20, 12 and 4, and only the last
    // returns SQL_SUCCESS.
    if (indicator) *indicator = live.o.setIndicator ? live.o.indicator : SQLLEN(left);
    live.served += n;
    r = n < left ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
  });
  if (over && l.o.serve) return Note("SQLGetData", args, r);
  if (over && !l.o.callThrough) {
    // With an indicator of SQL_NULL_DATA this makes the column read as NULL.
    if (l.o.setIndicator && indicator) *indicator = l.o.indicator;
    return Note("SQLGetData", args, l.o.result);
  }
  r = ::SQLGetData(stmt, column, c_type, value, buffer_length, indicator);
  if (over) {
    if (l.o.setIndicator && indicator) *indicator = l.o.indicator;
    r = l.o.result;
  }
  return Note("SQLGetData", args, r);
}

SQLRETURN SQLDisconnect(SQLHANDLE dbc) {
  return Simple("SQLDisconnect", H(dbc), [&] { return ::SQLDisconnect(dbc); });
}

// An override without callThrough leaves the real handle allocated.
SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  return Simple("SQLFreeHandle", std::to_string(type) + " " + H(handle),
                [&] { return ::SQLFreeHandle(type, handle); });
}
} // namespace Platform::Odbc
