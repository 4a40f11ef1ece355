// The language model's hot paths:
// - FindSymbol of 10^5 names in a cache of 50,000 symbols, against a
//   std::unordered_map<std::u16string, std::shared_ptr<...>> behind a mutex
//   (the same guarantees: thread-safe, a counted result); both build the key
//   from the space's key and the name. Counter "ratio" = model / map.
// - memberOffset of the last member of a class chain of 200 members, first
//   query and with the layouts kept.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "edit/code/class_layout.h"
#include "edit/code/class_members.h"
#include "edit/code/keywords.h"
#include "edit/code/symbol_find.h"
#include "bench_util.h"

namespace {
using namespace MV;

// 500 classes with 99 members each make 500 * (99 + 1) = 50,000 keys in the map; the ten modules
// are declared in the model only and are never probed.
constexpr int CLASSES = 500, MEMBERS = 99, LOOKUPS = 100000;

// One set of names held twice, as declarations of the model and as entries of the map. The classes
// and the map keep raw pointers to the declared symbols, so decls has to stay filled while either
// is used.
struct Names {
  Memc<SymbolDeclPtr>                                          decls;
  std::vector<Symbol*>                                         classes;
  std::vector<std::pair<Int, Str>>                             probes; // class index, member name
  std::unordered_map<std::u16string, std::shared_ptr<Symbol*>> map;
  std::mutex                                                   lock;

  Names() {
    SetUpKeywords();
    for (int n = 0; n < 10; n++) decls.New().declare(Str("Module") + n);
    for (int c = 0; c < CLASSES; c++) {
      // Class 123 gets the key Module3\Class123 and its member 7 Module3\Class123\member7;
      // findAllStd must join its keys in the same way to hit.
      Str key = Str("Module") + (c % 10) + u'\\' + Str("Class") + c;
      Symbol* cls = decls.New().declare(key);
      cls->type = SYMBOL_CLASS;
      classes.push_back(cls);
      for (int m = 0; m < MEMBERS; m++) {
        Symbol* s = decls.New().declare(key + u'\\' + Str("member") + m);
        s->type = SYMBOL_VAR;
        map[std::u16string(s->key())] = std::make_shared<Symbol*>(s);
      }
      map[std::u16string(key())] = std::make_shared<Symbol*>(cls);
    }
    // The fixed seed gives every run the same probes, and both searches walk the same list. The
    // remainders stay within 0..499 and 0..98, so each probe names a declared member and no lookup
    // is a miss.
    std::mt19937 rng(5);
    for (int i = 0; i < LOOKUPS; i++)
      probes.emplace_back(Int(rng() % CLASSES), Str("member") + Int(rng() % MEMBERS));
  }

  Int findAll() {
    Int found = 0;
    for (const auto& [c, name] : probes) found += FindSymbol(name, classes[size_t(c)]) != null;
    return found;
  }
  Int findAllStd() {
    Int found = 0;
    for (const auto& [c, name] : probes) {
      // The key is joined before the lock is taken, so the mutex covers the search and the counted
      // copy but not the string work.
      std::u16string key(classes[size_t(c)]->key());
      key += u'\\';
      key += name();
      std::lock_guard<std::mutex> g(lock);
      auto it = map.find(key);
      // Copying the pointer raises its count. As hit is declared after the guard, it is destroyed
      // first, and the count drops again while the mutex is still held.
      std::shared_ptr<Symbol*> hit = it == map.end() ? nullptr : it->second;
      found += hit != nullptr;
    }
    return found;
  }
};

Names& SharedNames() {
  // Built on the first call, which each benchmark makes before its loop, so filling the tables is
  // not timed.
  static Names names;
  return names;
}

void BM_FindSymbol(benchmark::State& state) {
  Names& n = SharedNames();
  for (auto _ : state) benchmark::DoNotOptimize(n.findAll());
  state.SetItemsProcessed(int64_t(state.iterations()) * LOOKUPS);
}
MV_BENCHMARK(BM_FindSymbol)->Unit(benchmark::kMillisecond);

void BM_FindSymbolStdUnorderedMap(benchmark::State& state) {
  Names& n = SharedNames();
  for (auto _ : state) benchmark::DoNotOptimize(n.findAllStd());
  state.SetItemsProcessed(int64_t(state.iterations()) * LOOKUPS);
}
MV_BENCHMARK(BM_FindSymbolStdUnorderedMap)->Unit(benchmark::kMillisecond);

// Both in turn, each iteration: the ratio of their times.
void BM_FindSymbolRatio(benchmark::State& state) {
  Names& n = SharedNames();
  double model = 0, map = 0;
  for (auto _ : state) {
    // The state's own timer covers both searches together, so each half is clocked here; taking
    // turns lets a slow spell of the machine fall on both.
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(n.findAll());
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(n.findAllStd());
    auto t2 = std::chrono::steady_clock::now();
    model += std::chrono::duration<double>(t1 - t0).count();
    map += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = map > 0 ? model / map : 0;
  // Seconds over all iterations become nanoseconds per lookup: 0.01 s in one iteration of 100,000
  // lookups is 100 ns.
  state.counters["model_ns"] = model * 1e9 / (double(state.iterations()) * LOOKUPS);
  state.counters["map_ns"] = map * 1e9 / (double(state.iterations()) * LOOKUPS);
}
MV_BENCHMARK(BM_FindSymbolRatio)->Unit(benchmark::kMillisecond);

// class C0 { 10 ints }  class C1 : C0 { 10 ints } ... C19: 200 members.
struct Chain {
  Memc<SymbolDeclPtr> decls;
  Symbol*             last = null;
  Symbol*             lastMember = null;

  Chain() {
    SetUpKeywords();
    Symbol* base = null;
    for (int c = 0; c < 20; c++) {
      Str     key = Str("Chain") + c;
      Symbol* cls = decls.New().declare(key);
      cls->type = SYMBOL_CLASS;
      // The first class has no base; each later one derives from the class made just before it,
      // which gives a single line of 20 classes.
      if (base) cls->bases.New().base = base;
      for (int m = 0; m < 10; m++) {
        Symbol* s = decls.New().declare(key + u'\\' + Str("m") + m);
        s->type = SYMBOL_VAR;
        // Nothing is parsed here, so the parent, the place within the class (0 to 9) and the type
        // are filled in by hand.
        s->parent = cls;
        s->declToken = m;
        // Odd members are dbl and even ones int, five of each in a class.
        s->value.base.require(m & 1 ? u"dbl" : u"int");
        lastMember = s;
      }
      base = last = cls;
    }
    // Runs after the loop, when every class has its base and its members; the offset queries come
    // later.
    BuildClassMemberLists();
  }
};

void BM_MemberOffsetFirstQuery(benchmark::State& state) {
  Chain chain;
  Int   sum = 0;
  // No LayoutCacheScope is open around these queries, unlike in BM_MemberOffsetKept.
  for (auto _ : state) sum += chain.last->memberOffset(chain.lastMember);
  benchmark::DoNotOptimize(sum);
}
MV_BENCHMARK(BM_MemberOffsetFirstQuery)->Unit(benchmark::kMicrosecond);

void BM_MemberOffsetKept(benchmark::State& state) {
  Chain            chain;
  // Opened before the first query so that the layouts it works out are still there in the timed
  // loop; declared after the chain, it also ends before the symbols go.
  LayoutCacheScope scope;
  Int              sum = chain.last->memberOffset(chain.lastMember); // the first query fills the layouts
  for (auto _ : state) sum += chain.last->memberOffset(chain.lastMember);
  benchmark::DoNotOptimize(sum);
}
MV_BENCHMARK(BM_MemberOffsetKept)->Unit(benchmark::kNanosecond);
} // namespace
