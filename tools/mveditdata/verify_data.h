// The path verification's test data, written with the engine's own writers
// while the editor runs (its caches keep the names of missing resources,
// so the elements can name files that do not exist).
#pragma once
#include <string>

namespace MVEditData {
// Under data + "/Verify":
//   "Tex/good.gfx"         a 4 x 4 image
//   "good.mtrl"            Base 0 "Verify/Tex/good.gfx"
//   "bad.mtrl"             Base 0 "../outside.gfx", Base 1 "/abs/missing.gfx",
//                          Detail "Verify/Tex/good.gfx", Macro "Verify/Tex/nothere.gfx",
//                          Reflect "../outside.gfx" again
//   "two.mesh"             parts using "Verify/missing.mtrl" twice and "Verify/good.mtrl"
//   "broken.mesh"          bytes that are no mesh
//   "Game/Area/0_0"        an area whose materials are "../up.mtrl" and "Verify/good.mtrl"
//   "Sub/Area/0_0"         the same bytes where no world keeps areas
//   "notes.txt"            not an element
bool WriteVerifyTree(const std::string& data);
// Under data + "/Clean": "Tex/good.gfx", "good.mtrl" naming it and "one.mesh"
// using that material: nothing to report.
bool WriteCleanTree(const std::string& data);
// Under data + "/" + folder: "m0.mtrl" .. "m<count - 1>.mtrl", each with its
// own texture folder + "/Tex/t<i>.gfx" (which exists): a clean tree whose
// every element loads one texture of its own.
bool WriteSlicedTree(const std::string& data, const std::string& folder, int count);
// Under data + "/Thumbs", the sources of the thumbnail queue: "wide.png"
// (512 x 256), "small.png" (4 x 4), "pic.gfx" (4 x 4), "tex.mtrl" (Base 0
// "Thumbs/pic.gfx", alpha-tested, no Base 1), "plain.mtrl" (no texture,
// colour (0.5, 0.25, 1, 1)) and "notes.txt". The PNG export needs a display.
bool WriteThumbSources(const std::string& data);
} // namespace MVEditData
