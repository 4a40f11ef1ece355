// The SQL client on SQLite against the SQLite library used directly:
// inserting 100k rows inside one transaction (goal: at most 3 times one
// prepared statement reused) and reading 100k rows with getCol (goal: at
// most 2 times stepping the same query). The "ratio" counter is the client's
// time over the library's; the inserts are timed in this thread's processor
// time (every side runs on it), which a loaded machine leaves steady.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "net/sql.h"
#include "net/sql_column.h"
#include "net/sql_values.h"

#include "bench_util.h"

namespace {
using namespace MV;
using Clock = std::chrono::steady_clock;
const Int ROWS = 100000;

std::string SqlBenchFile(const char* name) {
  char dir[] = "/tmp/mv_sql_benchXXXXXX";
  if (!mkdtemp(dir)) MVBench::Fail();
  MVBench::RemoveAtExit(dir);
  return std::string(dir) + "/" + name;
}

Str SqlBenchName(Int i) { return Str(u"name ") + i; }

// The rows through SQL::newRow: a statement built per row, its prepared form
// reused with the values bound.
double ClientInsert(const std::string& file) {
  SQL sql;
  if (!sql.connectSQLite(Str(file.c_str())) || !sql.command(u"CREATE TABLE t (id INTEGER, name TEXT, score DOUBLE)"))
    MVBench::Fail();
  double t0 = MVBench::ThreadSeconds();
  sql.command(u"BEGIN");
  for (Int i = 0; i < ROWS; i++) {
    SQLValues v;
    v.New(u"id", i).New(u"name", SqlBenchName(i)).New(u"score", Dbl(i) * 0.25);
    if (!sql.newRow(u"t", v)) MVBench::Fail();
  }
  sql.command(u"COMMIT");
  return MVBench::ThreadSeconds() - t0;
}

// The same rows through one prepared statement, reset and bound per row.
double LibraryInsert(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open16(Str(file.c_str())(), &db) != SQLITE_OK ||
      sqlite3_exec(db, "CREATE TABLE t (id INTEGER, name TEXT, score DOUBLE)", nullptr, nullptr, nullptr) != SQLITE_OK)
    MVBench::Fail();
  double t0 = MVBench::ThreadSeconds();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t (id, name, score) VALUES (?, ?, ?)", -1, &st, nullptr);
  for (Int i = 0; i < ROWS; i++) {
    Str name = SqlBenchName(i);
    sqlite3_bind_int64(st, 1, i);
    sqlite3_bind_text16(st, 2, name(), name.length() * 2, SQLITE_STATIC);
    sqlite3_bind_double(st, 3, Dbl(i) * 0.25);
    if (sqlite3_step(st) != SQLITE_DONE) MVBench::Fail();
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  double t = MVBench::ThreadSeconds() - t0;
  sqlite3_close(db);
  return t;
}

// The library compiling each row's own statement, as the client did while
// its numbers went as literals.
double LibraryCompileEachRow(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open16(Str(file.c_str())(), &db) != SQLITE_OK ||
      sqlite3_exec(db, "CREATE TABLE t (id INTEGER, name TEXT, score DOUBLE)", nullptr, nullptr, nullptr) != SQLITE_OK)
    MVBench::Fail();
  double t0 = MVBench::ThreadSeconds();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (Int i = 0; i < ROWS; i++) {
    Str  name = SqlBenchName(i);
    char text[128];
    std::snprintf(text, sizeof(text), "INSERT INTO `t` (`id`, `name`, `score`) VALUES (%d, ?, %.9f)", i, Dbl(i) * 0.25);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, text, -1, &st, nullptr);
    sqlite3_bind_text16(st, 1, name(), name.length() * 2, SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) MVBench::Fail();
    sqlite3_finalize(st);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  double t = MVBench::ThreadSeconds() - t0;
  sqlite3_close(db);
  return t;
}

void BM_SQLNewRow100k(benchmark::State& state) {
  double client = 0, library = 0, compiled = 0;
  for (auto _ : state) {
    std::string a = SqlBenchFile("client.db"), b = SqlBenchFile("library.db"), c = SqlBenchFile("compiled.db");
    client += ClientInsert(a);
    library += LibraryInsert(b);
    compiled += LibraryCompileEachRow(c);
    std::remove(a.c_str());
    std::remove(b.c_str());
    std::remove(c.c_str());
  }
  state.counters["ratio"] = client / library;
  state.counters["compile_each_row_ratio"] = compiled / library;
  state.counters["client_rows_per_s"] = double(ROWS) * double(state.iterations()) / client;
  state.counters["library_rows_per_s"] = double(ROWS) * double(state.iterations()) / library;
}
MV_BENCHMARK(BM_SQLNewRow100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SQLGetAllRows100k(benchmark::State& state) {
  std::string file = SqlBenchFile("read.db");
  ClientInsert(file);
  SQL sql;
  if (!sql.connectSQLite(Str(file.c_str()))) MVBench::Fail();
  sqlite3* db = nullptr;
  if (sqlite3_open16(Str(file.c_str())(), &db) != SQLITE_OK) MVBench::Fail();
  double client = 0, library = 0;
  I64    sum = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!sql.getAllRows(u"t")) MVBench::Fail();
    while (sql.getNextRow()) {
      Int id;
      Str name;
      Dbl score;
      sql.getCol(0, id), sql.getCol(1, name), sql.getCol(2, score);
      sum += id + name.length() + Int(score);
    }
    auto t1 = Clock::now();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare16_v2(db, u"SELECT * FROM `t`", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      Int id = sqlite3_column_int(st, 0);
      Str name = static_cast<CChar*>(sqlite3_column_text16(st, 1));
      Dbl score = sqlite3_column_double(st, 2);
      sum -= id + name.length() + Int(score);
    }
    sqlite3_finalize(st);
    auto t2 = Clock::now();
    client += std::chrono::duration<double>(t1 - t0).count();
    library += std::chrono::duration<double>(t2 - t1).count();
  }
  if (sum) MVBench::Fail(); // both read the same values
  sqlite3_close(db);
  sql.del();
  std::remove(file.c_str());
  state.counters["ratio"] = client / library;
  state.counters["client_rows_per_s"] = double(ROWS) * double(state.iterations()) / client;
  state.counters["library_rows_per_s"] = double(ROWS) * double(state.iterations()) / library;
}
MV_BENCHMARK(BM_SQLGetAllRows100k)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
