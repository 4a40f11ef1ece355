// The whole-program script build: a source made from the input is parsed
// and built twice. Input: a flags byte (bit 1: C++ source), then script text
// (bytes as characters, '\n' between lines). Hostile text only ever gives
// messages, each with a text, and the second build gives the messages of
// the first: a build leaves nothing behind that the next one compiles.
#include <cstdint>
#include <string>
#include <vector>

#include "edit/code/compile_message.h"
#include "edit/code/source.h"
#include "edit_code_fuzz.h"
#include "script/code_program.h"

using namespace MV;

namespace {
std::vector<std::u16string> Texts(const Memc<CompileMessage>& msgs) {
  std::vector<std::u16string> out;
  for (Int i = 0; i < msgs.elms(); i++) {
    FUZZ_CHECK(msgs[i].text.length() > 0);
    out.push_back(std::u16string(1, char16_t(u'0' + msgs[i].type)) + msgs[i].text());
  }
  return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  MVFuzz::SetupEditCodeParser();
  Edit::Source src;
  src.cpp = data[0] & 2;
  src.active = true;
  MVFuzz::SourceFromBytes(src, data + 1, size - 1);
  src.parse(0, -1);
  CodeProgram          program;
  Memc<CompileMessage> msgs;
  const Bool           first_ok = program.compile(msgs);
  const auto           first = Texts(msgs);
  msgs.clear();
  const Bool second_ok = program.compile(msgs);
  FUZZ_CHECK(first_ok == second_ok);
  FUZZ_CHECK(Texts(msgs) == first);
  program.reset();
  return 0;
}
