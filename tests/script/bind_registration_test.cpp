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

// The reviewed lists, each with the number of texts it holds and the
// number of wrappers that serve them.
const struct ReviewedList {
  const char* file;
  size_t      texts;
  Int         wrappers;
} REVIEWED_LISTS[] = {
    {"engine_binding_texts.txt", 347, 347 - 4}, // four pairs of texts share a wrapper each
    // 691 texts bound, 87 of them sharing the wrapper of an earlier text of
    // their group (60 of them the empty constructors' and destructors').
    {"engine_binding_texts_math_vectors.txt", 691, 691 - 87},
    {"math_binding_texts.txt", 374, 374 - 3}, // four texts share one wrapper
    {"base_binding_texts.txt", 611, 610 - 13}, // one not bound; 13 texts share earlier wrappers
    {"geometry_binding_texts.txt", 643, 643 - 12}, // 20 texts in 8 share groups
    {"shape_binding_texts.txt", 755, 755}, // each text its own wrapper
    // 616 texts bound, each by its own wrapper.
    {"second_series_binding_texts.txt", 616, 616},
    // Graphics: 641 texts bound, each by its own wrapper.
    {"graphics_binding_texts.txt", 641, 641},
    // Skeletons, animation, sound, mesh elements and meshes: 702 texts bound,
    // each by its own wrapper.
    {"skeleton_sound_mesh_binding_texts.txt", 702, 702},
    // Physics and input: 639 texts bound, each by its own wrapper.
    {"phys_input_binding_texts.txt", 639, 639},
    // Member descriptions, water, video and the game framework's path
    // finding: 119 texts bound, each by its own wrapper.
    {"member_water_video_binding_texts.txt", 119, 119},
    // Sky, clouds, particles, decals and the GUI style: 109 texts bound, each
    // by its own wrapper; one not bound (see the list).
    {"scene_fx_binding_texts.txt", 110, 109},
    // GUI objects, the GUI manager and the widgets: 510 texts bound, each by
    // its own wrapper.
    {"gui_binding_texts.txt", 510, 510},
    // Networking, SQL and version control: 326 texts bound, each by its own
    // wrapper.
    {"net_binding_texts.txt", 326, 326},
    // The game framework's objects and world: 381 texts bound, each by its
    // own wrapper.
    {"game_binding_texts.txt", 381, 381},
    // The editor's windows and its namespace: 100 texts bound, each by its
    // own wrapper.
    {"edit_windows_binding_texts.txt", 100, 100},
    // The editor's tools and the widgets' drawing: 119 texts bound, each by
    // its own wrapper.
    {"edit_tools_binding_texts.txt", 119, 119},
    // The world editor's objects: 119 texts bound, each by its own wrapper.
    {"edit_world_objs_binding_texts.txt", 119, 119},
    // The world editor's areas and the editor itself: 117 texts bound, each
    // by its own wrapper.
    {"edit_world_binding_texts.txt", 117, 117},
};

ReviewedTexts ReadReviewedTexts() {
  ReviewedTexts r;
  for (const ReviewedList& l : REVIEWED_LISTS) {
    std::ifstream in(std::string(MV_SCRIPT_TEST_DATA "/") + l.file);
    EXPECT_TRUE(in) << "the reviewed list is missing: " << l.file;
    std::string line;
    size_t      texts = 0;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      size_t tab = line.find('\t');
      EXPECT_NE(tab, std::string::npos) << line;
      if (tab == std::string::npos) continue;
      std::string count = line.substr(0, tab), text = line.substr(tab + 1);
      texts++;
      if (count == "-") { EXPECT_TRUE(r.waiting.emplace(text, -1).second) << "twice: " << text; }
      else EXPECT_TRUE(r.bound.emplace(text, std::stoi(count)).second) << "twice: " << text;
    }
    EXPECT_EQ(texts, l.texts) << l.file;
  }
  return r;
}
} // namespace

TEST(BindRegistrationTest, TheRegisteredEngineBindingsAreTheReviewedOnes) {
  ReviewedTexts reviewed = ReadReviewedTexts();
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
  Int reviewed = 0;
  for (const ReviewedList& l : REVIEWED_LISTS) reviewed += l.wrappers;
  EXPECT_EQ(wrappers, reviewed);
}
