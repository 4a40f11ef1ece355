// The declaration passes over text they were not written for: the
// compiler's own library headers, and token lists mutated at random
// (tokens deleted, duplicated and swapped). They must end without fault
// with every symbol's token indexes inside its source's list.
#include <filesystem>
#include <random>

#include "decl_fixture.h"

using namespace MV;
using namespace MVTest;

namespace {
using DeclRobustnessTest = DeclTest;

void ExpectInside(const Edit::Source& s, const std::string& what) {
  for (Int i = 0; i < s.decls.elms(); i++) {
    const Symbol* d = s.decls[i];
    if (!d || d->source != &s) continue;
    for (Int v : {d->declToken, d->typeStart, d->typeEnd, d->nameStart, d->nameEnd})
      ASSERT_TRUE(v >= -1 && v <= s.tokens.elms()) << what << ": " << Txt(d->key) << " " << v;
  }
}

TEST_F(DeclRobustnessTest, CompilerLibraryHeaders) {
  const char* folder = "/usr/include/c++/12/bits";
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no C++ library headers here";
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".h") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const std::string& f : files) {
    Edit::Source s;
    s.active = true;
    ASSERT_TRUE(s.load(P(f))) << f;
    ExpectInside(s, f);
  }
}

TEST_F(DeclRobustnessTest, MutatedTokenLists) {
  const std::vector<std::string> text = {
      "namespace N { template<class T, int K> struct Box : Base<T> { T v[K]; Box(); ~Box(); operator int() const; };",
      "typedef struct { int x, *y; } Pos; enum E { A = 1, B }; }",
      "int (*cb)(int a, float b = 2); N::Box<int, 3> box(1, 2); void N::Box::f(int k) { int z = k; }",
      "class C { public: C() : a(1), b{2} {} int a, b; static const int n[4]; friend Vec operator/(Vec, Vec); };",
  };
  // The words of the text, mutated and joined into lines again.
  std::vector<std::string> words;
  for (const std::string& l : text) {
    std::string w;
    for (char c : l + " ") {
      if (c == ' ') {
        if (!w.empty()) words.push_back(w);
        w.clear();
      } else {
        w += c;
      }
    }
  }
  std::mt19937 random(7);
  for (int round = 0; round < 300; round++) {
    std::vector<std::string> m = words;
    int                      edits = 1 + int(random() % 6);
    for (int e = 0; e < edits && !m.empty(); e++) {
      size_t a = random() % m.size(), b = random() % m.size();
      switch (random() % 3) {
        case 0: m.erase(m.begin() + long(a)); break;
        case 1: m.insert(m.begin() + long(a), m[b]); break;
        default: std::swap(m[a], m[b]); break;
      }
    }
    std::vector<std::string> lines(1);
    for (const std::string& w : m) {
      if (lines.back().size() > 60) lines.emplace_back();
      lines.back() += w + " ";
    }
    Edit::Source& s = source(lines, round % 2 == 0);
    ExpectInside(s, "round " + std::to_string(round));
    sources.clear();
  }
}
} // namespace

namespace {
// The fuzzer's input: 32 or more pointer levels. Only the eight levels the
// const bits keep are marked, each where its const stands, and no level is
// shifted out of its 32 bits (undefined).
TEST_F(DeclRobustnessTest, ManyPointerLevelsKeepTheirConstBits) {
  const std::string stars(32, '*');
  source({"int " + stars + " p;", "int const* const" + stars + " q;", "int (" + stars + "*r)(int);",
          "int *const (" + stars + " s)[2];"});
  auto find = [](const char* name) {
    SymbolPtr s;
    s.find(SymbolNameToKey(P(name)));
    return s;
  };
  SymbolPtr p = find("p"), q = find("q");
  ASSERT_TRUE(p && q);
  EXPECT_EQ(p->value.ptrs, 32);
  EXPECT_EQ(p->value.constBits, 0);
  EXPECT_EQ(q->value.constBits, 0x03) << "const int, and the first pointer const";
}
} // namespace
