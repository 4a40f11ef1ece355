// The model lays classes out as the compiler of this build does: each row
// declares a C++ class here and the same class again as symbols, and every
// size, alignment and offset must agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "edit/code/class_layout.h"
#include "model_fixture.h"

using namespace MV;
using namespace MVTest;

namespace {
// Subtracts the address of the object from that of the member. Unlike the standard offsetof, this
// does not depend on the class having standard layout, which those with virtual functions or
// private data lack.
#define OFFSET(T, m) Int(reinterpret_cast<const char*>(&Instance<T>().m) - reinterpret_cast<const char*>(&Instance<T>()))
// Both addresses in OFFSET have to come from one object, and the function-local static gives one
// per type.
template <typename T> const T& Instance() {
  static const T t{};
  return t;
}

// The fixed underlying type makes each element as large as an Int, which the Arrays row relies on.
enum Color : Int { RED, GREEN };
// With a 4-byte int, i moves from 1 up to 4 and the size is 8.
struct CI {
  char c;
  int  i;
};
struct IC {
  int  i;
  char c;
};
// d lands at 8 and the end, 9, is rounded up to 12 so that the ints of array elements stay
// aligned.
struct CIC {
  char c;
  int  i;
  char d;
};
struct CD {
  char   c;
  double d;
};
union UCD {
  char   c;
  double d;
};
// Holds nothing but the hidden pointer to its virtual functions.
struct VOnly {
  virtual void f() {}
};
// Shares the pointer of its base instead of adding another: with 8-byte pointers x is at 8, y at
// 12 and the size is 16.
struct DerivedV : VOnly {
  int  x;
  char y;
};
struct Empty {};
// Empty has size 1 on its own but takes no room as a base, so x is at 0.
struct EmptyBase : Empty {
  int x;
};
struct OnlyEmptyBase : Empty {};
// s has no place in the object: b follows a directly at 4.
struct StaticMember {
  int         a;
  static int  s;
  char        b;
};
struct PtrMember {
  char  c;
  void* p;
  short s;
};
struct NonPlain { // a user constructor: derived classes reuse its tail padding
  NonPlain() {}
  int  i;
  char c;
};
// NonPlain is 8 bytes long but its data ends at 5. d goes there, e to 8, and the size is 12; after
// the full 8 bytes it would be 16.
struct TailPadded : NonPlain {
  char d;
  int  e;
};
struct PlainBase {
  int  i;
  char c;
};
// The same data as in NonPlain, yet d starts at 8, behind the whole base, and the size is 12.
struct NoTailReuse : PlainBase { // ... but not that of plain data
  char d;
};
struct VirtualTail {
  virtual void f() {}
  char c;
};
// A virtual function also makes the base non-plain. Its pointer and c end at 9, so d fits at 9 and
// the size remains 16.
struct VirtualTailUser : VirtualTail {
  char d;
};
// As a member, unlike as a base, Empty takes its byte: e is at 1 and i at 4.
struct WithEmptyMember {
  char  c;
  Empty e;
  int   i;
};
// The union takes the alignment of its double: it starts at 8, e follows at 16 and the size is 24.
struct Anonymous {
  char c;
  union {
    int    i;
    double d;
  };
  char e;
};
// An array aligns as its element does: s starts at 2 and fills up to 8, l is at 8, color at 16.
struct Arrays {
  char         c;
  short        s[3];
  std::int64_t l;
  Color        color[2];
};
// PlainBase takes 0 to 8 and CD 8 to 24, so z is at 24 and the alignment of the double rounds the
// size up to 32.
struct TwoBases : PlainBase, CD {
  char z;
};
struct PrivateData { // non-public data: not plain either
  int  i;
  char c;

 private:
  char p = 0;
};
// The base data ends at 6, behind p, and d is placed there.
struct PrivateDataUser : PrivateData {
  char d;
};
#pragma pack(push, 4)
// The pack caps each alignment at 4: d is at 4, p at 12, and with 8-byte pointers the size is 20,
// not 24.
struct Packed {
  char   c;
  double d;
  void*  p;
};
#pragma pack(pop)

struct Row {
  std::string                name;
  Int                        size, align;
  // Runs parallel to members: check reads offsets[i] for each member i, so the two lists need the
  // same length and order.
  std::vector<Int>           offsets; // of the members in declaration order
  std::vector<std::string>   members; // their dotted names
  // Runs on a new, empty model, so it also has to declare the bases and the types of members.
  std::function<void(Model&)> build;  // declares the class (named as the row) and everything it needs
};

} // namespace

class ClassLayoutTest : public ModelTest {
 protected:
  Symbol& cls(const std::string& dotted) {
    SymbolPtr p;
    p.find(SymbolNameToKey(P(dotted)));
    EXPECT_TRUE(p) << dotted;
    return *p;
  }
  // Compares one row with the model, first computing the layout afresh and then with kept layouts.
  // The local model keeps the rows apart, since several of them declare the same class, such as
  // PlainBase.
  void check(const Row& r) {
    SCOPED_TRACE(r.name);
    Model local;
    r.build(local);
    BuildClassMemberLists();
    Symbol& c = cls(r.name);
    EXPECT_EQ(c.size(), r.size);
    EXPECT_EQ(c.alignment(), r.align);
    // Without a member to stop at, the walk runs to the end of the class and returns its size.
    EXPECT_EQ(c.memberOffset(nullptr), r.size);
    for (size_t i = 0; i < r.members.size(); i++) {
      // Reset for each member, so that true can only come from the call below.
      Bool found = false;
      EXPECT_EQ(c.memberOffset(&cls(r.members[i]), &found), r.offsets[i]) << r.members[i];
      EXPECT_TRUE(found) << r.members[i];
    }
    // The same answers from the kept layouts.
    LayoutCacheScope scope;
    EXPECT_EQ(c.size(), r.size);
    EXPECT_EQ(c.alignment(), r.align);
    for (size_t i = 0; i < r.members.size(); i++) EXPECT_EQ(c.memberOffset(&cls(r.members[i])), r.offsets[i]);
  }
};

// The expected numbers are taken from the compiler through sizeof, alignof and OFFSET, so the rows
// follow the platform. A new row needs the C++ class above and a build that declares the same
// members in the same order.
TEST_F(ClassLayoutTest, AgreesWithTheCompiler) {
  auto plainBase = [](Model& m) {
    m.cls("PlainBase");
    m.var("PlainBase.i", "int");
    m.var("PlainBase.c", "char8");
  };
  auto cd = [](Model& m) {
    m.cls("CD");
    m.var("CD.c", "char8");
    m.var("CD.d", "dbl");
  };
  auto vOnly = [](Model& m) {
    m.cls("VOnly");
    m.func("VOnly.f", SYMF_VIRTUAL);
  };
  Row rows[] = {
      {"CI", Int(sizeof(CI)), Int(alignof(CI)), {OFFSET(CI, c), OFFSET(CI, i)}, {"CI.c", "CI.i"},
       [](Model& m) {
         m.cls("CI");
         m.var("CI.c", "char8");
         m.var("CI.i", "int");
       }},
      {"IC", Int(sizeof(IC)), Int(alignof(IC)), {OFFSET(IC, i), OFFSET(IC, c)}, {"IC.i", "IC.c"},
       [](Model& m) {
         m.cls("IC");
         m.var("IC.i", "int");
         m.var("IC.c", "char8");
       }},
      {"CIC", Int(sizeof(CIC)), Int(alignof(CIC)), {OFFSET(CIC, c), OFFSET(CIC, i), OFFSET(CIC, d)},
       {"CIC.c", "CIC.i", "CIC.d"},
       [](Model& m) {
         m.cls("CIC");
         m.var("CIC.c", "char8");
         m.var("CIC.i", "int");
         m.var("CIC.d", "char8");
       }},
      {"CD", Int(sizeof(CD)), Int(alignof(CD)), {OFFSET(CD, c), OFFSET(CD, d)}, {"CD.c", "CD.d"}, cd},
      {"UCD", Int(sizeof(UCD)), Int(alignof(UCD)), {0, 0}, {"UCD.c", "UCD.d"},
       [](Model& m) {
         m.cls("UCD", SYMF_UNION);
         m.var("UCD.c", "char8");
         m.var("UCD.d", "dbl");
       }},
      {"VOnly", Int(sizeof(VOnly)), Int(alignof(VOnly)), {}, {}, vOnly},
      {"DerivedV", Int(sizeof(DerivedV)), Int(alignof(DerivedV)), {OFFSET(DerivedV, x), OFFSET(DerivedV, y)},
       {"DerivedV.x", "DerivedV.y"},
       [vOnly](Model& m) {
         vOnly(m);
         // The class was declared by vOnly just before; asking for it again by name has to give
         // that same symbol, with its virtual function.
         Model::base(m.cls("DerivedV"), m.cls("VOnly"));
         m.var("DerivedV.x", "int");
         m.var("DerivedV.y", "char8");
       }},
      {"Empty", Int(sizeof(Empty)), Int(alignof(Empty)), {}, {}, [](Model& m) { m.cls("Empty"); }},
      {"EmptyBase", Int(sizeof(EmptyBase)), Int(alignof(EmptyBase)), {OFFSET(EmptyBase, x)}, {"EmptyBase.x"},
       [](Model& m) {
         Model::base(m.cls("EmptyBase"), m.cls("Empty"));
         m.var("EmptyBase.x", "int");
       }},
      {"OnlyEmptyBase", Int(sizeof(OnlyEmptyBase)), Int(alignof(OnlyEmptyBase)), {}, {},
       [](Model& m) { Model::base(m.cls("OnlyEmptyBase"), m.cls("Empty")); }},
      {"StaticMember", Int(sizeof(StaticMember)), Int(alignof(StaticMember)),
       {OFFSET(StaticMember, a), OFFSET(StaticMember, b)}, {"StaticMember.a", "StaticMember.b"},
       [](Model& m) {
         m.cls("StaticMember");
         m.var("StaticMember.a", "int");
         m.var("StaticMember.s", "int", 0, {}, SYMF_STATIC);
         m.var("StaticMember.b", "char8");
       }},
      {"PtrMember", Int(sizeof(PtrMember)), Int(alignof(PtrMember)),
       {OFFSET(PtrMember, c), OFFSET(PtrMember, p), OFFSET(PtrMember, s)},
       {"PtrMember.c", "PtrMember.p", "PtrMember.s"},
       [](Model& m) {
         m.cls("PtrMember");
         m.var("PtrMember.c", "char8");
         m.var("PtrMember.p", "ptr");
         m.var("PtrMember.s", "short");
       }},
      {"TailPadded", Int(sizeof(TailPadded)), Int(alignof(TailPadded)),
       {OFFSET(TailPadded, d), OFFSET(TailPadded, e)}, {"TailPadded.d", "TailPadded.e"},
       [](Model& m) {
         m.cls("NonPlain");
         // The declared constructor alone marks the class as non-plain, which lets TailPadded use
         // its tail.
         m.func("NonPlain.NonPlain", SYMF_CTOR, SYMF_CTOR);
         m.var("NonPlain.i", "int");
         m.var("NonPlain.c", "char8");
         Model::base(m.cls("TailPadded"), m.cls("NonPlain"));
         m.var("TailPadded.d", "char8");
         m.var("TailPadded.e", "int");
       }},
      {"NoTailReuse", Int(sizeof(NoTailReuse)), Int(alignof(NoTailReuse)), {OFFSET(NoTailReuse, d)},
       {"NoTailReuse.d"},
       [plainBase](Model& m) {
         plainBase(m);
         Model::base(m.cls("NoTailReuse"), m.cls("PlainBase"));
         m.var("NoTailReuse.d", "char8");
       }},
      {"VirtualTailUser", Int(sizeof(VirtualTailUser)), Int(alignof(VirtualTailUser)),
       {OFFSET(VirtualTailUser, d)}, {"VirtualTailUser.d"},
       [](Model& m) {
         m.cls("VirtualTail");
         m.func("VirtualTail.f", SYMF_VIRTUAL);
         m.var("VirtualTail.c", "char8");
         Model::base(m.cls("VirtualTailUser"), m.cls("VirtualTail"));
         m.var("VirtualTailUser.d", "char8");
       }},
      {"WithEmptyMember", Int(sizeof(WithEmptyMember)), Int(alignof(WithEmptyMember)),
       {OFFSET(WithEmptyMember, c), OFFSET(WithEmptyMember, e), OFFSET(WithEmptyMember, i)},
       {"WithEmptyMember.c", "WithEmptyMember.e", "WithEmptyMember.i"},
       [](Model& m) {
         m.cls("Empty");
         m.cls("WithEmptyMember");
         m.var("WithEmptyMember.c", "char8");
         m.var("WithEmptyMember.e", "Empty");
         m.var("WithEmptyMember.i", "int");
       }},
      {"Anonymous", Int(sizeof(Anonymous)), Int(alignof(Anonymous)),
       {OFFSET(Anonymous, c), OFFSET(Anonymous, i), OFFSET(Anonymous, e)},
       {"Anonymous.c", "Anonymous.Nameless 0", "Anonymous.e"},
       [](Model& m) {
         m.cls("Anonymous");
         m.var("Anonymous.c", "char8");
         // The union is itself the member that gets looked up. It can be compared with the offset
         // of i because everything in a union starts at the union's own start.
         m.cls("Anonymous.Nameless 0", SYMF_UNION | SYMF_NAMELESS | SYMF_TRANSPARENT | SYMF_HIDDEN);
         m.var("Anonymous.Nameless 0.i", "int");
         m.var("Anonymous.Nameless 0.d", "dbl");
         m.var("Anonymous.e", "char8");
       }},
      {"Arrays", Int(sizeof(Arrays)), Int(alignof(Arrays)),
       {OFFSET(Arrays, c), OFFSET(Arrays, s), OFFSET(Arrays, l), OFFSET(Arrays, color)},
       {"Arrays.c", "Arrays.s", "Arrays.l", "Arrays.color"},
       [](Model& m) {
         m.declare("Color", SYMBOL_ENUM);
         m.cls("Arrays");
         m.var("Arrays.c", "char8");
         m.var("Arrays.s", "short", 0, {3});
         m.var("Arrays.l", "long");
         m.var("Arrays.color", "Color", 0, {2});
       }},
      {"TwoBases", Int(sizeof(TwoBases)), Int(alignof(TwoBases)), {OFFSET(TwoBases, z)}, {"TwoBases.z"},
       [plainBase, cd](Model& m) {
         plainBase(m);
         cd(m);
         Symbol& c = m.cls("TwoBases");
         // The order of these calls is the order of the bases in memory.
         Model::base(c, m.cls("PlainBase"));
         Model::base(c, m.cls("CD"));
         m.var("TwoBases.z", "char8");
       }},
      {"PrivateDataUser", Int(sizeof(PrivateDataUser)), Int(alignof(PrivateDataUser)), {OFFSET(PrivateDataUser, d)},
       {"PrivateDataUser.d"},
       [](Model& m) {
         m.cls("PrivateData");
         m.var("PrivateData.i", "int");
         m.var("PrivateData.c", "char8");
         // The private flag is what makes the model treat this class as non-plain; without it d
         // would be expected behind the full 8 bytes.
         m.var("PrivateData.p", "char8", 0, {}, SYMF_PRIVATE);
         Model::base(m.cls("PrivateDataUser"), m.cls("PrivateData"));
         m.var("PrivateDataUser.d", "char8");
       }},
      // A pack read from a record is kept.
      {"Packed", Int(sizeof(Packed)), Int(alignof(Packed)), {OFFSET(Packed, c), OFFSET(Packed, d), OFFSET(Packed, p)},
       {"Packed.c", "Packed.d", "Packed.p"},
       [](Model& m) {
         m.cls("Packed").pack = 4;
         m.var("Packed.c", "char8");
         m.var("Packed.d", "dbl");
         m.var("Packed.p", "ptr");
       }},
  };
  for (const Row& r : rows) check(r);
}

// baseStart tells where the data of a base lies, baseOffset how far the bases before it reach.
// They differ for the empty base, which starts at 0 although PlainBase already fills 8 bytes.
TEST_F(ClassLayoutTest, BaseOffsets) {
  Model& m = this->m();
  m.cls("PlainBase");
  m.var("PlainBase.i", "int");
  m.var("PlainBase.c", "char8");
  m.cls("CD");
  m.var("CD.c", "char8");
  m.var("CD.d", "dbl");
  m.cls("Empty");
  Symbol& two = m.cls("ThreeBases"); // TwoBases with an empty base between the two
  Model::base(two, cls("PlainBase"));
  Model::base(two, cls("Empty"));
  Model::base(two, cls("CD"));
  BuildClassMemberLists();
  // Has no Empty among its bases, but can serve as the measure because an empty base does not move
  // the others.
  TwoBases sample;
  const char* at = reinterpret_cast<const char*>(&sample);
  EXPECT_EQ(two.baseStart(0), Int(reinterpret_cast<const char*>(static_cast<PlainBase*>(&sample)) - at));
  EXPECT_EQ(two.baseStart(1), 0); // an empty base takes no room
  EXPECT_EQ(two.baseStart(2), Int(reinterpret_cast<const char*>(static_cast<CD*>(&sample)) - at));
  // There is no fourth base, hence -1. baseOffset accepts such an index and answers with the end
  // of all bases: 8 for PlainBase plus 16 for CD gives 24.
  EXPECT_EQ(two.baseStart(3), -1);
  EXPECT_EQ(two.baseOffset(0), 0);
  EXPECT_EQ(two.baseOffset(1), 8);
  EXPECT_EQ(two.baseOffset(2), 8);
  EXPECT_EQ(two.baseOffset(3), 24);
  EXPECT_EQ(two.baseOffset(99), 24);

  // A class with its own virtual functions starts its bases after the pointer.
  Symbol& v = m.cls("V");
  m.func("V.f", SYMF_VIRTUAL);
  Model::base(v, cls("PlainBase"));
  BuildClassMemberLists();
  // PlainBase brings no pointer to share, so V adds its own 8 bytes in front: 8 plus 8 gives the
  // size of 16.
  EXPECT_EQ(v.baseOffset(0), 8);
  EXPECT_EQ(v.baseStart(0), 8);
  EXPECT_EQ(v.size(), 16);
}

TEST_F(ClassLayoutTest, EdgeCases) {
  Model& m = this->m();
  // Only declared forward: no size yet.
  SymbolFwdPtr fwd;
  fwd.declare(u"Later");
  fwd->type = SYMBOL_CLASS;
  EXPECT_EQ(fwd->size(), 0);
  EXPECT_EQ(fwd->alignment(), 0);

  // A member that is not there: not found, the class size.
  Symbol& c = m.cls("C");
  m.var("C.i", "int");
  Symbol& other = m.var("Other", "int");
  BuildClassMemberLists();
  // Starts as true to show that a failed search writes false.
  Bool found = true;
  EXPECT_EQ(c.memberOffset(&other, &found), 4);
  EXPECT_FALSE(found);
  Symbol& s = m.var("C.s", "int", 0, {}, SYMF_STATIC);
  BuildClassMemberLists();
  EXPECT_EQ(c.memberOffset(&s, &found), 4); // a static member takes no room and is never met
  EXPECT_FALSE(found);

  // A function-pointer member and a reference member are pointers.
  Symbol& h = m.cls("H");
  m.var("H.c", "char8");
  // The pointer level turns the function into a data member of 8 bytes. It goes to 8 after the
  // char, the reference to 16, and the size is 24.
  m.declare("H.callback", SYMBOL_FUNC).funcPtrLevels = 1;
  m.var("H.r", "char8", 0, {}, 0, QTF_REFERENCE);
  BuildClassMemberLists();
  EXPECT_EQ(h.memberOffset(&cls("H.callback")), 8);
  EXPECT_EQ(h.memberOffset(&cls("H.r")), 16);
  EXPECT_EQ(h.size(), 24);
  EXPECT_EQ(h.alignment(), 8);

  // Template members take the size of their argument.
  Symbol& box = m.cls("Box");
  Symbol& t = m.declare("Box.T", SYMBOL_TYPENAME);
  Add(box.templateParams, &t);
  m.var("Box.c", "char8");
  Symbol& value = m.var("Box.value", "Box\\T");
  BuildClassMemberLists();
  Memc<QualifiedType> args;
  args.New().base.require(u"dbl");
  // Ties the argument to T. With T as a double, value moves from 1 up to 8 and the size becomes
  // 16.
  args[0].boundParam = &t;
  EXPECT_EQ(box.size(true, &args), 16);
  EXPECT_EQ(box.memberOffset(&value, nullptr, &args), 8);
  EXPECT_EQ(box.alignment(&args), 8);
  EXPECT_EQ(box.size(), 1); // unbound: the parameter takes no room
}

// A class that is its own base would be walked without end. The guard stops the walk, and the
// answer is then 0 or false, not a partial result; this holds with kept layouts too.
TEST_F(ClassLayoutTest, SelfDerivedClassAnswersZero) {
  Symbol& loop = m().cls("Loop");
  m().var("Loop.i", "int");
  Model::base(loop, loop);
  BuildClassMemberLists();
  RecursionGuard guard;
  EXPECT_EQ(loop.size(true, nullptr, guard), 0);
  EXPECT_TRUE(guard.exceeded);
  EXPECT_EQ(loop.alignment(), 0);
  EXPECT_FALSE(loop.hasDestructor());
  EXPECT_FALSE(loop.hasVirtualFuncs());
  LayoutCacheScope scope;
  EXPECT_EQ(loop.size(), 0);
}

// Kept layouts are dropped when declarations change.
TEST_F(ClassLayoutTest, KeptLayoutsFollowChanges) {
  // The scope stays open throughout, so each size below could come from a kept layout. The changed
  // answers show that rebuilding the member lists discards the old ones.
  Symbol& c = m().cls("C");
  m().var("C.a", "int");
  BuildClassMemberLists();
  LayoutCacheScope scope;
  EXPECT_EQ(c.size(), 4);
  {
    Model more;
    // Adds a member to the class of the outer model: a is at 0, b at 8, the size 16.
    more.var("C.b", "dbl");
    BuildClassMemberLists();
    EXPECT_EQ(c.size(), 16);
  }
  // The inner model is gone and its member with it; after this rebuild the size is 4 again.
  BuildClassMemberLists();
  EXPECT_EQ(c.size(), 4);
}
