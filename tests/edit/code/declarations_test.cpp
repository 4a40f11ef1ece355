#include "decl_fixture.h"

using namespace MV;
using namespace MVTest;

namespace {
using DeclarationsTest = DeclTest;

TEST_F(DeclarationsTest, Probe) {
  Edit::Source& s = source({"class A { int x; A(); ~A(); operator int() const; };", "int a, *b, c[3];",
                            "void f(int, float x = 1);", "void f(int y) {}", "int (*cb)(int);",
                            "Vec operator/(Vec a, Vec b);", "enum Color { Red, Green = 5, Blue };",
                            "typedef struct { int x; } Pos;", "template<class T, int N> class Array { T data[N]; };",
                            "namespace Game { class Point { int x; }; }"},
                           true);
  for (auto& l : DumpDecls(s)) printf("%s\n", l.c_str());
}
} // namespace
