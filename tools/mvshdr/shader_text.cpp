/*
 * Turns a description, one statement a line, into a ShaderFile, and tests separately whether the
 * engine would take it. ShaderTextRead appends to the file as it goes and remembers the last param
 * and tech, so tr and default lines, and sampler and range lines, must follow the statement they
 * belong to. Programs become byte code through ShaderRefCode, with equal ones shared. Reading
 * checks little beyond the syntax, so a caller that needs a loadable file calls ShaderTextLoads
 * afterwards, which looks for parameter mistakes first and then sends the file through a save and
 * a read in memory.
 */
#include "shader_text.h"

#include <cstring>
#include <sstream>
#include <vector>

#include "file/file.h"
#include "graphics/shader_param.h"
#include "platform/d3d9/d3d9_pipeline.h"

namespace MV {
namespace {
// Takes the whole word or nothing: "12x" and "" fail, and 3000000000 is refused by the range test
// instead of being cut down to 32 bits. On failure v keeps its old value.
bool TextInt32(const std::string& s, Int& v) {
  char* end = nullptr;
  long long x = std::strtoll(s.c_str(), &end, 10);
  if (s.empty() || *end || x < INT32_MIN || x > INT32_MAX) return false;
  v = Int(x);
  return true;
}

// The index of the code in the list, added when new.
Int TextCodeIndex(Memc<Mems<Byte>>& codes, const std::string& program) {
  Mems<Byte> code;
  // "Foo" and "ref:Foo" give the same bytes here, so both spellings end up at one index.
  ShaderRefCode(program.rfind("ref:", 0) == 0 ? program : "ref:" + program, code);
  for (Int i = 0; i < codes.elms(); i++)
    if (codes[i].elms() == code.elms() && !std::memcmp(codes[i].data(), code.data(), size_t(code.elms()))) return i;
  Mems<Byte>& added = codes.New();
  added = code;
  return codes.elms() - 1;
}

// "float3[4]" into 3 floats and 4 elements (0 without brackets).
bool TextFloatType(const std::string& t, Int& floats, Int& elements) {
  if (t.rfind("float", 0) != 0) return false;
  std::string rest = t.substr(5);
  floats = 1;
  // Just one digit is taken as the width. "float[4]" keeps 1 float, while "float5" or "float34"
  // leaves a digit behind that fails the bracket test below.
  if (!rest.empty() && rest[0] >= '1' && rest[0] <= '4') {
    floats = rest[0] - '0';
    rest = rest.substr(1);
  }
  elements = 0;
  if (rest.empty()) return true;
  if (rest.front() != '[' || rest.back() != ']') return false;
  // "[0]" is refused because 0 elements stands for a type without brackets. The upper bound also
  // keeps the caller's byte sizes small: 4096 elements need 65536 register bytes.
  return TextInt32(rest.substr(1, rest.size() - 2), elements) && elements >= 1 && elements <= 4096;
}
} // namespace

void ShaderRefCode(const std::string& tag, Mems<Byte>& code) {
  // A 7-character tag takes 2 words with one zero, an 8-character tag 3 words with four zeros. The
  // zero lets readers treat the tag as a C string.
  Int words = Int(tag.size() + 4) / 4; // with at least one zero
  code.setNum(4 * (words + 1));
  // The padding has to be cleared, since TextCodeIndex compares whole codes byte by byte to find
  // equal programs.
  std::memset(code.data(), 0, size_t(code.elms()));
  std::memcpy(code.data(), tag.data(), tag.size());
  UInt end = Platform::D3D9::SHADER_END_TOKEN;
  std::memcpy(code.data() + 4 * words, &end, 4);
}

namespace {
// A constant of another file, as the engine knows it when a range names
// one: any such name is taken, at the largest size, since which files are
// loaded with this one is not known here.
const ShaderParam* OtherFileParam(const Str8&) {
  // Built at the first call and kept for the rest of the run, so the returned pointer stays valid
  // for whoever holds it.
  static const ShaderParam* any = [] {
    ShaderParam* p = new ShaderParam;
    p->cpuSize = p->gpuSize = SHADER_MAX_PARAM_BYTES;
    return p;
  }();
  return any;
}

// Why the engine would refuse the parameters, for the mistakes a
// description can make; empty when none of them is there.
std::string ParamsFault(const ShaderFile& file) {
  for (Int i = 0; i < file.params.elms(); i++) {
    const ShaderFileParam& p = file.params[i];
    const std::string      name = "param " + std::string(p.name());
    if (p.cpuSize <= 0 || p.cpuSize > SHADER_MAX_PARAM_BYTES)
      return name + ": the cpu size must be 1 to " + std::to_string(SHADER_MAX_PARAM_BYTES) + " bytes";
    if (p.gpuSize < 16 || p.gpuSize % 16 || p.gpuSize > SHADER_MAX_PARAM_BYTES)
      return name + ": the gpu size must be a positive multiple of 16 up to " + std::to_string(SHADER_MAX_PARAM_BYTES);
    if (p.elements < 0) return name + ": the element count must not be negative";
    // Entries are shared out evenly among the elements: 3 elements with 6 entries pass at two
    // each, with 4 or none they fail.
    if (p.elements > 1 && (p.translation.elms() == 0 || p.translation.elms() % p.elements))
      return name + ": " + std::to_string(p.elements) + " elements need the same number of translation entries each";
    for (Int t = 0; t < p.translation.elms(); t++) {
      const ShaderTranslation& e = p.translation[t];
      // The sums are made in Long because an offset and a size from a tr line can each be near the
      // Int limit and would overflow together.
      if (e.cpuOffset < 0 || e.gpuOffset < 0 || e.size < 0 || Long(e.cpuOffset) + e.size > p.cpuSize ||
          Long(e.gpuOffset) + e.size > p.gpuSize)
        return name + ": translation entry " + std::to_string(t + 1) + " lies outside the constant's bytes";
    }
    for (Int j = 0; j < i; j++)
      if (!CompareCS(file.params[j].name, p.name)) return name + ": the name is given twice";
  }
  return "";
}
} // namespace

bool ShaderTextRead(const std::string& text, ShaderFile& out, std::string& error) {
  out.del();
  std::istringstream lines(text);
  std::string        line;
  Int                number = 0;
  ShaderFileParam*   param = nullptr;
  ShaderFileTech*    tech = nullptr;
  // Clears the output too, so a failed read never leaves a half-filled file behind.
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    out.del();
    return false;
  };
  while (std::getline(lines, line)) {
    number++;
    // The comment is cut off before the NUL test, so a NUL inside a comment does no harm.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    if (line.find('\0') != std::string::npos) return fail("a NUL character (names end at one)");
    std::istringstream       words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    const std::string& op = w[0];
    if (op == "param") {
      if (w.size() < 3) return fail("param needs a name and a type");
      // Adding an element may move the list, but the pointer is renewed by the same statement, so
      // it refers to the newest param.
      param = &out.params.New();
      param->name = w[1].c_str();
      Int floats, elements;
      if (TextFloatType(w[2], floats, elements)) {
        if (w.size() != 3) return fail("unexpected words after the type");
        Int n = Max(elements, 1);
        param->cpuSize = 4 * floats * n;
        param->gpuSize = 16 * n;
        param->elements = elements;
        param->translation.setNum(n);
        // The engine side is packed and the register side is not. For float3[4] the sizes are 48
        // and 64 bytes, and element 2 copies 12 bytes from offset 24 to offset 32.
        for (Int e = 0; e < n; e++) param->translation[e].set(4 * floats * e, 16 * e, 4 * floats);
      } else {
        if (w.size() != 6 && w.size() != 8) return fail("param <name> cpu <bytes> gpu <bytes> [elements <n>]");
        if (w[2] != "cpu" || w[4] != "gpu" || !TextInt32(w[3], param->cpuSize) || !TextInt32(w[5], param->gpuSize))
          return fail("param <name> cpu <bytes> gpu <bytes> [elements <n>]");
        if (w.size() == 8 && (w[6] != "elements" || !TextInt32(w[7], param->elements)))
          return fail("elements <n> expected");
      }
    } else if (op == "tr") {
      Int c, g, s;
      if (!param) return fail("tr without a param");
      if (w.size() != 4 || !TextInt32(w[1], c) || !TextInt32(w[2], g) || !TextInt32(w[3], s)) return fail("tr <cpu> <gpu> <bytes>");
      Int n = param->translation.elms();
      param->translation.setNum(n + 1);
      param->translation[n].set(c, g, s);
    } else if (op == "default") {
      if (!param) return fail("default without a param");
      if (Int(w.size() - 1) * 4 > param->gpuSize) return fail("more floats than the register layout holds");
      param->value.setNum(param->gpuSize);
      // Floats not given stay 0. The values follow the registers, so for float3[2] the second
      // element starts at the fifth float and the fourth is padding.
      std::memset(param->value.data(), 0, size_t(param->gpuSize));
      for (size_t i = 1; i < w.size(); i++) {
        char* end = nullptr;
        float f = std::strtof(w[i].c_str(), &end);
        // Words are never empty here, so a word that does not parse at all also stops on a
        // non-zero character.
        if (*end) return fail("not a number: " + w[i]);
        std::memcpy(param->value.data() + 4 * (i - 1), &f, 4);
      }
    } else if (op == "image") {
      if (w.size() != 2) return fail("image <name>");
      out.images.New() = w[1].c_str();
    } else if (op == "tech") {
      if (w.size() != 6 || w[2] != "vs" || w[4] != "ps") return fail("tech <name> vs <program> ps <program>");
      tech = &out.techs.New();
      tech->name = w[1].c_str();
      tech->vs = TextCodeIndex(out.vs, w[3]);
      tech->ps = TextCodeIndex(out.ps, w[5]);
    } else if (op == "sampler") {
      ShaderFileImage image;
      if (!tech) return fail("sampler without a tech");
      if (w.size() != 3 || !TextInt32(w[1], image.stage)) return fail("sampler <stage> <image>");
      image.name = w[2].c_str();
      tech->images.New() = image;
    } else if (op == "vs-range" || op == "ps-range") {
      ShaderFileRange r;
      if (!tech) return fail(op + " without a tech");
      if (w.size() != 5 || !TextInt32(w[2], r.reg) || !TextInt32(w[3], r.count) || !TextInt32(w[4], r.offset))
        return fail(op + " <param> <register> <count> <offset>");
      r.param = w[1].c_str();
      (op == "vs-range" ? tech->vsRanges : tech->psRanges).New() = r;
    } else {
      return fail("unknown statement " + op);
    }
  }
  return true;
}

bool ShaderTextLoads(const ShaderFile& file, std::string& error) {
  // Runs first because the reader below only says yes or no, while this names the parameter and
  // the mistake.
  if (std::string fault = ParamsFault(file); !fault.empty()) {
    error = fault;
    return false;
  }
  File saved;
  saved.writeMem();
  file.save(saved);
  saved.pos(0);
  ShaderFile back;
  File       again;
  again.writeMem();
  // The second save happens only after a successful read. A different length shows that the reader
  // did not keep all that was written; the bytes themselves are not compared.
  if (!back.read(saved, OtherFileParam) || (back.save(again), again.size() != saved.size())) {
    error = "the engine would refuse this shader file (a range, sampler or program outside what the file holds, "
            "or constants beyond the file's bound)";
    return false;
  }
  return true;
}
} // namespace MV
