// Every class that scripts hold by value or reach by member is laid out by
// the language model as the engine's compiler laid out the C++ class: the
// layout table, generated from the C++ types, against the model's answers
// for the classes as the script headers declare them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "edit/code/model_fixture.h"
#include "script/bindings/bind_table.h"

using namespace MV;
using namespace MVTest;

namespace {
// One data member as a script header would declare it. Trailing fields may be left out, so
// {"_data", "char", 1} is a char pointer, {"p", "MV.Vec", 0, 3} is an array of three MV.Vec, and
// {"x", "flt"} is a plain value. The order of entries within a class decides the offsets.
struct LayoutMember {
  const char* name;
  const char* type; // a basic type keyword, or the "MV." name of a class declared here
  // Levels of pointer on top of the type. The keyword "ptr" is a pointer already and is listed
  // with 0 here.
  Int         ptrs = 0;
  Int         dim = 0; // an array of this many, 0 for none
};
// A class as the script headers declare it: data members in order, bases.
struct LayoutDecl {
  // May carry template arguments, as in "MV.Memc<MV.Drive>"; the test compares this text with the
  // name in the generated table.
  std::string               name;  // as in the layout table
  // Two entries may share one model name: both Memc entries declare "MV.Memc". That works because
  // the test builds a new Model for each table entry, so the two declarations do not meet.
  std::string               model; // the model's dotted name (without template arguments)
  std::vector<LayoutMember> members = {};
  // Each name here needs its own entry in LayoutDecls, because DeclareLayout dereferences what the
  // lookup returns. The position in this list is also the index later given to baseStart.
  std::vector<std::string>  bases = {}; // model names, declared before
  // Set for a class with a table of virtual operations. DeclareLayout then adds a virtual
  // function, and the test expects the bases to start at 8 instead of 0.
  Bool                      dynamic = false;
};

// Builds the list on the first call and hands out the same one afterwards. It is const and lives
// until the program ends, so the pointers FindLayoutDecl takes into it stay valid.
const std::vector<LayoutDecl>& LayoutDecls() {
  // Entries may stand in any order: MV.LightCone names MV.Pyramid, which is listed later, and
  // DeclareLayout finds it by name. Within an entry the order of members matters. In MV.KbSc the
  // byte comes first, so the int after it is aligned to 4 and the bytes between are padding.
  // Swapping two members of the same type, such as r and g of MV.Color, keeps the size but moves
  // the offsets.
  static const std::vector<LayoutDecl> decls = {
      {"MV._Memc", "MV._Memc", {{"_elms", "int"}, {"_elmSize", "uint"}, {"_maxElms", "uint"}, {"_data", "ptr"}, {"_new", "ptr"}, {"_del", "ptr"}}},
      {"MV.Memc<MV.Str>", "MV.Memc", {}, {"MV._Memc"}},
      {"MV.Str", "MV.Str", {{"_data", "char", 1}, {"_capacity", "int"}, {"_length", "int"}}},
      {"MV.Str8", "MV.Str8", {{"_data", "char8", 1}, {"_capacity", "int"}, {"_length", "int"}}},
      {"MV.StrLibrary", "MV.StrLibrary",
       {{"_caseSensitive", "bool"}, {"_elms", "int"}, {"_dataSize", "int"}, {"_index", "int", 1}, {"_data", "byte", 1}}},
      {"MV.Color", "MV.Color", {{"r", "byte"}, {"g", "byte"}, {"b", "byte"}, {"a", "byte"}}},
      // Counted cache pointers returned by value: the element pointer alone.
      {"MV.ImagePtr", "MV.ImagePtr", {{"_data", "ptr"}}},
      {"MV.MaterialPtr", "MV.MaterialPtr", {{"_data", "ptr"}}},
      {"MV.Vec2", "MV.Vec2", {{"x", "flt"}, {"y", "flt"}}},
      {"MV.VecD2", "MV.VecD2", {{"x", "dbl"}, {"y", "dbl"}}},
      {"MV.VecI2", "MV.VecI2", {{"x", "int"}, {"y", "int"}}},
      {"MV.Vec", "MV.Vec", {{"x", "flt"}, {"y", "flt"}, {"z", "flt"}}},
      {"MV.VecD", "MV.VecD", {{"x", "dbl"}, {"y", "dbl"}, {"z", "dbl"}}},
      {"MV.VecI", "MV.VecI", {{"x", "int"}, {"y", "int"}, {"z", "int"}}},
      {"MV.Vec4", "MV.Vec4", {{"x", "flt"}, {"y", "flt"}, {"z", "flt"}, {"w", "flt"}}},
      {"MV.VecD4", "MV.VecD4", {{"x", "dbl"}, {"y", "dbl"}, {"z", "dbl"}, {"w", "dbl"}}},
      {"MV.VecI4", "MV.VecI4", {{"x", "int"}, {"y", "int"}, {"z", "int"}, {"w", "int"}}},
      {"MV.VecB4", "MV.VecB4", {{"x", "byte"}, {"y", "byte"}, {"z", "byte"}, {"w", "byte"}}},
      // The math types, colours and lights that scripts construct.
      {"MV.AxisRoll", "MV.AxisRoll", {{"axis", "MV.Vec"}, {"roll", "flt"}}},
      {"MV.Ball", "MV.Ball", {{"r", "flt"}, {"pos", "MV.Vec"}}},
      {"MV.BallD", "MV.BallD", {{"r", "dbl"}, {"pos", "MV.VecD"}}},
      {"MV.Box", "MV.Box", {{"min", "MV.Vec"}, {"max", "MV.Vec"}}},
      {"MV.BoxD", "MV.BoxD", {{"min", "MV.VecD"}, {"max", "MV.VecD"}}},
      {"MV.BoxI", "MV.BoxI", {{"min", "MV.VecI"}, {"max", "MV.VecI"}}},
      {"MV.Capsule", "MV.Capsule", {{"r", "flt"}, {"h", "flt"}, {"pos", "MV.Vec"}, {"up", "MV.Vec"}}},
      {"MV.Circle", "MV.Circle", {{"r", "flt"}, {"pos", "MV.Vec2"}}},
      {"MV.CircleD", "MV.CircleD", {{"r", "dbl"}, {"pos", "MV.VecD2"}}},
      {"MV.Cone", "MV.Cone", {{"r_low", "flt"}, {"r_high", "flt"}, {"h", "flt"}, {"pos", "MV.Vec"}, {"up", "MV.Vec"}}},
      {"MV.Edge", "MV.Edge", {{"p", "MV.Vec", 0, 2}}},
      {"MV.Edge2", "MV.Edge2", {{"p", "MV.Vec2", 0, 2}}},
      {"MV.EdgeD", "MV.EdgeD", {{"p", "MV.VecD", 0, 2}}},
      {"MV.EdgeD2", "MV.EdgeD2", {{"p", "MV.VecD2", 0, 2}}},
      {"MV.Edge_I", "MV.Edge_I", {{"len", "flt"}, {"dir", "MV.Vec"}}, {"MV.Edge"}},
      {"MV.Edge2_I", "MV.Edge2_I", {{"len", "flt"}, {"dir", "MV.Vec2"}, {"nrm", "MV.Vec2"}}, {"MV.Edge2"}},
      {"MV.EdgeD_I", "MV.EdgeD_I", {{"len", "dbl"}, {"dir", "MV.VecD"}}, {"MV.EdgeD"}},
      {"MV.EdgeD2_I", "MV.EdgeD2_I", {{"len", "dbl"}, {"dir", "MV.VecD2"}, {"nrm", "MV.VecD2"}}, {"MV.EdgeD2"}},
      {"MV.LightCone", "MV.LightCone",
       {{"falloff", "flt"}, {"vol", "flt"}, {"vol_max", "flt"}, {"color", "MV.Vec"}, {"pyramid", "MV.Pyramid"}}},
      {"MV.LightDir", "MV.LightDir",
       {{"vol", "flt"}, {"vol_factor1", "flt"}, {"vol_factor2", "flt"}, {"dir", "MV.Vec"}, {"color", "MV.Vec"}}},
      {"MV.LightPoint", "MV.LightPoint",
       {{"power", "flt"}, {"vol", "flt"}, {"vol_max", "flt"}, {"pos", "MV.Vec"}, {"color", "MV.Vec"}}},
      {"MV.LightSqr", "MV.LightSqr",
       {{"range", "flt"}, {"vol", "flt"}, {"vol_max", "flt"}, {"pos", "MV.Vec"}, {"color", "MV.Vec"}}},
      {"MV.Matrix3", "MV.Matrix3", {{"x", "MV.Vec"}, {"y", "MV.Vec"}, {"z", "MV.Vec"}}},
      {"MV.Matrix", "MV.Matrix", {{"pos", "MV.Vec"}}, {"MV.Matrix3"}},
      {"MV.Matrix4", "MV.Matrix4", {{"x", "MV.Vec4"}, {"y", "MV.Vec4"}, {"z", "MV.Vec4"}, {"pos", "MV.Vec4"}}},
      {"MV.Number", "MV.Number", {{"sign", "bool"}, {"d", "ushort", 0, 32}, {"real", "bool"}}},
      {"MV.Number2", "MV.Number2", {{"x", "MV.Number"}, {"y", "MV.Number"}}},
      {"MV.Number3", "MV.Number3", {{"x", "MV.Number"}, {"y", "MV.Number"}, {"z", "MV.Number"}}},
      {"MV.OBox", "MV.OBox", {{"box", "MV.Box"}, {"matrix", "MV.Matrix"}}},
      {"MV.Orient", "MV.Orient", {{"dir", "MV.Vec"}, {"perp", "MV.Vec"}}},
      {"MV.OrientP", "MV.OrientP", {{"pos", "MV.Vec"}}, {"MV.Orient"}},
      {"MV.Pyramid", "MV.Pyramid", {{"scale", "flt"}, {"h", "flt"}}, {"MV.OrientP"}},
      {"MV.Plane", "MV.Plane", {{"pos", "MV.Vec"}, {"normal", "MV.Vec"}}},
      {"MV.Plane2", "MV.Plane2", {{"pos", "MV.Vec2"}, {"normal", "MV.Vec2"}}},
      {"MV.PlaneD", "MV.PlaneD", {{"pos", "MV.VecD"}, {"normal", "MV.VecD"}}},
      {"MV.PlaneD2", "MV.PlaneD2", {{"pos", "MV.VecD2"}, {"normal", "MV.VecD2"}}},
      {"MV.Quad", "MV.Quad", {{"p", "MV.Vec", 0, 4}, {"n", "MV.Vec"}}},
      {"MV.Quad2", "MV.Quad2", {{"p", "MV.Vec2", 0, 4}}},
      {"MV.QuadD", "MV.QuadD", {{"p", "MV.VecD", 0, 4}, {"n", "MV.VecD"}}},
      {"MV.QuadD2", "MV.QuadD2", {{"p", "MV.VecD2", 0, 4}}},
      {"MV.Quaternion", "MV.Quaternion", {}, {"MV.Vec4"}},
      {"MV.Randomizer", "MV.Randomizer", {{"s0", "uint"}, {"s1", "uint"}, {"s2", "uint"}}},
      {"MV.Rect", "MV.Rect", {{"min", "MV.Vec2"}, {"max", "MV.Vec2"}}},
      {"MV.RectI", "MV.RectI", {{"min", "MV.VecI2"}, {"max", "MV.VecI2"}}},
      // Interfaces scripts destroy in place: a table of virtual operations only.
      {"MV.BlendObject", "MV.BlendObject", {}, {}, true},
      {"MV.PhysCutsCallback", "MV.PhysCutsCallback", {}, {}, true},
      {"MV.PhysHitCallback", "MV.PhysHitCallback", {}, {}, true},
      {"MV.Secure", "MV.Secure", {{"addKey", "byte", 0, 16}, {"xorKey", "byte", 0, 16}}, {}, true},
      {"MV.Torus", "MV.Torus", {{"R", "flt"}, {"r", "flt"}, {"pos", "MV.Vec"}, {"up", "MV.Vec"}}},
      {"MV.Tri", "MV.Tri", {{"p", "MV.Vec", 0, 3}, {"n", "MV.Vec"}}},
      {"MV.Tri2", "MV.Tri2", {{"p", "MV.Vec2", 0, 3}}},
      {"MV.TriD", "MV.TriD", {{"p", "MV.VecD", 0, 3}, {"n", "MV.VecD"}}},
      {"MV.TriD2", "MV.TriD2", {{"p", "MV.VecD2", 0, 3}}},
      {"MV.Tube", "MV.Tube", {{"r", "flt"}, {"h", "flt"}, {"pos", "MV.Vec"}, {"up", "MV.Vec"}}},
      // Base services that scripts construct or destroy in place. Classes
      // whose members scripts never reach (system handles, buffers) are
      // declared as storage of their size.
      {"MV.CRC32", "MV.CRC32", {{"_value", "uint"}}},
      {"MV.ChunkReader", "MV.ChunkReader", {{"_storage", "ptr", 0, 8}}},
      {"MV.ChunkWriter", "MV.ChunkWriter", {{"_sizePos", "long"}, {"_file", "ptr"}}},
      {"MV.CritSect", "MV.CritSect", {{"_storage", "ptr", 0, 7}}},
      {"MV.CritSectLock", "MV.CritSectLock", {{"_cs", "ptr"}}},
      {"MV.CritSectLockEx", "MV.CritSectLockEx", {{"_on", "bool"}, {"_cs", "ptr"}}},
      {"MV.DLL", "MV.DLL", {{"_module", "ptr"}, {"_mem", "ptr"}}},
      {"MV.DateTime", "MV.DateTime",
       {{"second", "byte"}, {"minute", "byte"}, {"hour", "byte"}, {"day", "byte"}, {"month", "byte"}, {"year", "int"}}},
      {"MV.File", "MV.File", {{"_storage", "ptr", 0, 16}}},
      {"MV.FileFind", "MV.FileFind", {{"_storage", "ptr", 0, 12}}},
      {"MV.FileInfo", "MV.FileInfo", {{"type", "int"}, {"attrib", "uint"}, {"size", "long"}, {"modifyTimeUTC", "MV.DateTime"}}},
      {"MV.FileText", "MV.FileText", {{"_storage", "ptr", 0, 23}}},
      {"MV.FileXml", "MV.FileXml", {{"_storage", "ptr", 0, 26}}},
      {"MV.Memc<MV.Drive>", "MV.Memc", {}, {"MV._Memc"}},
      {"MV.Pak", "MV.Pak", {{"_storage", "ptr", 0, 13}}},
      {"MV.PakSet", "MV.PakSet", {{"_storage", "ptr", 0, 18}}},
      {"MV.Param", "MV.Param",
       {{"type", "int"}, {"enumType", "ptr"}, {"name", "MV.Str"}, {"value", "int", 0, 4}, {"text", "MV.Str"}}},
      {"MV.SmoothValue", "MV.SmoothValue", {{"_mode", "byte"}, {"_pos", "byte"}, {"_history", "flt", 0, 8}}},
      {"MV.SyncEvent", "MV.SyncEvent", {{"_storage", "ptr", 0, 12}}},
      {"MV.Thread", "MV.Thread",
       {{"user", "ptr"}, {"_priority", "int"}, {"_period", "uint"}, {"_sleep", "int"}, {"_ctl", "ptr"}}},
      {"MV.WindowCapture", "MV.WindowCapture", {{"_data", "ptr"}}},
      {"MV._Memb", "MV._Memb",
       {{"_elms", "int"}, {"_elmSize", "uint"}, {"_blockElms", "uint"}, {"_blocks", "uint"}, {"_shift", "int"},
        {"_blockTable", "ptr", 1}, {"_new", "ptr"}, {"_del", "ptr"}}},
      {"MV._Meml", "MV._Meml",
       {{"_first", "ptr"}, {"_last", "ptr"}, {"_elms", "int"}, {"_elm_size", "uint"}, {"_new", "ptr"}, {"_del", "ptr"}}},
      {"MV.EdgeWalker", "MV.EdgeWalker",
       {{"walking", "bool"}, {"yMain", "bool"}, {"pending", "bool"}, {"stepsLeft", "int"}, {"mainSign", "int"},
        {"sideSign", "int"}, {"sideOffset", "flt"}, {"cell", "MV.VecI2"}, {"current", "MV.VecI2"}, {"fpos", "MV.Vec2"},
        {"fstep", "MV.Vec2"}, {"steps", "int"}, {"end", "MV.VecI2"}, {"from", "MV.VecD2"}, {"to", "MV.VecD2"}}},
      {"MV.Rect_RU", "MV.Rect_RU", {}, {"MV.Rect"}}, {"MV.Rect_LU", "MV.Rect_LU", {}, {"MV.Rect"}},
      {"MV.Rect_RD", "MV.Rect_RD", {}, {"MV.Rect"}}, {"MV.Rect_LD", "MV.Rect_LD", {}, {"MV.Rect"}},
      {"MV.Rect_R", "MV.Rect_R", {}, {"MV.Rect"}},   {"MV.Rect_L", "MV.Rect_L", {}, {"MV.Rect"}},
      {"MV.Rect_U", "MV.Rect_U", {}, {"MV.Rect"}},   {"MV.Rect_D", "MV.Rect_D", {}, {"MV.Rect"}},
      {"MV.Rect_C", "MV.Rect_C", {}, {"MV.Rect"}},
      {"MV.Box_R", "MV.Box_R", {}, {"MV.Box"}}, {"MV.Box_L", "MV.Box_L", {}, {"MV.Box"}},
      {"MV.Box_U", "MV.Box_U", {}, {"MV.Box"}}, {"MV.Box_D", "MV.Box_D", {}, {"MV.Box"}},
      {"MV.Box_F", "MV.Box_F", {}, {"MV.Box"}}, {"MV.Box_B", "MV.Box_B", {}, {"MV.Box"}},
      // The tagged shape and the calculator's value: the tag, then the
      // storage of the largest kind (scripts write the tag and copy a shape).
      {"MV.Shape", "MV.Shape", {{"type", "int"}, {"_shape", "flt", 0, 18}}},
      {"MV.CalcValue", "MV.CalcValue", {{"type", "int"}, {"_value", "dbl", 0, 6}}},
      {"MV.CalcVar", "MV.CalcVar", {{"name", "MV.Str"}, {"value", "MV.CalcValue"}}},
      {"MV.Camera", "MV.Camera",
       {{"yaw", "flt"}, {"pitch", "flt"}, {"roll", "flt"}, {"dist", "flt"}, {"at", "MV.Vec"}, {"matrix", "MV.Matrix"},
        {"vel", "MV.Vec"}, {"angVel", "MV.Vec"}, {"matrixPrev", "MV.Matrix"}}},
      {"MV.SkelBone", "MV.SkelBone",
       {{"dir", "MV.Vec"}, {"perp", "MV.Vec"}, {"pos", "MV.Vec"}, {"name", "char8", 0, 32}, {"parent", "byte"},
        {"flag", "byte"}, {"_padding", "byte", 0, 2}, {"length", "flt"}, {"width", "flt"}, {"frac", "flt"}}},
      // A menu element's keyboard shortcut, returned by value.
      {"MV.KbSc", "MV.KbSc", {{"flags", "byte"}, {"kind", "int"}, {"index", "char"}}},
      // The IPv4 socket address, laid out as the system's record.
      {"MV.SockAddr", "MV.SockAddr", {{"_family", "ushort"}, {"_port", "ushort"}, {"_ip", "uint"}, {"_zero", "byte", 0, 8}}},
  };
  return decls;
}

// Accepts a table name or a model name, since the test asks with the first and DeclareLayout with
// the second. The first match wins: "MV.Memc" finds the MV.Str entry, while "MV.Memc<MV.Drive>"
// passes over it and finds its own. An unknown name gives null, which the test reports as a
// missing declaration.
const LayoutDecl* FindLayoutDecl(const std::string& name) {
  for (const LayoutDecl& d : LayoutDecls())
    if (d.name == name || d.model == name) return &d;
  return nullptr;
}

// Declares the class after its bases and the classes of its members, each
// class once.
void DeclareLayout(Model& m, const LayoutDecl& d, std::set<std::string>& declared) {
  // The class is marked before the recursion, which ends a repeated visit at once. For MV.Edge_I,
  // the base MV.Edge brings in MV.Vec; when the member dir asks for MV.Vec again, the insert fails
  // and nothing is declared twice.
  if (!declared.insert(d.model).second) return;
  // Bases go first and bring their own bases and member classes along: MV.Pyramid leads to
  // MV.OrientP, then MV.Orient, then MV.Vec.
  for (const std::string& b : d.bases) DeclareLayout(m, *FindLayoutDecl(b), declared);
  // The compare gives 0 for a type that begins with "MV.", so basic keywords such as "flt" are
  // skipped. A member's class has to be declared with its own members, or the size of this class
  // could not be worked out.
  for (const LayoutMember& member : d.members)
    if (!std::string(member.type).compare(0, 3, "MV.")) DeclareLayout(m, *FindLayoutDecl(member.type), declared);
  Symbol& c = m.cls(d.model);
  // Attached in the order of d.bases, which lets the test use a position in that list as the
  // base's index in the model.
  for (const std::string& b : d.bases) Model::base(c, m.cls(b));
  // The function is there for its virtual flag, which gives the class a table pointer of 8 bytes.
  // In MV.Secure the two 16-byte keys follow it, for a size of 8 + 16 + 16 = 40.
  if (d.dynamic) m.func(d.model + ".dynamic", SYMF_VIRTUAL);
  // A second pass over the members, after their classes have been declared above. The variables
  // are added in list order, which is the order the model lays them out in.
  for (const LayoutMember& member : d.members) {
    // A copy, because the separators are changed below and the declaration's own text is shared by
    // all later lookups: "MV.Vec" becomes "MV\Vec" here and stays "MV.Vec" in the list.
    std::string type = member.type;
    for (char& ch : type)
      if (ch == '.') ch = '\\'; // the model's key of a dotted name
    // Arrays alone pass a dimension list: p of MV.Tri gets {3}, while a member with dim 0 is
    // declared without one.
    if (member.dim) m.var(d.model + "." + member.name, type, member.ptrs, {member.dim});
    else m.var(d.model + "." + member.name, type, member.ptrs);
  }
}

class BindLayoutTest : public ModelTest {
 protected:
  // Turns the dotted name into the model's key, as DeclareLayout does by hand for member types.
  // Callers check the result for null before they use it.
  Symbol* symbol(const std::string& dotted) {
    SymbolPtr p;
    p.find(SymbolNameToKey(P(dotted)));
    return p();
  }
};
} // namespace

// For each class of the generated table, declares it in a new model and compares size, alignment,
// base starts and the offsets of the listed members. A mismatch means that scripts and the engine
// would read the same bytes differently.
TEST_F(BindLayoutTest, TheModelLaysOutEveryScriptHeldClassAsTheCompilerDid) {
  // With an empty table the loop would run no checks and the test would pass without having
  // compared anything.
  ASSERT_GT(ScriptLayoutTableElms, 0);
  for (Int i = 0; i < ScriptLayoutTableElms; i++) {
    const ScriptLayout& l = ScriptLayoutTable[i];
    // Puts the class name on every failure below, including those whose own message names just a
    // member or nothing.
    SCOPED_TRACE(l.name);
    EXPECT_LE(l.align, 8) << "script frames are 8-aligned";
    const LayoutDecl* d = FindLayoutDecl(l.name);
    // Recorded as a failure but not fatal, so one class without a declaration does not hide the
    // results of the classes after it.
    if (!d) {
      ADD_FAILURE() << "no script declaration of " << l.name;
      continue;
    }
    Model m;
    m.ns("MV");
    std::set<std::string> declared;
    DeclareLayout(m, *d, declared);
    // Has to come after DeclareLayout, so that the lists include the bases and member classes, and
    // before the first question about size or offset.
    BuildClassMemberLists();
    Symbol* c = symbol(d->model);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->size(), l.size);
    EXPECT_EQ(c->alignment(), l.align);
    // Asked of classes without bases too: 8 after a table of virtual operations, 0 otherwise.
    EXPECT_EQ(c->baseOffset(0), d->dynamic ? 8 : 0) << "where the bases start";
    // Compares the members that the table lists. A wrong declaration of some other member can
    // still show, through the total size or through the offset of a listed member behind it.
    for (Int j = 0; j < l.memberElms; j++) {
      Symbol* member = symbol(d->model + "." + l.members[j].name);
      ASSERT_NE(member, nullptr) << l.members[j].name;
      // Offset 0 is a valid answer, so the flag is what tells a first member from one the class
      // does not have.
      Bool found = false;
      EXPECT_EQ(c->memberOffset(member, &found), l.members[j].offset) << l.members[j].name;
      EXPECT_TRUE(found) << l.members[j].name;
    }
    for (Int j = 0; j < l.baseElms; j++) {
      // The table's bases are matched by name, not by position, so its order need not agree with
      // the declaration's. The value -1 stands for a base that the declaration lacks.
      Int index = -1;
      for (size_t k = 0; k < d->bases.size(); k++)
        if (d->bases[k] == l.bases[j].name) index = Int(k);
      // Fatal, because the index is used in the next call and -1 would name no base.
      ASSERT_GE(index, 0) << l.bases[j].name;
      EXPECT_EQ(c->baseStart(index), l.bases[j].offset) << l.bases[j].name;
    }
  }
}

TEST_F(BindLayoutTest, TheTableHoldsTheClassesScriptsHoldAndTheMembersTheyTouch) {
  // By value: results, constructed classes; by member: vectors and colours.
  for (const char* name : {"MV.Str", "MV.Str8", "MV.StrLibrary", "MV.Memc<MV.Str>", "MV.Color", "MV.VecB4", "MV.Vec",
                           "MV.VecD2", "MV.VecI4"})
    EXPECT_NE(FindScriptLayout(name), nullptr) << name;
  // The table must also leave classes out: one that scripts know just by reference needs no agreed
  // layout, and the lookup answers null for it.
  EXPECT_EQ(FindScriptLayout("MV.Image"), nullptr) << "only passed by reference";
  EXPECT_EQ(FindScriptLayout("MV.CHAR_TYPE"), nullptr) << "an enumeration";
  // Classes that lists marked @unlaid construct or destroy: none of their
  // texts puts them in the table (the 16-aligned batcher could not be).
  for (const char* name : {"MV.VtxIndBuf", "MV.VersionControlServer", "MV.ShaderImage"})
    EXPECT_EQ(FindScriptLayout(name), nullptr) << name;
  const ScriptLayout* str = FindScriptLayout("MV.Str");
  ASSERT_NE(str, nullptr);
  // An 8-byte pointer and two 4-byte ints: 8 + 4 + 4 = 16, with no padding.
  EXPECT_EQ(str->size, 16);
  const ScriptLayout* color = FindScriptLayout("MV.Color");
  ASSERT_NE(color, nullptr);
  // Fatal, since the checks below index up to members[3].
  ASSERT_EQ(color->memberElms, 4);
  EXPECT_STREQ(color->members[0].name, "r");
  EXPECT_EQ(color->members[3].offset, 3);
  // Members after a base, in classes the C++ compiler does not call
  // standard-layout.
  const ScriptLayout* matrix = FindScriptLayout("MV.Matrix");
  ASSERT_NE(matrix, nullptr);
  // The base's x, y and z are not counted here; pos is the one member that MV.Matrix adds itself.
  ASSERT_EQ(matrix->memberElms, 1);
  // The base MV.Matrix3 holds three vectors of 12 bytes, so pos starts at 3 * 12 = 36 and the
  // class ends at 36 + 12 = 48.
  EXPECT_EQ(matrix->members[0].offset, 36);
  EXPECT_EQ(matrix->size, 48);
  const ScriptLayout* tri = FindScriptLayout("MV.Tri");
  ASSERT_NE(tri, nullptr);
  ASSERT_EQ(tri->memberElms, 2);
  // The array p counts as one member of 3 * 12 = 36 bytes, which puts the normal n, the second
  // member, at 36.
  EXPECT_EQ(tri->members[1].offset, 36);
}
