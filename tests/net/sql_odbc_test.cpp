// The SQL client through the ODBC driver manager, with the SQLite3 ODBC
// driver as the server, and through the stand-in's overrides for what that
// driver never does (warnings, BIT columns, cut values, failing set-up).
#include <glob.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/text_number.h"
#include "base/uid.h"
#include "file/file.h"
#include "net/sql.h"
#include "net/sql_values.h"
#include "platform/odbc/odbc.h"
#include "testing/engine_text.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"

namespace {
using namespace MV;
using MVTest::P;
using MVTest::Txt;
namespace OD = Platform::Odbc;

// The driver library that the Debian package installs, wherever its
// multi-arch folder is.
std::string OdbcDriverLibrary() {
  // Zeroed so that globfree has a valid structure even when glob finds nothing.
  glob_t g{};
  std::string found;
  // The first match is copied into a string because globfree releases the paths. With no match the
  // result stays empty, which SetUpTestSuite reports as a missing package.
  if (glob("/usr/lib/*/odbc/libsqlite3odbc.so", 0, nullptr, &g) == 0 && g.gl_pathc) found = g.gl_pathv[0];
  globfree(&g);
  return found;
}

// An odbcinst.ini of our own that names the driver "MV SQLite3".
class SQLOdbc : public testing::Test {
 protected:
  static MVTest::TempDir* config;
  static void             SetUpTestSuite() {
    config = new MVTest::TempDir;
    std::string lib = OdbcDriverLibrary();
    ASSERT_FALSE(lib.empty()) << "the SQLite3 ODBC driver (Debian package libsqliteodbc) is missing";
    ASSERT_TRUE(MVTest::WriteFile(config->file("odbcinst.ini"), "[MV SQLite3]\nDriver=" + lib + "\n"));
    // The driver manager looks for odbcinst.ini in the folder named by ODBCSYSINI, so the file and
    // the variable must both be in place before the first connection.
    setenv("ODBCSYSINI", config->path().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete config;
    config = nullptr;
  }
  // Overrides and the call log belong to the whole process, not to a test. Clearing them on both
  // sides keeps one test's leftovers from answering another's calls.
  void SetUp() override { OD::Reset(); }
  void TearDown() override { OD::Reset(); }

  // A new folder for each test, so "o.db" starts without tables.
  MVTest::TempDir dir;
  // The driver's own string: no blank after ";" (its keys are not trimmed).
  Str connection(const std::string& db = "o.db") { return P("DRIVER={MV SQLite3};Database=" + dir.file(db) + ";"); }
};
MVTest::TempDir* SQLOdbc::config = nullptr;

// The handles allocated and not freed, from the call log.
std::set<std::string> OdbcLiveHandles() {
  std::set<std::string> live;
  for (const Platform::CallRecord& r : OD::Log().records()) {
    // The new handle is the last argument of an allocation, hence rfind. A failed call made no
    // handle and is skipped.
    if (r.function == "SQLAllocHandle" && r.result == 0) live.insert(r.args.substr(r.args.rfind(' ') + 1));
    // A release logs the handle type and then the handle, so the part after the first blank
    // matches what the allocation put in the set. Logging must be on before the connection is
    // made, or the set misses its handles.
    if (r.function == "SQLFreeHandle" && r.result == 0) live.erase(r.args.substr(r.args.find(' ') + 1));
  }
  return live;
}

TEST_F(SQLOdbc, RunsStatementsAndDescribesColumns) {
  SQL sql;
  Str msg;
  // The back end is what the caller claims: SQLite answers here, while SQL_MSSQL only selects how
  // the client behaves towards it.
  ASSERT_TRUE(sql._connectODBC(connection(), SQL_MSSQL, &msg)) << Txt(msg);
  EXPECT_EQ(sql.backEnd(), SQL_MSSQL);
  ASSERT_TRUE(sql.command(u"CREATE TABLE t (i INTEGER, b BIGINT, s SMALLINT, y TINYINT, r DOUBLE, v VARCHAR(20), "
                          u"x BLOB, d DATETIME, f BIT)",
                          &msg))
      << Txt(msg);
  // The values test the widths: 9000000000 does not fit in 32 bits, and 200 does not fit in a
  // signed byte.
  ASSERT_TRUE(sql.command(u"INSERT INTO t VALUES (-7, 9000000000, 12, 200, 2.5, 'text', x'0102', "
                          u"'2012-10-22 09:05:07', 1)",
                          &msg))
      << Txt(msg);
  ASSERT_TRUE(sql.getAllRows(u"t", &msg)) << Txt(msg);
  EXPECT_EQ(sql.getCols(), 9);
  struct Want {
    std::string   name;
    SQL_DATA_TYPE type;
  };
  const Want want[] = {{"i", SDT_INT},    {"b", SDT_LONG},   {"s", SDT_SHORT},     {"y", SDT_BYTE}, {"r", SDT_DBL},
                       {"v", SDT_STR8},   {"x", SDT_BINARY}, {"d", SDT_DATE_TIME}, {"f", SDT_BOOL}};
  for (Int c = 0; c < 9; c++) {
    Str           name;
    SQL_DATA_TYPE type;
    Int           size;
    ASSERT_TRUE(sql.getColDesc(c, name, type, size));
    EXPECT_EQ(Txt(name), want[c].name);
    if (type == SDT_STR && want[c].type == SDT_STR8) continue; // a driver may give wide text
    EXPECT_EQ(type, want[c].type) << want[c].name;
  }
  Str           name;
  SQL_DATA_TYPE type;
  Int           size;
  // Nine columns have the indexes 0 to 8, so 9 is the first one outside; the call fails and still
  // sets the type.
  EXPECT_FALSE(sql.getColDesc(9, name, type, size));
  EXPECT_EQ(type, SDT_UNKNOWN);
  ASSERT_TRUE(sql.getNextRow());
  Int  i;
  I64  b;
  UInt y;
  Dbl  r;
  Str  v;
  Bool f;
  Memc<Byte> x;
  DateTime   d;
  // The columns are read from left to right, because ODBC lets a driver refuse SQLGetData for a
  // column before the last one read.
  EXPECT_TRUE(sql.getCol(0, i));
  EXPECT_EQ(i, -7);
  EXPECT_TRUE(sql.getCol(1, b));
  EXPECT_EQ(b, 9000000000);
  EXPECT_TRUE(sql.getCol(3, y));
  EXPECT_EQ(y, 200u);
  EXPECT_TRUE(sql.getCol(4, r));
  EXPECT_EQ(r, 2.5);
  EXPECT_TRUE(sql.getCol(5, v));
  EXPECT_EQ(Txt(v), "text");
  EXPECT_TRUE(sql.getCol(6, x));
  EXPECT_EQ(x.elms(), 2);
  EXPECT_TRUE(sql.getCol(7, d));
  EXPECT_EQ(Txt(d.asText(true)), "2012-10-22 09:05:07");
  EXPECT_TRUE(sql.getCol(8, f));
  EXPECT_TRUE(f);
  EXPECT_FALSE(sql.getNextRow());
  EXPECT_EQ(sql.getAllRowsNum(u"t"), 1);
  EXPECT_EQ(sql.getRowsNum(u"t", u"i < 0"), 1);
}

TEST_F(SQLOdbc, LongValuesArriveInTwoReads) {
  SQL sql;
  ASSERT_TRUE(sql._connectODBC(connection(), SQL_MYSQL));
  ASSERT_TRUE(sql.command(u"CREATE TABLE t (s TEXT, b BLOB)"));
  std::string text;
  // With the four letters added below, the text has 5,004 UTF-16 units or 10,008 bytes, far more
  // than the first read's buffer. The accented letters sit at the very end, so a lost tail shows.
  for (int k = 0; k < 5000; k++) text += char('a' + k % 26);
  text += "żółw";
  std::vector<Byte> bytes = MVTest::RandomBytes(3000, 7);
  // Bytes in SQLite's own literal form: the driver's SQL is SQLite's.
  Memc<Str> params;
  // The text goes in as the parameter for "?", while the bytes are written into the statement as
  // hexadecimal.
  params.New() = P(text);
  Str msg;
  ASSERT_TRUE(sql.command(Str(u"INSERT INTO t (s, b) VALUES (?, x'") + TextHexMem(bytes.data(), Int(bytes.size())) + u"')",
                          params, &msg))
      << Txt(msg);
  ASSERT_TRUE(sql.getAllRows(u"t"));
  ASSERT_TRUE(sql.getNextRow());
  // Logging starts only after the row is fetched, so the log holds just the reads made by the two
  // getCol calls.
  OD::SetLogging(true);
  Str s;
  ASSERT_TRUE(sql.getCol(0, s));
  EXPECT_EQ(Txt(s), text);
  Memc<Byte> b;
  ASSERT_TRUE(sql.getCol(1, b));
  EXPECT_EQ(std::vector<Byte>(b.data(), b.data() + b.elms()), bytes);
  std::vector<Platform::CallRecord> reads = OD::Log().records("SQLGetData");
  ASSERT_EQ(reads.size(), 4u);
  // The first pieces into 2,048 and 1,024 bytes, the rest into what is left.
  EXPECT_NE(reads[0].args.find(" 1 -8 2048"), std::string::npos) << reads[0].args;
  // Success with information says that the value was cut and more is waiting; plain success on the
  // next call says that the rest fitted.
  EXPECT_EQ(reads[0].result, OD::SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(reads[1].result, OD::SQL_SUCCESS);
  EXPECT_NE(reads[2].args.find(" 2 -2 1024"), std::string::npos) << reads[2].args;
  // Bytes have no terminator, so the first piece fills all 1,024 and 3,000 - 1,024 = 1,976 remain.
  EXPECT_NE(reads[3].args.find(" 2 -2 1976"), std::string::npos) << reads[3].args;
}

TEST_F(SQLOdbc, TextsAreBoundNotPasted) {
  SQL sql;
  ASSERT_TRUE(sql._connectODBC(connection(), SQL_MSSQL));
  ASSERT_TRUE(sql.command(u"CREATE TABLE t (id INTEGER, s TEXT)"));
  OD::SetLogging(true);
  // Pasted between quotes, this would close the literal, drop the table and turn the rest into a
  // comment.
  const std::string evil = "x'); DROP TABLE t; --";
  SQLValues         v;
  v.New(u"id", 1).New(u"s", P(evil));
  Str msg;
  ASSERT_TRUE(sql.newRow(u"t", v, &msg)) << Txt(msg);
  std::vector<Platform::CallRecord> prepared = OD::Log().records("SQLPrepareW");
  ASSERT_EQ(prepared.size(), 1u);
  // The log puts the statement handle and a blank before the SQL, and the substr removes them. The
  // number 1 stands in the statement itself, while the text has become "?".
  EXPECT_EQ(prepared[0].args.substr(prepared[0].args.find(' ') + 1), "INSERT INTO [t] ([id], [s]) VALUES (1, ?)");
  EXPECT_EQ(OD::Log().count("SQLBindParameter"), 1u);
  EXPECT_EQ(OD::Log().count("SQLExecute"), 1u);
  // No direct execution means that the row went through prepare, bind and execute alone.
  EXPECT_EQ(OD::Log().count("SQLExecDirectW"), 0u);
  SQLValues w;
  w.New(u"s", P("it's"));
  ASSERT_TRUE(sql.setRow(u"t", u"id=1", w, &msg)) << Txt(msg);
  ASSERT_TRUE(sql.getRows(u"t", u"id=1"));
  ASSERT_TRUE(sql.getNextRow());
  Str s;
  EXPECT_TRUE(sql.getCol(1, s));
  EXPECT_EQ(Txt(s), "it's");
  // The parameters were released: a plain statement after them runs.
  EXPECT_TRUE(sql.command(u"SELECT 1"));
  // One release for newRow and one for setRow, the two statements with parameters; the plain ones
  // add none.
  EXPECT_EQ(OD::Log().count("SQLFreeStmt"), 2u);
}

TEST_F(SQLOdbc, DiagnosticsAndEmptyCommands) {
  SQL sql;
  ASSERT_TRUE(sql._connectODBC(connection(), SQL_MSSQL));
  Str msg;
  EXPECT_FALSE(sql.command(u"SELEC 1", &msg));
  EXPECT_NE(Txt(msg).find("syntax error"), std::string::npos) << Txt(msg);
  // A success must clear the message of the failure before it. Its result is left unread, which
  // gives the empty command below a cursor to close.
  ASSERT_TRUE(sql.command(u"SELECT 5", &msg));
  EXPECT_EQ(Txt(msg), "");
  OD::SetLogging(true);
  // Nothing runs for an empty text, but the old result is dropped.
  EXPECT_TRUE(sql.command(u"", &msg));
  EXPECT_EQ(OD::Log().count("SQLCloseCursor"), 1u);
  EXPECT_EQ(OD::Log().count("SQLExecDirectW"), 0u);
  EXPECT_FALSE(sql.getNextRow());
  // A warning is a failure, with its text.
  OD::Override warn;
  warn.function = "SQLExecDirectW";
  // The real statement runs, but the caller is given the result code set below instead of the
  // driver's own.
  warn.callThrough = true;
  warn.result = OD::SQL_SUCCESS_WITH_INFO;
  OD::Add(warn);
  // The driver has no diagnostic for a warning that was forced on it, so the text is supplied
  // here.
  OD::Override diag;
  diag.function = "SQLGetDiagRecW";
  diag.diagnose = true;
  diag.message = u"String data, right truncated";
  OD::Add(diag);
  EXPECT_FALSE(sql.command(u"SELECT 1", &msg));
  EXPECT_EQ(Txt(msg), "String data, right truncated");
  // A diagnostic that cannot be read leaves no text.
  OD::Override fail;
  fail.function = "SQLExecDirectW";
  fail.result = OD::SQL_ERROR;
  OD::Add(fail);
  OD::Override nodiag;
  nodiag.function = "SQLGetDiagRecW";
  nodiag.result = OD::SQL_NO_DATA;
  OD::Add(nodiag);
  EXPECT_FALSE(sql.command(u"SELECT 1", &msg));
  EXPECT_EQ(Txt(msg), "");
  // Each override serves one call. None left over proves that every planned failure and diagnostic
  // was really asked for.
  EXPECT_EQ(OD::Pending(), 0u);
}

TEST_F(SQLOdbc, MySQLBitColumnsReadAsTextGiveOneOrZero) {
  struct Row {
    SQL_BACK_END back_end;
    Byte         stored;
    OD::SQLRETURN describe_result;
    OD::SQLSMALLINT type;
    std::string     expected; // as Str and as Str8
  };
  // The byte turns into a digit only when three things meet: the MySQL back end, a description
  // that succeeds with information, and a BIT column. Each of the last three rows changes one of
  // them, and the stored byte then comes through as the character \x01.
  const Row rows[] = {
      {SQL_MYSQL, 1, OD::SQL_SUCCESS_WITH_INFO, OD::SQL_BIT, "1"},
      {SQL_MYSQL, 0, OD::SQL_SUCCESS_WITH_INFO, OD::SQL_BIT, "0"},
      {SQL_MYSQL, 1, OD::SQL_SUCCESS_WITH_INFO, OD::SQL_INTEGER, "\x01"},
      {SQL_MYSQL, 1, OD::SQL_SUCCESS, OD::SQL_BIT, "\x01"},
      {SQL_MSSQL, 1, OD::SQL_SUCCESS_WITH_INFO, OD::SQL_BIT, "\x01"},
  };
  for (const Row& r : rows) {
    SQL sql;
    ASSERT_TRUE(sql._connectODBC(connection(), r.back_end));
    ASSERT_TRUE(sql.command(u"SELECT 1"));
    ASSERT_TRUE(sql.getNextRow());
    // The same row is read twice, first as Str8 and then as Str. That works after a single fetch
    // because the data comes from the overrides and not from the driver.
    for (int wide = 0; wide < 2; wide++) {
      OD::Override data;
      data.function = "SQLGetData";
      data.serve = true;
      // A wide read gets the byte followed by a zero, which is one little-endian UTF-16 unit.
      data.data = wide ? std::vector<uint8_t>{r.stored, 0} : std::vector<uint8_t>{r.stored};
      data.setIndicator = true;
      // The reported length is one byte in both forms, although the wide data holds two.
      data.indicator = 1;
      OD::Add(data);
      OD::Override desc;
      desc.function = "SQLDescribeColW";
      desc.result = r.describe_result;
      desc.describe = true;
      desc.type = r.type;
      OD::Add(desc);
      std::string got;
      if (wide) {
        Str t;
        EXPECT_TRUE(sql.getCol(0, t));
        got = Txt(t);
      } else {
        Str8 t;
        EXPECT_TRUE(sql.getCol(0, t));
        // The pointer of an empty Str8 may be null, and a std::string must not be built from that.
        got = t() ? t() : "";
      }
      EXPECT_EQ(got, r.expected) << "back end " << int(r.back_end) << " type " << r.type << " wide " << wide;
      // Removes whatever this round left unused, so that the next one is not served stale data.
      OD::Reset();
    }
  }
}

TEST_F(SQLOdbc, CutValuesWithoutATotalOrASecondPieceFail) {
  SQL sql;
  ASSERT_TRUE(sql._connectODBC(connection(), SQL_MSSQL));
  ASSERT_TRUE(sql.command(u"SELECT 1"));
  // The statement only provides a current row; the reads that follow get their data from
  // overrides.
  ASSERT_TRUE(sql.getNextRow());
  // 6,000 bytes exceed the first buffer of both texts and bytes (2,048 and 1,024 for the wide and
  // binary reads above), so each value arrives cut.
  std::vector<uint8_t> long_text(6000, 'a');
  // The total length is not reported.
  OD::Override no_total;
  no_total.function = "SQLGetData";
  no_total.serve = true;
  no_total.data = long_text;
  no_total.setIndicator = true;
  // The driver says that there is more but not how much, so the size of the second read cannot be
  // worked out.
  no_total.indicator = OD::SQL_NO_TOTAL;
  OD::Add(no_total);
  // Filled beforehand, so that the check below shows the failed read emptied it.
  Str8 s8 = "x";
  EXPECT_FALSE(sql.getCol(0, s8));
  EXPECT_FALSE(s8.is());
  // The second read fails.
  OD::Reset();
  OD::Override first;
  first.function = "SQLGetData";
  first.serve = true;
  first.data = long_text;
  OD::Add(first);
  // Overrides of one function are used in the order they were added: the first read gets data and
  // the second gets this error.
  OD::Override second;
  second.function = "SQLGetData";
  second.result = OD::SQL_ERROR;
  OD::Add(second);
  Str s = u"x";
  EXPECT_FALSE(sql.getCol(0, s));
  EXPECT_FALSE(s.is());
  // A total no memory can hold.
  OD::Reset();
  OD::Override huge;
  huge.function = "SQLGetData";
  huge.serve = true;
  huge.data = long_text;
  huge.setIndicator = true;
  // 2^40 bytes, one tebibyte: the read has to fail cleanly when it cannot get room for the total.
  huge.indicator = OD::SQLLEN(1) << 40;
  OD::Add(huge);
  Memc<Byte> b;
  b.New() = 1;
  EXPECT_FALSE(sql.getCol(0, b));
  EXPECT_EQ(b.elms(), 0);
  // A cut value whose total is smaller than the first piece is no value either.
  OD::Reset();
  OD::Override liar;
  liar.function = "SQLGetData";
  liar.serve = true;
  liar.data = long_text;
  liar.setIndicator = true;
  // A total of 10 bytes contradicts a first piece that already filled its buffer, and would leave
  // a negative rest.
  liar.indicator = 10;
  OD::Add(liar);
  EXPECT_FALSE(sql.getCol(0, s));
  // A NULL fails fixed-size reads and reads as an empty text.
  OD::Reset();
  ASSERT_TRUE(sql.command(u"SELECT NULL"));
  ASSERT_TRUE(sql.getNextRow());
  Int i = 5;
  EXPECT_FALSE(sql.getCol(0, i));
  // The failed read also resets its target: 5 has become 0.
  EXPECT_EQ(i, 0);
  s = u"x";
  EXPECT_TRUE(sql.getCol(0, s));
  EXPECT_FALSE(s.is());
  Byte buf[4];
  // The count goes in as the buffer's size and comes back as the number of bytes read, which is 0
  // for a NULL.
  Int  n = 4;
  EXPECT_FALSE(sql.getCol(0, buf, n));
  EXPECT_EQ(n, 0);
}

TEST_F(SQLOdbc, AFailureAtEachSetUpStepLeavesNothingOpen) {
  struct Step {
    std::string function;
    int         passes_before; // calls of that function that go through first
    bool        message;       // the connection's diagnostic is read
  };
  // The steps follow the order of connecting: environment handle, its attribute, connection
  // handle, the connection itself, statement handle. SQLAllocHandle serves three of them, so the
  // number picks which allocation fails; with 2, the environment and the connection already exist
  // and must be undone.
  const Step steps[] = {
      {"SQLAllocHandle", 0, false}, {"SQLSetEnvAttr", 0, false}, {"SQLAllocHandle", 1, false},
      {"SQLDriverConnectW", 0, true}, {"SQLAllocHandle", 2, false},
  };
  for (const Step& s : steps) {
    // Needed inside the loop: steps that never read the diagnostic leave its override waiting, and
    // it would answer in the next round.
    OD::Reset();
    OD::SetLogging(true);
    // Each of these uses up one call and lets it through, so the failure added after them hits
    // exactly the call wanted.
    for (int k = 0; k < s.passes_before; k++) {
      OD::Override pass;
      pass.function = s.function;
      pass.callThrough = true;
      OD::Add(pass);
    }
    OD::Override fail;
    fail.function = s.function;
    fail.result = OD::SQL_ERROR;
    OD::Add(fail);
    OD::Override diag;
    diag.function = "SQLGetDiagRecW";
    diag.diagnose = true;
    diag.message = u"refused";
    OD::Add(diag);
    SQL sql;
    // Old text in the message shows that connecting clears it even when the failing step supplies
    // none.
    Str msg = u"old";
    EXPECT_FALSE(sql._connectODBC(connection(), SQL_MSSQL, &msg)) << s.function << " " << s.passes_before;
    EXPECT_EQ(sql.backEnd(), SQL_NONE);
    EXPECT_EQ(Txt(msg), s.message ? "refused" : "") << s.function << " " << s.passes_before;
    EXPECT_TRUE(OdbcLiveHandles().empty()) << s.function << " " << s.passes_before;
    // An empty set of live handles would prove nothing if the log had recorded nothing, so this
    // checks that allocations were seen.
    EXPECT_GT(OD::Log().count("SQLAllocHandle"), 0u);
  }
  // Success with information: connected, the message kept.
  OD::Reset();
  OD::SetLogging(true);
  OD::Override info;
  info.function = "SQLDriverConnectW";
  // The real connection is made and only its result code is changed, which is why a statement can
  // run on it below.
  info.callThrough = true;
  info.result = OD::SQL_SUCCESS_WITH_INFO;
  OD::Add(info);
  OD::Override diag;
  diag.function = "SQLGetDiagRecW";
  diag.diagnose = true;
  diag.message = u"Changed database context";
  OD::Add(diag);
  {
    SQL sql;
    Str msg;
    EXPECT_TRUE(sql._connectODBC(connection(), SQL_MYSQL, &msg));
    EXPECT_EQ(Txt(msg), "Changed database context");
    EXPECT_TRUE(sql.command(u"SELECT 1"));
    // The environment, the connection and the statement.
    EXPECT_EQ(OdbcLiveHandles().size(), 3u);
    // Released in order: statement, connection, environment.
    sql.del();
    std::vector<std::string> order;
    for (const Platform::CallRecord& r : OD::Log().records())
      if (r.function == "SQLFreeHandle") order.push_back(r.function + " " + r.args.substr(0, 1));
      else if (r.function == "SQLDisconnect") order.push_back(r.function);
    // The digits are the ODBC handle types: 3 statement, 2 connection, 1 environment. The
    // disconnect must come before the connection handle is freed, since ODBC refuses to free one
    // that is still connected.
    EXPECT_EQ(order, (std::vector<std::string>{"SQLFreeHandle 3", "SQLDisconnect", "SQLFreeHandle 2", "SQLFreeHandle 1"}));
    EXPECT_TRUE(OdbcLiveHandles().empty());
  }
}

TEST_F(SQLOdbc, PasswordsReachNeitherMessagesNorTheLog) {
  OD::SetLogging(true);
  SQL sql;
  Str msg;
  // The password holds a ";", the character that separates the keys of a connection string, so one
  // pasted in unquoted would be split. The driver name is not in odbcinst.ini, so the attempt
  // fails with a message to search.
  EXPECT_FALSE(sql.connectMySQL(u"localhost", u"db", u"root", u"hunter2;x", &msg, u"No Such Driver"));
  EXPECT_TRUE(msg.is());
  EXPECT_EQ(Txt(msg).find("hunter2"), std::string::npos) << Txt(msg);
  EXPECT_FALSE(sql.connectMSSQL(u"localhost", u"db", u"sa", u"hunter2", &msg));
  EXPECT_EQ(Txt(msg).find("hunter2"), std::string::npos) << Txt(msg);
  // The log is searched as well, because the connection string is an argument of the connecting
  // call.
  for (const Platform::CallRecord& r : OD::Log().records()) EXPECT_EQ(r.args.find("hunter2"), std::string::npos);
  EXPECT_TRUE(OdbcLiveHandles().empty());
  // A driver that quotes the password back has it masked.
  OD::Override quote;
  quote.function = "SQLDriverConnectW";
  // Without callThrough the driver is not asked; the failure and its text both come from the
  // overrides.
  quote.result = OD::SQL_ERROR;
  OD::Add(quote);
  OD::Override diag;
  diag.function = "SQLGetDiagRecW";
  diag.diagnose = true;
  diag.message = u"bad attribute 'hunter2'";
  OD::Add(diag);
  EXPECT_FALSE(sql.connectMSSQL(u"localhost", u"db", u"sa", u"hunter2", &msg));
  // Only the password itself is replaced; the words and quotes around it stay, so the message
  // remains useful.
  EXPECT_EQ(Txt(msg), "bad attribute '***'");
}

TEST_F(SQLOdbc, UidsAndRawBuffers) {
  SQL sql;
  ASSERT_TRUE(sql._connectODBC(connection(), SQL_MYSQL));
  ASSERT_TRUE(sql.command(u"CREATE TABLE t (u BLOB)"));
  UID u;
  // Sixteen different bytes, 0 to 45 in steps of 3, so a swapped or shifted byte makes the
  // comparison fail.
  for (Int i = 0; i < 16; i++) u.b[i] = Byte(i * 3);
  ASSERT_TRUE(sql.command(Str(u"INSERT INTO t VALUES (x'") + TextHexMem(u.b, 16) + u"')"));
  ASSERT_TRUE(sql.getAllRows(u"t"));
  ASSERT_TRUE(sql.getNextRow());
  UID back;
  ASSERT_TRUE(sql.getCol(0, back));
  EXPECT_TRUE(back == u);
  // A column is read once per fetch: each read below fetches the row again.
  ASSERT_TRUE(sql.getAllRows(u"t"));
  ASSERT_TRUE(sql.getNextRow());
  Byte buf[32];
  // In: room for 32 bytes. Out: the 16 that the column holds.
  Int  n = 32;
  ASSERT_TRUE(sql.getCol(0, buf, n));
  EXPECT_EQ(n, 16);
  ASSERT_TRUE(sql.getAllRows(u"t"));
  ASSERT_TRUE(sql.getNextRow());
  File f;
  f.writeMem();
  // A byte already in the file shows that the column is added after it: 1 + 16 = 17.
  f.putByte(9);
  ASSERT_TRUE(sql.getCol(0, f));
  EXPECT_EQ(f.size(), 17);
}
} // namespace
