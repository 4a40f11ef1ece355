// The SQL texts of the three back ends (and of no connection) as golden
// tables, and the same statements run on SQLite where it takes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/uid.h"
#include "net/sql.h"
#include "net/sql_dialect.h"
#include "testing/date.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

namespace {
using namespace MV;
using MVTest::P;
using MVTest::Txt;

// SQL_NONE stands for no connection and comes last. ExpectDialect tries each row on all four.
const SQL_BACK_END DialectEnds[] = {SQL_MSSQL, SQL_MYSQL, SQL_SQLITE, SQL_NONE};

// One expected text per back end, in the order of DialectEnds.
struct DialectRow {
  std::string what;
  std::string ms, my, lite, none;
  // A value other than the three back ends falls through to the unconnected text.
  const std::string& of(SQL_BACK_END b) const { return b == SQL_MSSQL ? ms : b == SQL_MYSQL ? my : b == SQL_SQLITE ? lite : none; }
};

// `make` is a plain function pointer, so the lambdas passed in must not capture anything. The
// input text and back end are added to a failure, since one line checks the whole table.
void ExpectDialect(const std::vector<DialectRow>& rows, std::string (*make)(SQL_BACK_END, const std::string&)) {
  for (const DialectRow& r : rows)
    for (SQL_BACK_END b : DialectEnds) EXPECT_EQ(make(b, r.what), r.of(b)) << r.what << " on back end " << int(b);
}

TEST(SQLDialect, LiteralsEscapeQuotesAndOnMySQLBackslashes) {
  // MySQL puts a backslash before quotes and backslashes, while the others double the quote and
  // leave backslashes alone. The input \' thus becomes '\\\'' on MySQL and '\''' elsewhere.
  // Doubling only the quote on MySQL would let a trailing backslash swallow the closing quote.
  // Without a connection the text comes back bare.
  ExpectDialect(
      {
          {"O'Brien", "'O''Brien'", "'O\\'Brien'", "'O''Brien'", "O'Brien"},
          {"a\\b", "'a\\b'", "'a\\\\b'", "'a\\b'", "a\\b"},
          {"\\'", "'\\'''", "'\\\\\\''", "'\\'''", "\\'"},
          {"", "''", "''", "''", ""},
          {"żółw ü", "'żółw ü'", "'żółw ü'", "'żółw ü'", "żółw ü"},
      },
      [](SQL_BACK_END b, const std::string& t) { return Txt(SQLString(b, P(t))); });
}

TEST(SQLDialect, NamesAreQuotedWithTheirClosingCharacterDoubled) {
  // Only the character that would end the name is doubled: a]b gives [a]]b] on SQL Server but
  // stays `a]b` between backticks. This keeps the DROP TABLE row inside one name. SQL_NONE adds no
  // quoting at all.
  ExpectDialect(
      {
          {"table", "[table]", "`table`", "`table`", "table"},
          {"a]b", "[a]]b]", "`a]b`", "`a]b`", "a]b"},
          {"a`b", "[a`b]", "`a``b`", "`a``b`", "a`b"},
          {"x] ; DROP TABLE y; --", "[x]] ; DROP TABLE y; --]", "`x] ; DROP TABLE y; --`", "`x] ; DROP TABLE y; --`",
           "x] ; DROP TABLE y; --"},
      },
      [](SQL_BACK_END b, const std::string& t) { return Txt(SQLName(b, P(t))); });
}

// The column's definition, or "fails: " and the message.
std::string DefinitionOf(SQL_BACK_END b, const SQLColumn& c) {
  // Folds both outcomes into one string, so that tables can list failures beside definitions. The
  // message is read only after a failure.
  Str out, msg;
  if (!SQLColumnDefinition(b, c, out, &msg)) return "fails: " + Txt(msg);
  return Txt(out);
}

TEST(SQLDialect, ColumnTypesPerBackEnd) {
  struct Row {
    SQL_DATA_TYPE type;
    Int           size;
    std::string   ms, my, lite;
  };
  // The size matters only for text and binary types, so INT with 16 prints no length. A size of 0
  // or below asks for the unbounded form, as with the -5 row. Each type text carries its own
  // trailing space, which the expected strings rely on.
  const Row rows[] = {
      {SDT_BOOL, 16, "BIT ", "BIT ", "BIT "},
      {SDT_BYTE, 16, "TINYINT ", "TINYINT ", "TINYINT "},
      {SDT_SHORT, 16, "SMALLINT ", "SMALLINT ", "SMALLINT "},
      {SDT_INT, 16, "INT ", "INT ", "INT "},
      {SDT_LONG, 16, "BIGINT ", "BIGINT ", "BIGINT "},
      {SDT_FLT, 16, "REAL ", "FLOAT ", "FLOAT "},
      {SDT_DBL, 16, "FLOAT ", "DOUBLE ", "DOUBLE "},
      {SDT_STR, 40, "NVARCHAR(40) ", "VARCHAR(40) CHARACTER SET utf8 ", "NVARCHAR(40) "},
      {SDT_STR, 0, "NVARCHAR(MAX) ", "TEXT CHARACTER SET utf8 ", "TEXT "},
      {SDT_STR, -5, "NVARCHAR(MAX) ", "TEXT CHARACTER SET utf8 ", "TEXT "},
      {SDT_STR8, 16, "VARCHAR(16) ", "VARCHAR(16) ", "VARCHAR(16) "},
      {SDT_STR8, 0, "VARCHAR(MAX) ", "TEXT ", "TEXT "},
      {SDT_UID, 16, "UNIQUEIDENTIFIER ", "BINARY(16) ", "BINARY(16) "},
      {SDT_DATE_TIME, 16, "DATETIME ", "DATETIME ", "DATETIME "},
      {SDT_BINARY, 8, "BINARY(8) ", "BINARY(8) ", "BINARY(8) "},
      {SDT_BINARY, 0, "VARBINARY(MAX) ", "BLOB ", "BLOB "},
  };
  for (const Row& r : rows) {
    SQLColumn c;
    c.set(u"c", r.type, r.size);
    EXPECT_EQ(DefinitionOf(SQL_MSSQL, c), "[c] " + r.ms + "NOT NULL ") << int(r.type) << " " << r.size;
    EXPECT_EQ(DefinitionOf(SQL_MYSQL, c), "`c` " + r.my + "NOT NULL ") << int(r.type) << " " << r.size;
    EXPECT_EQ(DefinitionOf(SQL_SQLITE, c), "`c` " + r.lite + "NOT NULL ") << int(r.type) << " " << r.size;
    // Not connected: neither type nor key.
    EXPECT_EQ(DefinitionOf(SQL_NONE, c), "c NOT NULL ");
  }
  SQLColumn fresh;
  // A column given no size has 16, which is why the next test sees NVARCHAR(16) and BINARY(16).
  EXPECT_EQ(fresh.size, 16);
  EXPECT_EQ(fresh.type, SDT_UNKNOWN);
}

TEST(SQLDialect, ColumnKeysNullsAndDefaults) {
  // Leaves the size at its default and sets key, null rule and default value. Key 1 means unique,
  // 2 primary, and 3 primary with numbers given by the database.
  auto col = [](SQL_DATA_TYPE type, Int key, Bool nulls = false, const char* def = "") {
    SQLColumn c;
    c.set(u"id", type);
    c.key = key;
    c.allowNulls = nulls;
    c.defaultValue = P(def);
    return c;
  };
  struct Row {
    SQLColumn   c;
    std::string ms, my, lite;
  };
  // MySQL states keys in clauses after the column, the others inline. With key 3 SQLite writes
  // INTEGER whatever the type, even for SDT_STR, since only INTEGER PRIMARY KEY makes it number
  // rows. Defaults of text types become quoted literals. Others go in bare, so they must be
  // complete numbers: -12.5e3 and 0x00FF pass, while "1e" lacks its exponent digits and fails.
  const std::vector<Row> rows = {
      {col(SDT_INT, 1), "[id] INT UNIQUE NOT NULL ", "`id` INT NOT NULL , UNIQUE INDEX `id_UNIQUE` (`id` ASC)",
       "`id` INT UNIQUE NOT NULL "},
      {col(SDT_INT, 2), "[id] INT PRIMARY KEY NOT NULL ",
       "`id` INT NOT NULL , PRIMARY KEY (`id`), UNIQUE INDEX `id_UNIQUE` (`id` ASC)", "`id` INT PRIMARY KEY NOT NULL "},
      {col(SDT_INT, 3), "[id] INT PRIMARY KEY IDENTITY(0,1) NOT NULL ",
       "`id` INT AUTO_INCREMENT NOT NULL , PRIMARY KEY (`id`), UNIQUE INDEX `id_UNIQUE` (`id` ASC)",
       "`id` INTEGER PRIMARY KEY NOT NULL "},
      {col(SDT_STR, 3), "[id] NVARCHAR(16) PRIMARY KEY IDENTITY(0,1) NOT NULL ",
       "`id` VARCHAR(16) CHARACTER SET utf8 AUTO_INCREMENT NOT NULL , PRIMARY KEY (`id`), UNIQUE INDEX `id_UNIQUE` "
       "(`id` ASC)",
       "`id` INTEGER PRIMARY KEY NOT NULL "},
      {col(SDT_INT, 0, true), "[id] INT NULL ", "`id` INT NULL ", "`id` INT NULL "},
      {col(SDT_INT, 0, false, "-12.5e3"), "[id] INT NOT NULL DEFAULT -12.5e3 ", "`id` INT NOT NULL DEFAULT -12.5e3 ",
       "`id` INT NOT NULL DEFAULT -12.5e3 "},
      {col(SDT_BINARY, 0, false, "0x00FF"), "[id] BINARY(16) NOT NULL DEFAULT 0x00FF ",
       "`id` BINARY(16) NOT NULL DEFAULT 0x00FF ", "`id` BINARY(16) NOT NULL DEFAULT 0x00FF "},
      {col(SDT_STR, 0, false, "it's"), "[id] NVARCHAR(16) NOT NULL DEFAULT 'it''s' ",
       "`id` VARCHAR(16) CHARACTER SET utf8 NOT NULL DEFAULT 'it\\'s' ", "`id` NVARCHAR(16) NOT NULL DEFAULT 'it''s' "},
      {col(SDT_STR8, 0, true, "a\\b'"), "[id] VARCHAR(16) NULL DEFAULT 'a\\b''' ",
       "`id` VARCHAR(16) NULL DEFAULT 'a\\\\b\\'' ", "`id` VARCHAR(16) NULL DEFAULT 'a\\b''' "},
      // A default of a non-text type is a number or nothing.
      {col(SDT_INT, 0, false, "0); DROP TABLE t; --"),
       "fails: Can't create table with column \"id\" of invalid DEFAULT value",
       "fails: Can't create table with column \"id\" of invalid DEFAULT value",
       "fails: Can't create table with column \"id\" of invalid DEFAULT value"},
      {col(SDT_DBL, 0, false, "1e"), "fails: Can't create table with column \"id\" of invalid DEFAULT value", "", ""},
      {col(SDT_UNKNOWN, 0), "fails: Can't create table with column \"id\" of UNKNOWN type",
       "fails: Can't create table with column \"id\" of UNKNOWN type",
       "fails: Can't create table with column \"id\" of UNKNOWN type"},
      {col(SDT_NUM, 0), "fails: Can't create table with column \"id\" of UNKNOWN type", "", ""},
  };
  for (const Row& r : rows) {
    const SQLColumn& c = r.c;
    EXPECT_EQ(DefinitionOf(SQL_MSSQL, c), r.ms);
    // An empty expected text means that this back end is not checked for the row.
    if (!r.my.empty()) {
      EXPECT_EQ(DefinitionOf(SQL_MYSQL, c), r.my);
    }
    if (!r.lite.empty()) {
      EXPECT_EQ(DefinitionOf(SQL_SQLITE, c), r.lite);
    }
  }
}

TEST(SQLDialect, TableStatements) {
  Memc<SQLColumn> cols;
  cols.New().set(u"id", SDT_INT).key = 3;
  cols.New().set(u"name", SDT_STR, 0);
  Memc<SQLColumn> none;
  Memc<Str>       names;
  names.New() = u"a";
  // Holds both closing characters, so each dialect has exactly one to double: [b]]`] on SQL Server
  // and `b]``` on the other two.
  names.New() = u"b]`";
  struct Row {
    std::string ms, my, lite, none;
  };
  // Builds all statements for one back end in a fixed order. The expected lists follow it, and the
  // SQL_NONE checks pick entries 1 and 11 by position, so a new statement belongs at the end.
  auto all = [&](SQL_BACK_END b) {
    Str create, append, empty_create, msg;
    EXPECT_TRUE(SQLCreateTable(b, u"t", cols, create, &msg));
    EXPECT_TRUE(SQLAppendTable(b, u"t", cols, append, &msg));
    // An empty column list still gives a text, ending in "()". Refusing it is left to the
    // database.
    EXPECT_TRUE(SQLCreateTable(b, u"t", none, empty_create, &msg));
    return std::vector<std::string>{
        Txt(SQLDelTable(b, u"t")),
        Txt(create),
        Txt(append),
        Txt(empty_create),
        Txt(SQLDelRow(b, u"t", u"id=1")),
        Txt(SQLGetAllRows(b, u"t")),
        Txt(SQLGetRows(b, u"t", u"id>1")),
        Txt(SQLGetRowsCols(b, u"t", u"id>1", names)),
        Txt(SQLGetAllRowsNum(b, u"t")),
        Txt(SQLGetRowsNum(b, u"t", u"id>1")),
        Txt(SQLGetUniqueValuesNum(b, u"t", u"name")),
        Txt(SQLExistsTable(b, u"my_t%\\'")),
    };
  };
  // Each definition ends in a space and they are joined with ", ", hence "NOT NULL , [name]".
  // ALTER TABLE takes the same list without the parentheses.
  EXPECT_EQ(all(SQL_MSSQL), (std::vector<std::string>{
                                "DROP TABLE [t]",
                                "CREATE TABLE [t] ([id] INT PRIMARY KEY IDENTITY(0,1) NOT NULL , [name] NVARCHAR(MAX) NOT NULL )",
                                "ALTER TABLE [t] ADD [id] INT PRIMARY KEY IDENTITY(0,1) NOT NULL , [name] NVARCHAR(MAX) NOT NULL ",
                                "CREATE TABLE [t] ()",
                                "DELETE FROM [t] WHERE id=1",
                                "SELECT * FROM [t]",
                                "SELECT * FROM [t] WHERE id>1",
                                "SELECT [a], [b]]`] FROM [t] WHERE id>1",
                                "SELECT COUNT(*) FROM [t]",
                                "SELECT COUNT(*) FROM [t] WHERE id>1",
                                "SELECT COUNT(DISTINCT [name]) FROM [t]",
                                "SELECT * FROM SysObjects WHERE [Name]='my_t%\\'''",
                            }));
  // The existence check escapes twice, once for the LIKE pattern and once for the literal. The
  // name my_t becomes my\_t as a pattern and my\\_t inside the quotes. Without the first step the
  // underscore would match any character, and myXt would pass for my_t.
  EXPECT_EQ(all(SQL_MYSQL),
            (std::vector<std::string>{
                "DROP TABLE `t`",
                "CREATE TABLE `t` (`id` INT AUTO_INCREMENT NOT NULL , PRIMARY KEY (`id`), UNIQUE INDEX `id_UNIQUE` (`id` "
                "ASC), `name` TEXT CHARACTER SET utf8 NOT NULL )",
                "ALTER TABLE `t` ADD `id` INT AUTO_INCREMENT NOT NULL , PRIMARY KEY (`id`), UNIQUE INDEX `id_UNIQUE` (`id` "
                "ASC), `name` TEXT CHARACTER SET utf8 NOT NULL ",
                "CREATE TABLE `t` ()",
                "DELETE FROM `t` WHERE id=1",
                "SELECT * FROM `t`",
                "SELECT * FROM `t` WHERE id>1",
                "SELECT `a`, `b]``` FROM `t` WHERE id>1",
                "SELECT COUNT(*) FROM `t`",
                "SELECT COUNT(*) FROM `t` WHERE id>1",
                "SELECT COUNT(DISTINCT `name`) FROM `t`",
                // The pattern matches only the name itself: "\_", "\%" and "\\" in the LIKE pattern.
                "SHOW TABLES LIKE 'my\\\\_t\\\\%\\\\\\\\\\''",
            }));
  // SQLite compares the name with "=", so % and _ need no escape and only the quote is doubled.
  EXPECT_EQ(all(SQL_SQLITE),
            (std::vector<std::string>{
                "DROP TABLE `t`",
                "CREATE TABLE `t` (`id` INTEGER PRIMARY KEY NOT NULL , `name` TEXT NOT NULL )",
                "ALTER TABLE `t` ADD `id` INTEGER PRIMARY KEY NOT NULL , `name` TEXT NOT NULL ",
                "CREATE TABLE `t` ()",
                "DELETE FROM `t` WHERE id=1",
                "SELECT * FROM `t`",
                "SELECT * FROM `t` WHERE id>1",
                "SELECT `a`, `b]``` FROM `t` WHERE id>1",
                "SELECT COUNT(*) FROM `t`",
                "SELECT COUNT(*) FROM `t` WHERE id>1",
                "SELECT COUNT(DISTINCT `name`) FROM `t`",
                "SELECT name FROM sqlite_master WHERE type='table' AND name='my_t%\\'''",
            }));
  // Without a connection the names are bare and both type and key are dropped, even for the column
  // with key 3.
  EXPECT_EQ(all(SQL_NONE)[1], "CREATE TABLE t (id NOT NULL , name NOT NULL )");
  EXPECT_EQ(all(SQL_NONE)[11], "");
}

TEST(SQLDialect, RowValuesAreLiteralsButTextsAreBound) {
  // The zero byte at the end shows that the length of 3 decides what is written, not a terminator.
  Byte      bytes[] = {0x01, 0xAB, 0x00};
  UID       uid;
  // Bytes 0 to 15 in order make any swapping inside the UID visible in the hex text.
  for (Int i = 0; i < 16; i++) uid.b[i] = Byte(i);
  SQLValues v;
  // Only the text values, the first and the last, become "?". The rest are written into the
  // statement. The last column's name holds both closing characters, so names are still quoted
  // where values are bound.
  v.New(u"s", P("O'Brien\\ ?"))
      .New(u"i", 5)
      .New(u"l", I64(-9000000000))
      .New(u"d", 2.5)
      .New(u"t", MVTest::Date(2012, 10, 22, 9, 5, 7))
      .New(u"b", bytes, 3)
      .New(u"e", bytes, 0)
      .New(u"u", uid)
      .New(u"q]`", u"");
  struct Row {
    SQL_BACK_END b;
    std::string  insert, update;
  };
  // A Dbl in the engine's text of it: nine decimals.
  const std::string lits = "5, -9000000000, 2.500000000, '2012-10-22 09:05:07', ";
  // Binary values take a different form per back end: 0x01AB00 on SQL Server and MySQL, x'01AB00'
  // on SQLite. An empty one is 0x, '' or x'' in that order.
  const Row rows[] = {
      {SQL_MSSQL,
       "INSERT INTO [t] ([s], [i], [l], [d], [t], [b], [e], [u], [q]]`]) VALUES (?, " + lits +
           "0x01AB00, 0x, 0x000102030405060708090A0B0C0D0E0F, ?)",
       "UPDATE [t] SET [s]=?, [i]=5, [l]=-9000000000, [d]=2.500000000, [t]='2012-10-22 09:05:07', [b]=0x01AB00, [e]=0x, "
       "[u]=0x000102030405060708090A0B0C0D0E0F, [q]]`]=? WHERE id=1"},
      {SQL_MYSQL,
       "INSERT INTO `t` (`s`, `i`, `l`, `d`, `t`, `b`, `e`, `u`, `q]```) VALUES (?, " + lits +
           "0x01AB00, '', 0x000102030405060708090A0B0C0D0E0F, ?)",
       "UPDATE `t` SET `s`=?, `i`=5, `l`=-9000000000, `d`=2.500000000, `t`='2012-10-22 09:05:07', `b`=0x01AB00, `e`='', "
       "`u`=0x000102030405060708090A0B0C0D0E0F, `q]```=? WHERE id=1"},
      {SQL_SQLITE,
       "INSERT INTO `t` (`s`, `i`, `l`, `d`, `t`, `b`, `e`, `u`, `q]```) VALUES (?, " + lits +
           "x'01AB00', x'', x'000102030405060708090A0B0C0D0E0F', ?)",
       "UPDATE `t` SET `s`=?, `i`=5, `l`=-9000000000, `d`=2.500000000, `t`='2012-10-22 09:05:07', `b`=x'01AB00', `e`=x'', "
       "`u`=x'000102030405060708090A0B0C0D0E0F', `q]```=? WHERE id=1"},
  };
  for (const Row& r : rows) {
    Str       out, msg;
    Memc<Str> params;
    ASSERT_TRUE(SQLNewRow(r.b, u"t", v, out, params, &msg));
    EXPECT_EQ(Txt(out), r.insert);
    ASSERT_EQ(params.elms(), 2);
    // Parameters follow the order of the "?" marks and hold the raw text without escapes. Binding
    // an escaped text would store the escapes as well.
    EXPECT_EQ(Txt(params[0]), "O'Brien\\ ?");
    EXPECT_EQ(Txt(params[1]), "");
    // Reuses `out` and `params` from the insert. The count is still 2 afterwards, so a call
    // replaces what they held instead of adding to it.
    ASSERT_TRUE(SQLSetRow(r.b, u"t", u"id=1", v, out, params, &msg));
    EXPECT_EQ(Txt(out), r.update);
    EXPECT_EQ(params.elms(), 2);
  }
  // The literal forms stay what callers see through SQLValueText.
  EXPECT_EQ(Txt(SQLValueText(SQL_MYSQL, v.values[0])), "'O\\'Brien\\\\ ?'");
  // values[5] is the three-byte value "b". Without a back end it is plain hex with neither prefix
  // nor quotes.
  EXPECT_EQ(Txt(SQLValueText(SQL_NONE, v.values[5])), "01AB00");
  SQLValues empty;
  Str       out;
  Memc<Str> params;
  // Also passes null for the message, which callers may do when they do not want the text.
  ASSERT_TRUE(SQLNewRow(SQL_SQLITE, u"t", empty, out, params, null));
  EXPECT_EQ(Txt(out), "INSERT INTO `t` () VALUES ()");
}

TEST(SQLDialect, ConnectionStringsBraceOnlyValuesThatNeedIt) {
  // The driver is put in braces whatever it holds, the other values only when needed, and the
  // backslash in host\inst is no such need. The keys differ too: UID and PWD here, User and
  // Password for MySQL.
  EXPECT_EQ(Txt(SQLConnectionString(SQL_MSSQL, u"SQL Server", u"host\\inst", u"db", u"sa", u"secret")),
            "DRIVER={SQL Server}; SERVER=host\\inst; DATABASE=db; Trusted_Connection=Yes; UID=sa; PWD=secret;");
  EXPECT_EQ(Txt(SQLConnectionString(SQL_MYSQL, u"MySQL ODBC 5.1 Driver", u"localhost", u"game", u"root", u"pw")),
            "DRIVER={MySQL ODBC 5.1 Driver}; SERVER=localhost; DATABASE=game; User=root; Password=pw;");
  struct Row {
    std::string value, written;
  };
  // A value is braced when it holds a semicolon, a brace or an equals sign, or starts or ends with
  // a space; a space inside is fine. Within braces only "}" is doubled, so x}y becomes {x}}y} and
  // {x becomes {{x}.
  const Row rows[] = {
      {"plain", "plain"},
      {"", ""},
      {"in side", "in side"},
      {"a;DRIVER={evil}", "{a;DRIVER={evil}}}"},
      {"x}y", "{x}}y}"},
      {"{x", "{{x}"},
      {"k=v", "{k=v}"},
      {" lead", "{ lead}"},
      {"trail ", "{trail }"},
      {"żółw", "żółw"},
  };
  for (const Row& r : rows) EXPECT_EQ(Txt(SQLConnectionValue(P(r.value))), r.written) << r.value;
  // The password keeps its semicolon inside the braces, so Option=1 stays part of the password and
  // does not become a setting of its own.
  EXPECT_EQ(Txt(SQLConnectionString(SQL_MYSQL, u"a}b", u"s", u"d", u"u", u"p;Option=1")),
            "DRIVER={a}}b}; SERVER=s; DATABASE=d; User=u; Password={p;Option=1};");
}

// Statements of every operation, run on SQLite with hostile names and texts.
TEST(SQLDialect, HostileNamesAndTextsRoundTripThroughSQLite) {
  MVTest::TempDir dir;
  SQL             sql;
  ASSERT_TRUE(sql.connectSQLite(P(dir.file("d.db"))));
  // Mixes the quoting characters of all the dialects with a statement end and a comment mark. On
  // SQLite the backtick is the one that could end the name early.
  const Str table = P("t]`'\"; DROP TABLE x; --"), col = P("c]`\"'");
  Memc<SQLColumn> cols;
  cols.New().set(u"id", SDT_INT).key = 3;
  cols.New().set(col, SDT_STR, 0).allowNulls = true;
  Str msg;
  ASSERT_TRUE(sql.createTable(table, cols, &msg)) << Txt(msg);
  EXPECT_TRUE(sql.existsTable(table, &msg));
  // One dash shorter than the real name, so a match on only the beginning would show up here.
  EXPECT_FALSE(sql.existsTable(P("t]`'\"; DROP TABLE x; -"), &msg));
  // The texts with ?, :a, @b and $c look like parameter marks. They survive because the text is
  // bound and never parsed as SQL. The musical sign lies outside the 16-bit range and needs two
  // UTF-16 units.
  const std::vector<std::string> texts = {"O'Brien",  "a\\b\\'",       "x'); DROP TABLE t; --", "?", "?1 ?2 :a @b $c",
                                          "żółw 𝄞", "]`\"", "",                      "NULL"};
  for (const std::string& t : texts) {
    SQLValues v;
    v.New(col, P(t));
    ASSERT_TRUE(sql.newRow(table, v, &msg)) << t << ": " << Txt(msg);
  }
  EXPECT_EQ(sql.getAllRowsNum(table), Int(texts.size()));
  Memc<Str> only;
  only.New() = col;
  // The condition goes into the statement as it stands after WHERE, which lets ORDER BY ride
  // along. Callers must therefore quote any values in it themselves. Without the ordering SQLite
  // promises no row order, and the loop below compares row by row.
  ASSERT_TRUE(sql.getRowsCols(table, u"1=1 ORDER BY id", only, &msg)) << Txt(msg);
  for (const std::string& t : texts) {
    ASSERT_TRUE(sql.getNextRow());
    Str s;
    EXPECT_TRUE(sql.getCol(0, s));
    EXPECT_EQ(Txt(s), t);
  }
  EXPECT_FALSE(sql.getNextRow());
  // setRow binds too.
  SQLValues v;
  v.New(col, P("it's \\ new"));
  // SQLite numbers the rows from 1, so id=1 is the row that held "O'Brien".
  ASSERT_TRUE(sql.setRow(table, u"id=1", v, &msg)) << Txt(msg);
  ASSERT_TRUE(sql.getRows(table, u"id=1", &msg));
  ASSERT_TRUE(sql.getNextRow());
  Str s;
  // getRows selects all columns, so the text is at index 1 behind id. Above it was index 0, as the
  // only column asked for.
  EXPECT_TRUE(sql.getCol(1, s));
  EXPECT_EQ(Txt(s), "it's \\ new");
  // The new text in row 1 differs from the others, so all nine stay distinct. COUNT(DISTINCT)
  // skips nulls, so the full count also shows that "" and "NULL" were stored as texts.
  EXPECT_EQ(sql.getUniqueValuesNum(table, col), Int(texts.size()));
  // Nine rows with ids 1 to 9 leave six above 3. Deleting those leaves the three counted below.
  EXPECT_EQ(sql.getRowsNum(table, u"id>3"), Int(texts.size()) - 3);
  ASSERT_TRUE(sql.delRow(table, u"id>3", &msg));
  EXPECT_EQ(sql.getAllRowsNum(table), 3);
  // appendTable with nothing runs nothing; with columns it adds them.
  Memc<SQLColumn> none;
  EXPECT_TRUE(sql.appendTable(table, none, &msg));
  Memc<SQLColumn> more;
  // Nulls must be allowed here: SQLite refuses to add a NOT NULL column that has no default.
  more.New().set(P("n`]"), SDT_DBL).allowNulls = true;
  ASSERT_TRUE(sql.appendTable(table, more, &msg)) << Txt(msg);
  EXPECT_EQ(sql.getCols(), 0); // the ALTER gave no columns
  ASSERT_TRUE(sql.getAllRows(table));
  // The columns are id, the text column and the new one.
  EXPECT_EQ(sql.getCols(), 3);
  ASSERT_TRUE(sql.delTable(table, &msg));
  EXPECT_FALSE(sql.existsTable(table));
  // -1 marks a failed count, so that it cannot be taken for a table with 0 rows.
  EXPECT_EQ(sql.getAllRowsNum(table, &msg), -1);
  EXPECT_NE(Txt(msg).find("no such table"), std::string::npos) << Txt(msg);
}

TEST(SQLDialect, TableOperationsFailAsTheDefinitionsDo) {
  MVTest::TempDir dir;
  SQL             sql;
  ASSERT_TRUE(sql.connectSQLite(P(dir.file("d.db"))));
  // A good column comes before the bad one, to show that one bad definition stops the whole
  // statement and that no table with just "ok" is left behind.
  Memc<SQLColumn> cols;
  cols.New().set(u"ok", SDT_INT);
  cols.New().set(u"bad", SDT_UNKNOWN);
  Str msg;
  EXPECT_FALSE(sql.createTable(u"t", cols, &msg));
  EXPECT_EQ(Txt(msg), "Can't create table with column \"bad\" of UNKNOWN type");
  EXPECT_FALSE(sql.existsTable(u"t"));
  // Table t does not exist, yet the message is about the column: definitions are checked before
  // anything reaches the database.
  EXPECT_FALSE(sql.appendTable(u"t", cols, &msg));
  EXPECT_EQ(Txt(msg), "Can't create table with column \"bad\" of UNKNOWN type");
  // No columns: the back end's own error.
  Memc<SQLColumn> none;
  // Differs from appendTable, where an empty list succeeds without running anything. Here "CREATE
  // TABLE `t` ()" is sent and SQLite rejects it.
  EXPECT_FALSE(sql.createTable(u"t", none, &msg));
  EXPECT_TRUE(msg.is());
  // Not connected: "SQL not connected", and counts are -1.
  SQL off;
  // Takes the bad column away, so that the missing connection is the only reason left to fail.
  cols.removeLast();
  EXPECT_FALSE(off.createTable(u"t", cols, &msg));
  EXPECT_EQ(Txt(msg), "SQL not connected");
  EXPECT_FALSE(off.existsTable(u"t", &msg));
  EXPECT_EQ(off.getAllRowsNum(u"t", &msg), -1);
  EXPECT_EQ(Txt(msg), "SQL not connected");
  EXPECT_EQ(off.getRowsNum(u"t", u"1", &msg), -1);
  EXPECT_EQ(off.getUniqueValuesNum(u"t", u"c", &msg), -1);
  // Quoting follows the connection, so a text made before connecting is neither quoted nor escaped
  // and must not be kept for use in a later statement.
  EXPECT_EQ(Txt(off.string(u"O'Brien")), "O'Brien");
}
} // namespace
