// The engine bindings registered in the table are exactly the reviewed
// ones, each with the operand count its text gives.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "script/bindings/bind_table.h"
#include "script/script_table.h"
#include "testing/engine_text.h"

using namespace MV;

namespace {
struct ReviewedTexts {
  std::map<std::string, Int> bound;   // text -> operand count
  std::map<std::string, Int> waiting; // not bound yet
};

ReviewedTexts ReadReviewedTexts() {
  ReviewedTexts r;
  std::ifstream in(MV_SCRIPT_TEST_DATA "/engine_binding_texts.txt");
  EXPECT_TRUE(in) << "the reviewed list is missing";
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    EXPECT_NE(tab, std::string::npos) << line;
    if (tab == std::string::npos) continue;
    std::string count = line.substr(0, tab), text = line.substr(tab + 1);
    if (count == "-") r.waiting[text] = -1;
    else EXPECT_TRUE(r.bound.emplace(text, std::stoi(count)).second) << "twice: " << text;
  }
  return r;
}
} // namespace

TEST(BindRegistrationTest, TheRegisteredEngineBindingsAreTheReviewedOnes) {
  ReviewedTexts reviewed = ReadReviewedTexts();
  EXPECT_EQ(reviewed.bound.size() + reviewed.waiting.size(), 345u);
  std::map<std::string, Int> registered;
  for (Int i = 0; i < ScriptFuncTableElms; i++) {
    Int n = ExpectedOperands(ScriptFuncTable[i].handler);
    if (n >= 0) registered[ScriptFuncTable[i].signature] = n;
  }
  for (const auto& r : reviewed.bound) {
    auto it = registered.find(r.first);
    if (it == registered.end()) ADD_FAILURE() << "not registered: " << r.first;
    else EXPECT_EQ(it->second, r.second) << r.first;
  }
  for (const auto& r : registered)
    EXPECT_TRUE(reviewed.bound.count(r.first)) << "registered but not reviewed: " << r.first;
  for (const auto& w : reviewed.waiting) EXPECT_EQ(FindScriptFunc(MVTest::P(w.first)), nullptr) << w.first;
}

TEST(BindRegistrationTest, EveryListedWrapperIsInTheHandlerTable) {
  Int wrappers = 0;
  for (Int l = 0; l < ScriptBindListElms; l++)
    for (Int i = 0; i < ScriptBindLists[l].count; i++) {
      const BindHandlerInfo& h = ScriptBindLists[l].elms[i];
      EXPECT_GE(InstructionHandlerId(h.handler), 0) << ScriptBindLists[l].name << " " << i;
      EXPECT_GE(h.operands, 0);
      wrappers++;
    }
  // 343 texts, four pairs of them sharing one wrapper each.
  EXPECT_EQ(wrappers, 343 - 4);
}
