// Signature texts of engine bindings taken apart and turned into C++:
//   "MV.Str8& MV.Str8.insert(Int,const MV.Str8&)"
//   result "MV.Str8&" (C++ "MV::Str8&"), scope MV.Str8, name "insert",
//   parameters "Int" and "const MV.Str8&".
// Names: "MV." becomes "MV::", every further dot "::"; the backtick of the
// division operators becomes the slash. Array parameters ("Bool[256]",
// "CChar*[]") are pointers to their first element in C++.
#pragma once
#include <string>
#include <vector>

namespace MVBind {
struct TypeText {
  std::string text;     // as in the signature
  std::string cpp;      // the C++ type of a parameter or result
  std::string name;     // the named type without const, '*', '&' or bounds ("MV.Str", "Int")
  bool        array = false;
  bool        pointer = false;
  bool        reference = false;
  bool        engine = false; // names an "MV." type
  // By its name: an engine type that is no enumeration (enumerations are
  // upper case, like CHAR_TYPE), used by value (no pointer or reference).
  bool classValue() const;
};

struct SignatureText {
  std::string              text;
  TypeText                 result;      // "void" for none
  std::vector<std::string> scope;       // the name's parts before the last ("MV", "Str8")
  std::string              name;        // the last part, C++ spelling ("insert", "operator/", "~Str")
  std::vector<TypeText>    params;
  bool                     isConst = false;
  bool                     constructor = false; // the name repeats the class name and the class is the result
  bool                     destructor = false;
  bool                     postfix = false;     // "operator++(Int)", "operator--(Int)" and their free forms

  std::string scopeCpp() const;   // "MV::Str8"; "MV" for a free function of the engine; "" for none
  std::string scopeText() const;  // "MV.Str8"
  std::string entityCpp() const;  // "MV::Str8::insert", "MV::operator=="
  // The operands the text gives besides the object of a method: the result
  // (or the object under construction) and the parameters, without the Int
  // of a postfix operator.
  int textOperands() const;
};

// False with a reason when the text is not a signature text this tool can
// turn into C++.
bool ParseSignature(const std::string& text, SignatureText& out, std::string& why);
// One type of a signature, or false with a reason.
bool ParseType(const std::string& text, TypeText& out, std::string& why);
// A dotted engine name with template arguments in C++ ("MV.Memc<MV.Str>" ->
// "MV::Memc<MV::Str>"), or false.
bool DottedToCpp(const std::string& dotted, std::string& cpp, std::string& why);
} // namespace MVBind
