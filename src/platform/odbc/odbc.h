// The ODBC driver manager calls the SQL client makes, in the shape of the
// Windows ODBC API, passed through to the system's driver manager. Handles are
// opaque pointers; SQLWCHAR is one UTF-16 unit (char16_t), as on Windows.
//
// For tests: a call log (off by default, a query loop would grow it without
// end) and an override table. An override takes the next matching calls of a
// function: it can make them return a chosen result (with or without running
// the real call first), describe a column as it chooses, serve a column's
// data in pieces as a driver does, or give a diagnostic of its choosing. With
// no override every call passes through.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/call_log.h"

namespace Platform::Odbc {
typedef void*    SQLHANDLE;
typedef void*    SQLPOINTER;
typedef void*    SQLHWND;
typedef int16_t  SQLSMALLINT;
typedef uint16_t SQLUSMALLINT;
typedef int32_t  SQLINTEGER;
typedef int64_t  SQLLEN;
typedef uint64_t SQLULEN;
typedef int16_t  SQLRETURN;
typedef char16_t SQLWCHAR;

// Results.
constexpr SQLRETURN SQL_SUCCESS = 0, SQL_SUCCESS_WITH_INFO = 1, SQL_NO_DATA = 100, SQL_ERROR = -1,
                    SQL_INVALID_HANDLE = -2;
// Handle types.
constexpr SQLSMALLINT SQL_HANDLE_ENV = 1, SQL_HANDLE_DBC = 2, SQL_HANDLE_STMT = 3;
// Environment attribute and value.
constexpr SQLINTEGER SQL_ATTR_ODBC_VERSION = 200, SQL_OV_ODBC3 = 3;
constexpr SQLSMALLINT SQL_NTS = -3, SQL_DRIVER_NOPROMPT = 0;
// Indicator values.
constexpr SQLLEN SQL_NULL_DATA = -1, SQL_NO_TOTAL = -4;
// SQL types.
constexpr SQLSMALLINT SQL_CHAR = 1, SQL_VARCHAR = 12, SQL_LONGVARCHAR = -1, SQL_WCHAR = -8, SQL_WVARCHAR = -9,
                      SQL_WLONGVARCHAR = -10, SQL_BIT = -7, SQL_TINYINT = -6, SQL_SMALLINT = 5, SQL_INTEGER = 4,
                      SQL_BIGINT = -5, SQL_REAL = 7, SQL_FLOAT = 6, SQL_DOUBLE = 8, SQL_GUID = -11,
                      SQL_TYPE_TIMESTAMP = 93, SQL_BINARY = -2, SQL_VARBINARY = -3, SQL_LONGVARBINARY = -4;
// C types.
constexpr SQLSMALLINT SQL_C_CHAR = 1, SQL_C_WCHAR = -8, SQL_C_BIT = -7, SQL_C_SLONG = -16, SQL_C_ULONG = -18,
                      SQL_C_SBIGINT = -25, SQL_C_UBIGINT = -27, SQL_C_FLOAT = 7, SQL_C_DOUBLE = 8, SQL_C_GUID = -11,
                      SQL_C_BINARY = -2, SQL_C_TIMESTAMP = 11;
// Parameters and SQLFreeStmt.
constexpr SQLSMALLINT SQL_PARAM_INPUT = 1;
constexpr SQLUSMALLINT SQL_RESET_PARAMS = 3;

// The C type SQL_C_TIMESTAMP fills.
struct TIMESTAMP_STRUCT {
  SQLSMALLINT  year;
  SQLUSMALLINT month, day, hour, minute, second;
  uint32_t     fraction;
};
static_assert(sizeof(TIMESTAMP_STRUCT) == 16, "the ODBC timestamp record");

SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output);
SQLRETURN SQLSetEnvAttr(SQLHANDLE env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
SQLRETURN SQLDriverConnectW(SQLHANDLE dbc, SQLHWND window, const SQLWCHAR* in, SQLSMALLINT in_length, SQLWCHAR* out,
                            SQLSMALLINT out_length, SQLSMALLINT* out_written, SQLUSMALLINT completion);
SQLRETURN SQLGetDiagRecW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state, SQLINTEGER* native,
                         SQLWCHAR* message, SQLSMALLINT message_length, SQLSMALLINT* message_written);
SQLRETURN SQLExecDirectW(SQLHANDLE stmt, const SQLWCHAR* text, SQLINTEGER length);
SQLRETURN SQLPrepareW(SQLHANDLE stmt, const SQLWCHAR* text, SQLINTEGER length);
SQLRETURN SQLBindParameter(SQLHANDLE stmt, SQLUSMALLINT number, SQLSMALLINT io_type, SQLSMALLINT c_type,
                           SQLSMALLINT sql_type, SQLULEN column_size, SQLSMALLINT decimals, SQLPOINTER value,
                           SQLLEN buffer_length, SQLLEN* indicator);
SQLRETURN SQLExecute(SQLHANDLE stmt);
SQLRETURN SQLFreeStmt(SQLHANDLE stmt, SQLUSMALLINT option);
SQLRETURN SQLCloseCursor(SQLHANDLE stmt);
SQLRETURN SQLFetch(SQLHANDLE stmt);
SQLRETURN SQLNumResultCols(SQLHANDLE stmt, SQLSMALLINT* count);
SQLRETURN SQLDescribeColW(SQLHANDLE stmt, SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT name_length,
                          SQLSMALLINT* name_written, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* decimals,
                          SQLSMALLINT* nullable);
SQLRETURN SQLGetData(SQLHANDLE stmt, SQLUSMALLINT column, SQLSMALLINT c_type, SQLPOINTER value, SQLLEN buffer_length,
                     SQLLEN* indicator);
SQLRETURN SQLDisconnect(SQLHANDLE dbc);
SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle);

// --- test controls ---

// Log off and empty, every override dropped.
void Reset();
// Every call is logged while on: the function's name, its arguments as text
// (handles as numbers, texts by their length only: a connection string holds
// a password) and its result.
void SetLogging(bool on);
CallLog& Log();

struct Override {
  std::string function;      // "SQLGetData", "SQLExecDirectW", ...
  int         count = 1;     // matching calls it takes, then it is dropped
  int         column = 0;    // SQLGetData and SQLDescribeColW: only this column (1-based); 0 any
  bool        callThrough = false; // the real call runs first; the fields below then replace its outputs
  SQLRETURN   result = SQL_SUCCESS;

  // SQLDescribeColW: the column's description.
  bool           describe = false;
  std::u16string name;
  SQLSMALLINT    type = 0;
  SQLULEN        size = 0;

  // SQLGetData: the column's value, served as a driver serves it: each call
  // takes the next piece that fits the buffer (a text piece with its
  // terminator), reports the bytes left in the indicator and returns
  // SQL_SUCCESS_WITH_INFO while some are left, then SQL_SUCCESS. `count`
  // counts the calls. The result field is ignored here.
  bool                 serve = false;
  std::vector<uint8_t> data;
  bool                 setIndicator = false; // report this indicator instead
  SQLLEN               indicator = 0;

  // SQLGetDiagRecW: this message.
  bool           diagnose = false;
  std::u16string message;
};
// Appended to the table; the first live matching override of a call applies.
void Add(const Override& o);
// Overrides not yet used up.
size_t Pending();
} // namespace Platform::Odbc
