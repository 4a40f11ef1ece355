// The SQL client on SQLite end to end: results copied whole, the conversion
// of every cell type to every target, NULLs, failures and large results.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/uid.h"
#include "file/file.h"
#include "net/sql.h"
#include "net/sql_budget.h"
#include "net/sql_column.h"
#include "net/sql_dialect.h"
#include "net/sql_values.h"
#include "platform/memory_status.h"
#include "testing/engine_text.h"
#include "testing/file_bytes.h"
#include "testing/fuzz_regression.h"
#include "testing/temp_dir.h"

namespace {
using namespace MV;
using MVTest::P;
using MVTest::Txt;

std::string LiteHex(const void* data, int size) {
  std::string s;
  char        b[3];
  for (int i = 0; i < size; i++) std::snprintf(b, sizeof(b), "%02X", static_cast<const Byte*>(data)[i]), s += b;
  return s;
}

std::string LiteDate(const DateTime& d) {
  char b[64];
  std::snprintf(b, sizeof(b), "%d-%d-%d %d:%d:%d", d.year, d.month, d.day, d.hour, d.minute, d.second);
  return b;
}

// Column 0 of the current row read as `target`, as text; "fail" when the
// read failed (after checking that the value was reset).
std::string LiteRead(SQL& sql, const std::string& target) {
  std::map<std::string, std::function<std::string()>> readers = {
      {"Bool", [&] { Bool v = true; return sql.getCol(0, v) ? std::string(v ? "true" : "false") : v ? "dirty" : "fail"; }},
      {"Int", [&] { Int v = 9; return sql.getCol(0, v) ? std::to_string(v) : v ? "dirty" : "fail"; }},
      {"UInt", [&] { UInt v = 9; return sql.getCol(0, v) ? std::to_string(v) : v ? "dirty" : "fail"; }},
      {"I64", [&] { I64 v = 9; return sql.getCol(0, v) ? std::to_string(v) : v ? "dirty" : "fail"; }},
      {"U64", [&] { U64 v = 9; return sql.getCol(0, v) ? std::to_string(v) : v ? "dirty" : "fail"; }},
      {"Flt", [&] { Flt v = 9; char b[64]; return sql.getCol(0, v) ? (std::snprintf(b, sizeof(b), "%.9g", v), std::string(b)) : v ? "dirty" : "fail"; }},
      {"Dbl", [&] { Dbl v = 9; char b[64]; return sql.getCol(0, v) ? (std::snprintf(b, sizeof(b), "%.17g", v), std::string(b)) : v ? "dirty" : "fail"; }},
      {"UID", [&] { UID v; v.l[0] = 9; v.l[1] = 9; return sql.getCol(0, v) ? Txt(v.asText()) : v.valid() ? "dirty" : "fail"; }},
      {"DateTime", [&] { DateTime v; v.year = 9; return sql.getCol(0, v) ? LiteDate(v) : v.year ? "dirty" : "fail"; }},
      {"Str", [&] { Str v = u"x"; return sql.getCol(0, v) ? Txt(v) : v.is() ? "dirty" : "fail"; }},
      {"Str8", [&] { Str8 v = "x"; return sql.getCol(0, v) ? std::string(v() ? v() : "") : v.is() ? "dirty" : "fail"; }},
      {"Char6", [&] { Char v[6] = u"xxxxx"; return sql.getCol(0, v, 6) ? Txt(Str(v)) : v[0] ? "dirty" : "fail"; }},
      {"Char8x6", [&] { Char8 v[6] = "xxxxx"; return sql.getCol(0, v, 6) ? std::string(v) : v[0] ? "dirty" : "fail"; }},
      {"Ptr6", [&] { Byte v[6]; Int n = 6; return sql.getCol(0, v, n) ? LiteHex(v, n) : n ? "dirty" : "fail"; }},
      {"Memc", [&] { Memc<Byte> v; v.New() = 1; return sql.getCol(0, v) ? LiteHex(v.data(), v.elms()) : v.elms() ? "dirty" : "fail"; }},
      {"File", [&] {
         File f;
         f.writeMem();
         if (!sql.getCol(0, f)) return f.size() ? std::string("dirty") : std::string("fail");
         std::vector<Byte> b = MVTest::Written(f);
         return LiteHex(b.data(), int(b.size()));
       }},
  };
  return readers.at(target)();
}

struct LiteCase {
  std::string expr, target, expected;
};

TEST(SQLSQLite, EveryCellTypeConvertsToEveryTarget) {
  // Cells: integer, reals, text, bytes and NULL, as SQLite types them.
  const std::vector<LiteCase> cases = {
      // Bool: non-zero; text through TextBool; bytes: any byte non-zero, read either way.
      {"4294967296", "Bool", "true"}, {"0", "Bool", "false"}, {"0.25", "Bool", "true"}, {"'7'", "Bool", "true"},
      {"'abc'", "Bool", "false"}, {"x'0000'", "Bool", "false"}, {"x'0001'", "Bool", "true"}, {"NULL", "Bool", "fail"},
      // Int: low 32 bits; Round; TextInt; the first up to 4 bytes.
      {"4294967298", "Int", "2"}, {"-1", "Int", "-1"}, {"2.5", "Int", "3"}, {"-2.5", "Int", "-3"}, {"2.9", "Int", "3"},
      {"' 42.7'", "Int", "43"}, {"'0x10'", "Int", "16"}, {"x'01000000FF'", "Int", "1"}, {"x'FF'", "Int", "255"},
      {"NULL", "Int", "fail"},
      // UInt: RoundPositive for reals.
      {"4294967298", "UInt", "2"}, {"2.5", "UInt", "3"}, {"2.4", "UInt", "2"}, {"'42.7'", "UInt", "43"},
      {"x'FFFFFFFF'", "UInt", "4294967295"},
      // I64 and U64: truncation toward zero for reals; 8 bytes.
      {"9000000000", "I64", "9000000000"}, {"2.9", "I64", "2"}, {"-2.9", "I64", "-2"}, {"'-9000000000'", "I64", "-9000000000"},
      {"x'01000000FF'", "I64", "1095216660481"}, {"x'0102030405060708090A'", "I64", "578437695752307201"},
      {"-1", "U64", "18446744073709551615"}, {"2.9", "U64", "2"}, {"1e19", "U64", "10000000000000000000"},
      {"'18446744073709551615'", "U64", "18446744073709551615"},
      // Flt and Dbl: converted; text through TextDbl; bytes as bit patterns.
      {"3", "Flt", "3"}, {"0.5", "Flt", "0.5"}, {"'1.5'", "Flt", "1.5"}, {"x'0000803F'", "Flt", "1"},
      {"3", "Dbl", "3"}, {"0.1", "Dbl", "0.10000000000000001"}, {"'2.25'", "Dbl", "2.25"},
      {"x'000000000000F03F'", "Dbl", "1"}, {"x'0000F03F'", "Dbl", "5.2998088236266445e-315"},
      // UID: the value's 8 bytes, then zeros; text; the first 16 bytes.
      {"4294967298", "UID", "00000000000000000000000100000002"}, {"2.9", "UID", "00000000000000000000000000000002"},
      {"'FFEEDDCCBBAA99887766554433221100'", "UID", "FFEEDDCCBBAA99887766554433221100"}, {"'nope'", "UID", "fail"},
      {"x'01000000FF'", "UID", "0000000000000000000000FF00000001"},
      // DateTime: not from numbers; text; bytes second, minute, hour, day, month, year.
      {"5", "DateTime", "fail"}, {"5.5", "DateTime", "fail"}, {"'2012-10-22 09:05:07'", "DateTime", "2012-10-22 9:5:7"},
      {"x'070509160ADC070000'", "DateTime", "2012-10-22 9:5:7"}, {"x'0102'", "DateTime", "0-0-0 0:2:1"},
      {"NULL", "DateTime", "fail"},
      // Str and Str8: decimal, the engine's Dbl text, the text, "0x" and hexadecimal.
      {"-9000000000", "Str", "-9000000000"}, {"2.5", "Str", "2.500000000"}, {"'żółw'", "Str", "żółw"},
      {"x'01AB'", "Str", "0x01AB"}, {"x''", "Str", "0x"}, {"NULL", "Str", "fail"},
      {"-12", "Str8", "-12"}, {"'abc'", "Str8", "abc"}, {"x'01AB'", "Str8", "0x01AB"},
      // Char and Char8 buffers of 6: at most 5 characters and a terminator.
      {"1234567", "Char6", "12345"}, {"2.5", "Char6", "2.500"}, {"'abcdefgh'", "Char6", "abcde"},
      {"x'01AB'", "Char6", "0x01A"}, {"NULL", "Char6", "fail"}, {"-7", "Char8x6", "-7"}, {"'abcdefgh'", "Char8x6", "abcde"},
      // Bytes: a number's 8 bytes, a text's UTF-16 units with the terminator, the bytes; Ptr at most its size.
      {"1", "Memc", "0100000000000000"}, {"1.0", "Memc", "000000000000F03F"}, {"'ab'", "Memc", "610062000000"},
      {"x'01AB'", "Memc", "01AB"}, {"x''", "Memc", ""}, {"NULL", "Memc", "fail"},
      {"1", "Ptr6", "010000000000"}, {"'a'", "Ptr6", "61000000"}, {"x'01AB'", "Ptr6", "01AB"}, {"NULL", "Ptr6", "fail"},
      {"'ab'", "File", "610062000000"}, {"NULL", "File", "fail"},
  };
  MVTest::TempDir dir;
  SQL             sql;
  ASSERT_TRUE(sql.connectSQLite(P(dir.file("c.db"))));
  for (const LiteCase& c : cases) {
    Str msg;
    ASSERT_TRUE(sql.command(P("SELECT " + c.expr), &msg)) << c.expr << ": " << Txt(msg);
    ASSERT_TRUE(sql.getNextRow()) << c.expr;
    EXPECT_EQ(LiteRead(sql, c.target), c.expected) << c.expr << " as " << c.target;
  }
}

TEST(SQLSQLite, ReadsOutsideTheResultFailAndReset) {
  MVTest::TempDir dir;
  SQL             sql;
  // Not connected: nothing, quietly.
  EXPECT_FALSE(sql.getNextRow());
  EXPECT_EQ(sql.getCols(), 0);
  Str           name = u"x";
  SQL_DATA_TYPE type = SDT_INT;
  Int           size = 5;
  EXPECT_FALSE(sql.getColDesc(0, name, type, size));
  EXPECT_EQ(Txt(name), "");
  EXPECT_EQ(type, SDT_UNKNOWN);
  EXPECT_EQ(size, 0);
  Int v = 3;
  EXPECT_FALSE(sql.getCol(0, v));
  EXPECT_EQ(v, 0);
  Str msg;
  EXPECT_FALSE(sql.command(u"SELECT 1", &msg));
  EXPECT_EQ(Txt(msg), "SQL not connected");

  ASSERT_TRUE(sql.connectSQLite(P(dir.file("r.db"))));
  ASSERT_TRUE(sql.command(u"SELECT 1 AS a, 2 AS b UNION ALL SELECT 3, 4"));
  // Before the first getNextRow there is no current row.
  EXPECT_FALSE(sql.getCol(0, v));
  ASSERT_TRUE(sql.getNextRow());
  EXPECT_TRUE(sql.getCol(1, v));
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(sql.getCol(2, v));
  EXPECT_FALSE(sql.getCol(-1, v));
  ASSERT_TRUE(sql.getNextRow());
  EXPECT_FALSE(sql.getNextRow());
  EXPECT_FALSE(sql.getNextRow());
  // The cursor stays on the last row.
  EXPECT_TRUE(sql.getCol(0, v));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(sql.getColDesc(2, name, type, size));
  // Null and short buffers: nothing written, false.
  Int n = 4;
  EXPECT_FALSE(sql.getCol(0, Ptr(null), n));
  EXPECT_FALSE(sql.getCol(0, static_cast<Char*>(null), 5));
  Char one[1] = {u'x'};
  EXPECT_TRUE(sql.getCol(0, one, 1));
  EXPECT_EQ(one[0], 0);
}

TEST(SQLSQLite, ColumnsTakeTheTypeOfTheirFirstValue) {
  MVTest::TempDir dir;
  SQL             sql;
  ASSERT_TRUE(sql.connectSQLite(P(dir.file("t.db"))));
  ASSERT_TRUE(sql.command(u"CREATE TABLE t (a, b, c, d, e)"));
  ASSERT_TRUE(sql.command(u"INSERT INTO t VALUES (NULL, 1.5, 'x', NULL, NULL)"));
  ASSERT_TRUE(sql.command(u"INSERT INTO t VALUES (7, 'text', 2, x'00', NULL)"));
  ASSERT_TRUE(sql.command(u"SELECT a, b, c, d, e FROM t ORDER BY rowid"));
  EXPECT_EQ(sql.getCols(), 5);
  struct Desc {
    std::string   name;
    SQL_DATA_TYPE type;
    Int           size;
  };
  const Desc want[] = {{"a", SDT_LONG, 8}, {"b", SDT_DBL, 8}, {"c", SDT_STR, -1}, {"d", SDT_BINARY, -1},
                       {"e", SDT_UNKNOWN, -1}};
  for (Int i = 0; i < 5; i++) {
    Str           name;
    SQL_DATA_TYPE type;
    Int           size;
    ASSERT_TRUE(sql.getColDesc(i, name, type, size));
    EXPECT_EQ(Txt(name), want[i].name);
    EXPECT_EQ(type, want[i].type) << i;
    EXPECT_EQ(size, want[i].size) << i;
  }
  // Each cell keeps its own type: the second row's 'text' is read as text.
  ASSERT_TRUE(sql.getNextRow());
  ASSERT_TRUE(sql.getNextRow());
  Str s;
  EXPECT_TRUE(sql.getCol(1, s));
  EXPECT_EQ(Txt(s), "text");
  // An empty or comment-only text runs nothing and succeeds; only the first statement runs.
  EXPECT_TRUE(sql.command(u""));
  EXPECT_EQ(sql.getCols(), 0);
  EXPECT_TRUE(sql.command(u"-- nothing"));
  EXPECT_TRUE(sql.command(u"SELECT 1; DROP TABLE t"));
  EXPECT_EQ(sql.getAllRowsNum(u"t"), 2);
}

TEST(SQLSQLite, AStatementFailingWhileSteppingFailsAndKeepsItsRows) {
  MVTest::TempDir dir;
  SQL             sql;
  ASSERT_TRUE(sql.connectSQLite(P(dir.file("f.db"))));
  Memc<SQLColumn> cols;
  cols.New().set(u"id", SDT_INT).key = 2;
  ASSERT_TRUE(sql.createTable(u"t", cols));
  SQLValues v;
  v.New(u"id", 1);
  Str msg;
  ASSERT_TRUE(sql.newRow(u"t", v, &msg));
  EXPECT_FALSE(sql.newRow(u"t", v, &msg));
  EXPECT_NE(Txt(msg).find("UNIQUE"), std::string::npos) << Txt(msg);
  EXPECT_EQ(sql.getAllRowsNum(u"t"), 1);
  // Rows read before the failure stay: 1/0 is NULL in SQLite, but abs() of the
  // smallest integer overflows on the third row.
  EXPECT_FALSE(sql.command(u"SELECT abs(x) FROM (SELECT 1 AS x UNION ALL SELECT 2 UNION ALL SELECT -9223372036854775808)",
                           &msg));
  EXPECT_NE(Txt(msg).find("overflow"), std::string::npos) << Txt(msg);
  Int n = 0, rows = 0;
  while (sql.getNextRow()) {
    EXPECT_TRUE(sql.getCol(0, n));
    EXPECT_EQ(n, ++rows);
  }
  EXPECT_EQ(rows, 2);
  // A statement that does not compile: its message, no rows.
  EXPECT_FALSE(sql.command(u"SELEC 1", &msg));
  EXPECT_NE(Txt(msg).find("syntax error"), std::string::npos) << Txt(msg);
  EXPECT_FALSE(sql.getNextRow());
  EXPECT_EQ(sql.getCols(), 0);
  // A later success clears the message.
  EXPECT_TRUE(sql.command(u"SELECT 1", &msg));
  EXPECT_EQ(Txt(msg), "");
}

TEST(SQLSQLite, AResultTooLargeForMemoryFailsWithAMessage) {
  MVTest::TempDir dir;
  SQL             sql;
  ASSERT_TRUE(sql.connectSQLite(P(dir.file("m.db"))));
  const char* big = "SELECT zeroblob(20000000)";
  ASSERT_TRUE(sql.command(P(big))); // fits this machine
  // A machine with 8 MiB available: half of it for a result.
  ASSERT_TRUE(MVTest::WriteFile(dir.file("meminfo"),
                                "MemTotal: 16384 kB\nMemAvailable: 8192 kB\nCommitLimit: 16384 kB\nCommitted_AS: 0 kB\n"));
  Platform::SetMemoryStatusFiles(dir.file("meminfo"), "");
  Str  msg;
  Bool ok = sql.command(P(big), &msg);
  Bool many = sql.command(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 300000) "
                          u"SELECT i, 'some text of a row' FROM n",
                          null);
  SQLBudget small;
  Bool      fits = small.take(3 << 20) && small.take(1 << 20);
  Platform::SetMemoryStatusFiles("", "");
  EXPECT_FALSE(ok);
  EXPECT_EQ(Txt(msg), "Not enough memory for the result");
  EXPECT_FALSE(sql.getNextRow());
  EXPECT_FALSE(many);
  EXPECT_TRUE(fits); // within the free allowance nothing is asked
}

TEST(SQLSQLite, ManyRowsAreAllCopied) {
  MVTest::TempDir dir;
  SQL             sql;
  ASSERT_TRUE(sql.connectSQLite(P(dir.file("big.db"))));
  Memc<SQLColumn> cols;
  cols.New().set(u"id", SDT_INT).key = 3;
  cols.New().set(u"name", SDT_STR, 0);
  cols.New().set(u"score", SDT_DBL);
  ASSERT_TRUE(sql.createTable(u"t", cols));
  const Int N = 100000;
  ASSERT_TRUE(sql.command(u"BEGIN"));
  for (Int i = 0; i < N; i++) {
    SQLValues v;
    v.New(u"name", Str(u"n") + i).New(u"score", Dbl(i) / 4);
    ASSERT_TRUE(sql.newRow(u"t", v));
  }
  ASSERT_TRUE(sql.command(u"COMMIT"));
  EXPECT_EQ(sql.getAllRowsNum(u"t"), N);
  ASSERT_TRUE(sql.getAllRows(u"t"));
  Int rows = 0;
  Bool same = true;
  while (sql.getNextRow()) {
    Int id;
    Str name;
    Dbl score;
    same &= sql.getCol(0, id) && sql.getCol(1, name) && sql.getCol(2, score);
    same &= id == rows + 1 && name == Str(u"n") + rows && score == Dbl(rows) / 4;
    rows++;
  }
  EXPECT_TRUE(same);
  EXPECT_EQ(rows, N);
}

TEST(SQLSQLite, ConnectingCreatesTheFileAndDelReleasesIt) {
  MVTest::TempDir dir;
  SQL             sql;
  EXPECT_FALSE(MVTest::Exists(dir.file("new.db")));
  ASSERT_TRUE(sql.connectSQLite(P(dir.file("new.db"))));
  EXPECT_EQ(sql.backEnd(), SQL_SQLITE);
  ASSERT_TRUE(sql.command(u"CREATE TABLE t (a)"));
  EXPECT_TRUE(MVTest::Exists(dir.file("new.db")));
  ASSERT_TRUE(sql.command(u"SELECT 1"));
  sql.del();
  EXPECT_EQ(sql.backEnd(), SQL_NONE);
  EXPECT_FALSE(sql.getNextRow());
  // A folder that does not exist cannot hold it.
  EXPECT_FALSE(sql.connectSQLite(P(dir.file("missing/x.db"))));
  EXPECT_EQ(sql.backEnd(), SQL_NONE);
  // Reconnecting drops the old result.
  ASSERT_TRUE(sql.connectSQLite(P(dir.file("new.db"))));
  EXPECT_TRUE(sql.existsTable(u"t"));
  EXPECT_FALSE(sql.getNextRow()); // existsTable took its one row
}

TEST(SQLSQLite, ValuesFromFilesAndBytes) {
  MVTest::TempDir dir;
  SQL             sql;
  ASSERT_TRUE(sql.connectSQLite(P(dir.file("v.db"))));
  ASSERT_TRUE(sql.command(u"CREATE TABLE t (b BLOB, u BLOB, d DATETIME)"));
  File f;
  f.writeMem();
  const Byte data[] = {0, 1, 2, 0xFF, 'x'};
  f.put(data, 5);
  f.pos(1);
  UID u;
  for (Int i = 0; i < 16; i++) u.b[i] = Byte(0xA0 + i);
  SQLValues v;
  v.New(u"b", f).New(u"u", u).New(u"d", DateTime().fromText(u"2013-01-02 03:04:05"));
  EXPECT_TRUE(f.end());
  Str msg;
  ASSERT_TRUE(sql.newRow(u"t", v, &msg)) << Txt(msg);
  ASSERT_TRUE(sql.getAllRows(u"t"));
  ASSERT_TRUE(sql.getNextRow());
  Memc<Byte> b;
  ASSERT_TRUE(sql.getCol(0, b));
  EXPECT_EQ(LiteHex(b.data(), b.elms()), "0102FF78");
  UID back;
  ASSERT_TRUE(sql.getCol(1, back));
  EXPECT_TRUE(back == u);
  DateTime d;
  ASSERT_TRUE(sql.getCol(2, d));
  EXPECT_EQ(LiteDate(d), "2013-1-2 3:4:5");
}
} // namespace

namespace {
// SQLite keeps text as UTF-8 and turns U+FFFE, U+FFFF and unpaired
// surrogates into U+FFFD: a statement holding one (in a table name, a
// default text or a bound value) is refused with a message instead of
// making a table that is said to exist but takes no rows.
TEST(SQLSQLite, TextsTheDatabaseWouldChangeAreRefused) {
  SQL sql;
  ASSERT_TRUE(sql.connectSQLite(u":memory:"));
  const Str table_ffff = Str(u"t") + Char(0xFFFF), lone = Str(u"a") + Char(0xD800) + u"b";
  Memc<SQLColumn> cols;
  cols.New().set(u"name", SDT_STR, 0).allowNulls = true;
  Str messages;
  for (const Str& table : {table_ffff, Str(u"x") + Char(0xFFFE), lone}) {
    EXPECT_FALSE(sql.createTable(table, cols, &messages)) << Txt(table);
    EXPECT_NE(Txt(messages).find("can't store"), std::string::npos) << Txt(messages);
    EXPECT_FALSE(sql.existsTable(table));
  }
  cols[0].defaultValue = Str(u"d") + Char(0xFFFF);
  EXPECT_FALSE(sql.createTable(u"t", cols, &messages));
  EXPECT_FALSE(sql.existsTable(u"t"));
  cols[0].defaultValue = u"kept \u017C\U0001F600";
  ASSERT_TRUE(sql.createTable(u"t", cols, &messages)) << Txt(messages);
  SQLValues row;
  row.New(u"name", lone);
  EXPECT_FALSE(sql.newRow(u"t", row, &messages));
  EXPECT_EQ(sql.getAllRowsNum(u"t"), 0);
  // A text starting with U+FEFF keeps it (SQLite drops it from UTF-16 text
  // as a byte order mark: the fuzzer's input).
  for (const Str& text : {Str(u"paired \U0001F600"), Str(u"\uFEFF\u9D0B\u00FF")}) {
    row.clear();
    row.New(u"name", text);
    ASSERT_TRUE(sql.newRow(u"t", row, &messages)) << Txt(messages);
    ASSERT_TRUE(sql.getAllRows(u"t") && sql.getNextRow());
    Str back;
    ASSERT_TRUE(sql.getCol(0, back));
    EXPECT_EQ(back, text);
    ASSERT_TRUE(sql.delRow(u"t", u"1=1"));
  }
  EXPECT_TRUE(sql.delTable(u"t"));
}

// The fuzzer's inputs: each field (table, text column, byte column, text,
// default) split at 0 units; holding U+FFFF, they are refused.
TEST(SQLSQLite, TheFuzzersNoncharacterInputsAreRefused) {
  for (const char* input : {"sql_roundtrip/nonchar-table-name.bin", "sql_roundtrip/nonchar-default.bin"}) {
    const std::string bytes = MVTest::FuzzRegression(input);
    std::u16string    field[5];
    for (size_t i = 0, f = 0; i + 1 < bytes.size() && f < 5; i += 2) {
      const char16_t c = char16_t(Byte(bytes[i]) | Byte(bytes[i + 1]) << 8);
      if (c) field[f] += c;
      else f++;
    }
    SQL sql;
    ASSERT_TRUE(sql.connectSQLite(u":memory:"));
    Memc<SQLColumn> cols;
    cols.New().set(field[1].c_str(), SDT_STR, 0).defaultValue = field[4].c_str();
    cols.New().set(field[2].c_str(), SDT_BINARY, 0);
    Str messages;
    EXPECT_FALSE(sql.createTable(field[0].c_str(), cols, &messages)) << input;
    EXPECT_TRUE(messages.is()) << input;
    EXPECT_FALSE(sql.existsTable(field[0].c_str())) << input;
  }
}
} // namespace

namespace {
// One stored cell as SQLite holds it: its type and its exact value.
std::string LiteStored(SQL& sql, const Str& table) {
  Str messages;
  if (!sql.command(Str(u"SELECT typeof(v), v FROM ") + table, &messages) || !sql.getNextRow())
    return "no row: " + Txt(messages);
  Str type;
  sql.getCol(0, type);
  std::string t = Txt(type);
  if (t == "real") {
    Dbl d = 0;
    sql.getCol(1, d);
    U64 bits;
    std::memcpy(&bits, &d, 8);
    char b[32];
    std::snprintf(b, sizeof(b), "%016llx", static_cast<unsigned long long>(bits));
    return t + " " + b;
  }
  if (t == "integer") {
    I64 i = 0;
    sql.getCol(1, i);
    return t + " " + std::to_string(i);
  }
  if (t == "blob") {
    Memc<Byte> b;
    sql.getCol(1, b);
    return t + " " + LiteHex(b.data(), b.elms());
  }
  Str s;
  sql.getCol(1, s);
  return t + " " + Txt(s);
}
} // namespace

// Rows go through prepared statements with bound values; each must store
// exactly what the statement with the values' literals stored, in every
// column type the engine creates.
TEST(SQLSQLite, BoundRowsStoreWhatTheirLiteralsStored) {
  SQL sql;
  ASSERT_TRUE(sql.connectSQLite(u":memory:"));
  const SQL_DATA_TYPE types[] = {SDT_BOOL, SDT_BYTE, SDT_SHORT, SDT_INT, SDT_LONG, SDT_FLT, SDT_DBL,
                                 SDT_STR,  SDT_STR8, SDT_UID,   SDT_DATE_TIME, SDT_BINARY};
  const Byte two[] = {0, 0xFF};
  UID        uid;
  for (Int i = 0; i < 16; i++) uid.b[i] = Byte(i * 17);
  const Dbl third = 1.0 / 3, tenths = 0.1 + 0.2; // need 17 digits to round-trip
  std::vector<std::function<void(SQLValues&)>> values = {
      [](SQLValues& v) { v.New(u"v", Int(0)); },
      [](SQLValues& v) { v.New(u"v", Int(-2147483647 - 1)); },
      [](SQLValues& v) { v.New(u"v", Int(2147483647)); },
      [](SQLValues& v) { v.New(u"v", I64(0x7FFFFFFFFFFFFFFF)); },
      [](SQLValues& v) { v.New(u"v", I64(-0x7FFFFFFFFFFFFFFF - 1)); },
      [&](SQLValues& v) { v.New(u"v", third); },
      [&](SQLValues& v) { v.New(u"v", tenths); },
      [](SQLValues& v) { v.New(u"v", Dbl(9007199254740993.0)); },
      [](SQLValues& v) { v.New(u"v", Dbl(2.0)); },
      [](SQLValues& v) { v.New(u"v", Dbl(-2.5)); },
      [](SQLValues& v) { v.New(u"v", Dbl(-0.0)); },
      [](SQLValues& v) { v.New(u"v", Dbl(1e-12)); },
      [](SQLValues& v) { v.New(u"v", Dbl(4.9e-324)); },
      [](SQLValues& v) { v.New(u"v", Dbl(1e300)); },
      [](SQLValues& v) { v.New(u"v", Dbl(-1.7976931348623157e308)); },
      [](SQLValues& v) { v.New(u"v", Dbl(123456789.987654321)); },
      [](SQLValues& v) { v.New(u"v", std::numeric_limits<Dbl>::quiet_NaN()); },
      [](SQLValues& v) { v.New(u"v", std::numeric_limits<Dbl>::infinity()); },
      [](SQLValues& v) { v.New(u"v", -std::numeric_limits<Dbl>::infinity()); },
      [](SQLValues& v) { v.New(u"v", Str(u"12")); },
      [](SQLValues& v) { v.New(u"v", Str(u"1.5")); },
      [](SQLValues& v) { v.New(u"v", Str(u"it's text")); },
      [](SQLValues& v) { v.New(u"v", Str()); },
      [](SQLValues& v) { v.New(u"v", DateTime().fromText(u"2013-01-02 03:04:05")); },
      [&](SQLValues& v) { v.New(u"v", two, 2); },
      [&](SQLValues& v) { v.New(u"v", two, 0); },
      [&](SQLValues& v) { v.New(u"v", uid); },
  };
  for (SQL_DATA_TYPE type : types) {
    Memc<SQLColumn> cols;
    cols.New().set(u"v", type, 0).allowNulls = true;
    ASSERT_TRUE(sql.createTable(u"literal", cols) && sql.createTable(u"bound", cols)) << int(type);
    for (size_t i = 0; i < values.size(); i++) {
      SCOPED_TRACE(testing::Message() << "type " << int(type) << ", value " << i);
      SQLValues v;
      values[i](v);
      // The statement as it was written before: the values' literals, texts as parameters.
      Str       text, literalMessage, boundMessage;
      Memc<Str> params;
      ASSERT_TRUE(SQLNewRow(SQL_SQLITE, u"literal", v, text, params, nullptr));
      Bool literal = sql.command(text, params, &literalMessage);
      EXPECT_EQ(sql.newRow(u"bound", v, &boundMessage), literal) << Txt(boundMessage);
      EXPECT_EQ(Txt(boundMessage), Txt(literalMessage));
      EXPECT_EQ(LiteStored(sql, u"bound"), LiteStored(sql, u"literal"));
      ASSERT_TRUE(sql.delRow(u"literal", u"1=1") && sql.delRow(u"bound", u"1=1"));
    }
    ASSERT_TRUE(sql.delTable(u"literal") && sql.delTable(u"bound"));
  }
}

// The prepared statements outlive the tables they were made for, and more
// forms of rows than are kept each still store their row.
TEST(SQLSQLite, PreparedRowsFollowTheSchema) {
  MVTest::TempDir   dir;
  const std::string file = dir.file("p.db");
  SQL               sql;
  ASSERT_TRUE(sql.connectSQLite(P(file)));
  ASSERT_TRUE(sql.command(u"CREATE TABLE t (v INTEGER)"));
  SQLValues row;
  row.New(u"v", Dbl(2.5));
  ASSERT_TRUE(sql.newRow(u"t", row));
  ASSERT_TRUE(sql.command(u"DROP TABLE t"));
  Str messages;
  EXPECT_FALSE(sql.newRow(u"t", row, &messages));
  EXPECT_EQ(Txt(messages), "no such table: t");
  ASSERT_TRUE(sql.command(u"CREATE TABLE t (v TEXT)"));
  ASSERT_TRUE(sql.newRow(u"t", row, &messages)) << Txt(messages);
  EXPECT_EQ(LiteStored(sql, u"t"), "text 2.5"); // the new column's affinity
  // Forty column sets, every one twice, on one connection.
  ASSERT_TRUE(sql.command(u"CREATE TABLE w (c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, n)"));
  for (Int pass = 0; pass < 2; pass++)
    for (Int set = 1; set < 40; set++) {
      SQLValues v;
      for (Int c = 0; c < 10; c++)
        if (set >> (c % 6) & 1) v.New(Str(u"c") + c, set);
      v.New(u"n", pass);
      ASSERT_TRUE(sql.newRow(u"w", v, &messages)) << Txt(messages);
    }
  EXPECT_EQ(sql.getAllRowsNum(u"w"), 78);
  EXPECT_EQ(sql.getRowsNum(u"w", u"c5 = 35 AND c0 = 35 AND c2 IS NULL"), 2);
  sql.del(); // closes the file, its prepared statements finalised first
  EXPECT_EQ(std::remove(file.c_str()), 0);
}

namespace {
std::string LiteStoredOf(SQL& sql, const Str& query) {
  Str v;
  if (!sql.command(query) || !sql.getNextRow() || !sql.getCol(0, v)) return "no row";
  return Txt(v);
}

// Rows of several forms in turn, each finding its own prepared statement:
// tables whose names differ only in a case SQLite tells apart (beyond
// ASCII), a name holding a backquote, several texts in one row (empty,
// plain, accented, beyond the first plane) and a real.
TEST(SQLSQLite, RowsOfManyFormsFindTheirOwnStatement) {
  SQL sql;
  ASSERT_TRUE(sql.connectSQLite(u":memory:"));
  // The connection's first text is empty: stored as an empty text, not NULL.
  ASSERT_TRUE(sql.command(u"CREATE TABLE e (t1)"));
  SQLValues empty;
  ASSERT_TRUE(sql.newRow(u"e", empty.New(u"t1", Str())));
  EXPECT_EQ(LiteStoredOf(sql, u"SELECT typeof(t1) FROM e"), "text");
  const Str tables[] = {u"\u00E4", u"\u00C4", u"a`b"};
  for (const Str& t : tables)
    ASSERT_TRUE(sql.command(Str(u"CREATE TABLE ") + sql.string(t) + u" (t1, t2, r)")) << Txt(t);
  const Str texts[] = {Str(), u"plain", u"za\u017C\u00F3\u0142\u0107", u"\U0001F600 x"};
  for (Int i = 0; i < 30; i++) {
    SQLValues v;
    v.New(u"t1", texts[i % 4]).New(u"t2", texts[(i + 1) % 4]);
    if (i % 5) v.New(u"r", Dbl(i) + 0.5); // two forms of row per table
    Str messages;
    ASSERT_TRUE(sql.newRow(tables[i % 3], v, &messages)) << i << ": " << Txt(messages);
  }
  for (Int k = 0; k < 3; k++) {
    SCOPED_TRACE(Txt(tables[k]));
    ASSERT_TRUE(sql.command(Str(u"SELECT typeof(t1), t1, t2, r FROM ") + sql.string(tables[k]) + u" ORDER BY rowid"));
    for (Int i = k; i < 30; i += 3) {
      ASSERT_TRUE(sql.getNextRow()) << i;
      Str type, t1, t2;
      Dbl r = -1;
      sql.getCol(0, type), sql.getCol(1, t1), sql.getCol(2, t2);
      EXPECT_EQ(Txt(type), "text") << i; // an empty text, not NULL
      EXPECT_EQ(Txt(t1), Txt(texts[i % 4])) << i;
      EXPECT_EQ(Txt(t2), Txt(texts[(i + 1) % 4])) << i;
      EXPECT_EQ(sql.getCol(3, r), i % 5 != 0) << i;
      if (i % 5) {
        EXPECT_EQ(r, Dbl(i) + 0.5) << i;
      }
    }
    EXPECT_FALSE(sql.getNextRow());
  }
}
} // namespace
