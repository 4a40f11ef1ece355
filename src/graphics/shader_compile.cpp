// Compiling effect sources into shader files. Section index: the include
// handler; messages; reflecting parameters; register ranges; compiling.
#include "graphics/shader_compile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/exit.h"
#include "base/memory.h"
#include "base/path.h"
#include "file/file.h"
#include "graphics/display.h"
#include "graphics/shader.h"
#include "graphics/shader_file.h"
#include "platform/d3d9/d3d9_buffers.h"
#include "platform/d3d9/d3dx9_effect.h"

namespace MV {
namespace D9 = Platform::D3D9;

// --- the include handler ----------------------------------------------------------------------------------
namespace {
// Compiles a Direct3D 9 effect source into a shader file. ShaderCompileTry runs the effect
// compiler, creates the effect on the device and reads its parameters, techniques and byte code
// back. Reflect maps each parameter's packed CPU bytes to 16-byte registers, while Walk turns a
// shader's constant table into register ranges over that same register layout, so both must
// advance their offsets alike. Parameters are gathered before techniques, because Constants looks
// them up by name. Source errors give false with messages; unsupported parameter shapes end the
// program through Exit.
constexpr Int INCLUDE_FOLDER_CHARS = 260; // the hidden block before each included file's bytes

// Opens included files from the disk (never from paks), relative to the
// folder of the file that includes them.
struct Include9 final : D9::ID3DXInclude {
  D9::HRESULT Open(D9::DWORD, const char* name, const void* parent_data, const void** data, D9::UINT* bytes) override {
    if (!name || !data || !bytes) return D9::E_FAIL;
    Str file(name), folder = GetPath(file);
    // A relative include is resolved against the folder hidden in front of the parent's bytes.
    // With the parent in "C:\fx", "lib\a.h" is looked for in "C:\fx\lib" and a bare "a.h" in
    // "C:\fx". Without parent data the folder stays as written.
    if (!FullPath(folder) && parent_data) {
      const Char* parent = reinterpret_cast<const Char*>(static_cast<const Byte*>(parent_data) - 2 * INCLUDE_FOLDER_CHARS);
      Str         parent_folder(parent);
      if (parent_folder.is()) folder = folder.is() ? PathFix(parent_folder + u"\\" + folder) : parent_folder;
    }
    File f;
    if (!f.readStdTry(folder + u"\\" + GetBase(file))) return D9::E_FAIL;
    Long size = f.size();
    // The upper limit keeps the hidden block plus the file size within an Int for the allocation
    // below.
    if (size < 0 || size > INT32_MAX - 2 * INCLUDE_FOLDER_CHARS) return D9::E_FAIL;
    Byte* block = null;
    AllocZero(block, 2 * INCLUDE_FOLDER_CHARS + Int(size));
    Char* stored = reinterpret_cast<Char*>(block);
    // Stops one character short of the block; the zeroed memory then terminates the string that a
    // nested Open reads back.
    for (Int i = 0; i < folder.length() && i < INCLUDE_FOLDER_CHARS - 1; i++) stored[i] = folder[i];
    if (!f.get(block + 2 * INCLUDE_FOLDER_CHARS, Int(size))) {
      // The pointer has not been handed out yet, so no Close will free this block.
      Free(block);
      return D9::E_FAIL;
    }
    *data = block + 2 * INCLUDE_FOLDER_CHARS;
    *bytes = D9::UINT(size);
    return D9::D3D_OK;
  }
  D9::HRESULT Close(const void* data) override {
    if (data) {
      // Steps back over the hidden block to the address that was allocated; the distance must
      // match the one used in Open.
      Byte* block = const_cast<Byte*>(static_cast<const Byte*>(data)) - 2 * INCLUDE_FOLDER_CHARS;
      Free(block);
    }
    return D9::D3D_OK;
  }
};

// --- messages ------------------------------------------------------------------------------------------------
// The buffer's text with "\r\n" line ends, added to the messages; the buffer is released.
void Append(Str* messages, D9::ID3DXBuffer*& buffer) {
  if (!buffer) return;
  if (messages) {
    const char* t = static_cast<const char*>(buffer->GetBufferPointer());
    // Stops at the terminating zero or at the buffer's size, whichever comes first.
    for (D9::DWORD i = 0, n = buffer->GetBufferSize(); i < n && t[i]; i++) {
      if (t[i] == '\n') *messages += u"\r\n";
      else *messages += Char8(t[i]);
    }
  }
  // Released even when the caller wants no messages, and set to null so that the same variable can
  // receive the next call's buffer.
  buffer->Release();
  buffer = null;
}

// --- reflecting parameters ----------------------------------------------------------------------------------
struct Offsets {
  Int cpu = 0, gpu = 0;
};

void AddEntry(ShaderParam& p, Int cpu, Int gpu, Int size) {
  Int n = p.translation.elms();
  p.translation.setNum(n + 1);
  p.translation[n].set(cpu, gpu, size);
}

void Reflect(D9::ID3DXEffect& effect, D9::D3DXHANDLE h, const D9::D3DXPARAMETER_DESC& d, ShaderParam& p, Offsets& o) {
  // The effect reports 0 elements for a parameter that is not an array, which still has to be laid
  // out once.
  for (D9::UINT e = 0; e < (d.Elements ? d.Elements : 1); e++) {
    switch (d.Class) {
      case D9::D3DXPC_SCALAR:
      case D9::D3DXPC_VECTOR:
        if (d.Rows != 1) Exit("Shader Param Rows!=1");
        if (d.Type != D9::D3DXPT_FLOAT) Exit(Str("Unhandled Shader Parameter Type for \"") + d.Name + "\"");
        // CPU values are packed while each GPU value starts a new register. An array of two float3
        // gives the copies (0, 0, 12) and (12, 16, 12), for 24 CPU bytes and 32 GPU bytes.
        AddEntry(p, o.cpu, o.gpu, 4 * Int(d.Columns));
        o.cpu += 4 * Int(d.Columns);
        o.gpu += 16;
        break;
      case D9::D3DXPC_MATRIX_ROWS:
      case D9::D3DXPC_MATRIX_COLUMNS:
        if (d.Rows > 4) Exit("Shader Param Matrix Rows>4");
        if (d.Columns > 4) Exit("Shader Param Matrix Cols>4");
        if (d.Type != D9::D3DXPT_FLOAT) Exit(Str("Unhandled Shader Parameter Type for \"") + d.Name + "\"");
        // One register per column.
        for (Int i = 0; i < Int(d.Columns); i++)
          for (Int j = 0; j < Int(d.Rows); j++) AddEntry(p, o.cpu + 4 * (j * Int(d.Columns) + i), o.gpu + 16 * i + 4 * j, 4);
        o.cpu += 4 * Int(d.Rows * d.Columns);
        o.gpu += 16 * Int(d.Columns);
        break;
      case D9::D3DXPC_STRUCT:
        // The offsets are shared with the recursion, so members follow one another and each
        // element of a struct array continues where the last one ended.
        for (D9::UINT m = 0; m < d.StructMembers; m++) {
          D9::D3DXHANDLE          member = effect.GetParameter(h, m);
          D9::D3DXPARAMETER_DESC md{};
          if (!member || effect.GetParameterDesc(member, &md) != D9::D3D_OK) Exit("Unrecognized Shader Parameter Class");
          Reflect(effect, member, md, p, o);
        }
        break;
      default: Exit("Unrecognized Shader Parameter Class");
    }
  }
}

// --- register ranges ---------------------------------------------------------------------------------------------
struct Range {
  Int          reg, count, offset;
  ShaderParam* param;
};

// The description of a constant, which must be a single one.
D9::D3DXCONSTANT_DESC Single(D9::ID3DXConstantTable& table, D9::D3DXHANDLE h) {
  D9::D3DXCONSTANT_DESC d{};
  D9::UINT              count = 1;
  // count goes in as the room for one description and comes back as the number found; a null
  // handle ends the program as well.
  if (!h || table.GetConstantDesc(h, &d, &count) != D9::D3D_OK || count != 1) Exit("count!=1");
  return d;
}

void Walk(D9::ID3DXConstantTable& table, D9::D3DXHANDLE h, const D9::D3DXCONSTANT_DESC& d, ShaderParam& p, Int& offset,
          Memc<Range>& out) {
  switch (d.Class) {
    case D9::D3DXPC_SCALAR:
    case D9::D3DXPC_VECTOR:
      // A part the shader does not use has no registers and gets no range, but the offset below
      // still moves on, or the members after it would read the wrong bytes.
      if (d.RegisterCount) out.New() = Range{Int(d.RegisterIndex), Int(d.RegisterCount), offset, &p};
      offset += 16 * Int(d.Elements);
      break;
    case D9::D3DXPC_MATRIX_COLUMNS:
      if (d.RegisterCount) out.New() = Range{Int(d.RegisterIndex), Int(d.RegisterCount), offset, &p};
      // Advances by the declared size, not by the registers in use. If a shader needs only 3
      // columns of a 4-column matrix, the range counts 3 registers and the offset still grows by
      // 64.
      offset += 16 * Int(d.Elements * d.Columns);
      break;
    case D9::D3DXPC_STRUCT:
      for (D9::UINT e = 0; e < d.Elements; e++)
        for (D9::UINT m = 0; m < d.StructMembers; m++) {
          D9::D3DXHANDLE member = table.GetConstant(h, m);
          Walk(table, member, Single(table, member), p, offset, out);
        }
      break;
    default: Exit("Unrecognized Shader Parameter Class");
  }
}

// The ranges and sampler stages of one shader's constant table.
void Constants(const Mems<Byte>& code, Bool vertex, const Str8& tech, ShaderParamMap& params, ShaderFileTech& t) {
  D9::ID3DXConstantTable* table = null;
  if (D9::D3DXGetShaderConstantTable(reinterpret_cast<const D9::DWORD*>(code.data()), &table) != D9::D3D_OK) return;
  D9::D3DXCONSTANTTABLE_DESC td{};
  table->GetDesc(&td);
  Memc<Range> ranges;
  for (D9::UINT i = 0; i < td.Constants; i++) {
    D9::D3DXHANDLE        h = table->GetConstant(null, i);
    D9::D3DXCONSTANT_DESC d = Single(*table, h);
    switch (d.RegisterSet) {
      case D9::D3DXRS_FLOAT4: {
        // Looked up without being created: a constant that the effect's parameter list did not
        // supply is an error, not a new entry.
        ShaderParam* p = params.find(Str8(d.Name));
        if (!p)
          Exit(Str("Technique \"") + tech + "\" uses \"" + d.Name + "\" parameter which was not found in the parameter list.");
        Int offset = 0;
        Walk(*table, h, d, *p, offset, ranges);
      } break;
      case D9::D3DXRS_SAMPLER: {
        ShaderImages.get(Str8(d.Name));
        ShaderFileImage& image = t.images.New();
        // Direct3D 9 numbers the vertex texture samplers from 257, so vertex register 0 becomes
        // stage 257 and ShaderTech::begin can pass the stage on unchanged.
        image.stage = Int(d.RegisterIndex) + (vertex ? 257 : 0);
        image.name = d.Name;
      } break;
      default: Exit(Str("Shader Param \"") + d.Name + "\"is of unsupported type.\nPlease change to float based.");
    }
  }
  table->Release();
  // By register; neighbours reading on in the same constant merge.
  std::stable_sort(ranges.data(), ranges.data() + ranges.elms(), [](const Range& a, const Range& b) { return a.reg < b.reg; });
  // Runs from the end so that a removal does not disturb the pairs still to be visited, and a
  // whole chain collapses. Ranges (register, count, offset) of (4, 1, 0), (5, 1, 16) and (6, 2,
  // 32) first become (4, 1, 0) and (5, 3, 16), then (4, 4, 0).
  for (Int i = ranges.elms() - 1; i >= 1; i--) {
    Range &prev = ranges[i - 1], &cur = ranges[i];
    if (prev.reg + prev.count == cur.reg && prev.offset + 16 * prev.count == cur.offset && prev.param == cur.param) {
      prev.count += cur.count;
      ranges.remove(i, true);
    }
  }
  Memc<ShaderFileRange>& out = vertex ? t.vsRanges : t.psRanges;
  for (Int i = 0; i < ranges.elms(); i++) {
    ShaderFileRange& r = out.New();
    // The constant is stored by name, since the pointer refers to a map that lives only as long as
    // this compile.
    r.param = ranges[i].param->name;
    r.reg = ranges[i].reg;
    r.count = ranges[i].count;
    r.offset = ranges[i].offset;
  }
}

// The byte code of the pass's shader as the device keeps it; its index in
// `codes`, added when no identical code is there.
Int Code(const D9::DWORD* function, Bool pixel, const Str& src, const Str& dest, Memc<Mems<Byte>>& codes) {
  Mems<Byte> code;
  Bool       ok = false;
  {
    CritSectLock guard(D.lock);
    // With no device, or a pass that lacks this shader, ok stays false and the program ends below.
    if (D3D && function) {
      D9::IUnknown* shader = null;
      D9::UINT      size = 0;
      if (pixel) {
        D9::IDirect3DPixelShader9* s = null;
        // GetFunction is called twice: with null it reports the size, then it fills the buffer.
        if (D3D->CreatePixelShader(function, &s) == D9::D3D_OK && s->GetFunction(null, &size) == D9::D3D_OK) {
          code.setNum(Int(size));
          ok = s->GetFunction(code.data(), &size) == D9::D3D_OK;
        }
        shader = s;
      } else {
        D9::IDirect3DVertexShader9* s = null;
        if (D3D->CreateVertexShader(function, &s) == D9::D3D_OK && s->GetFunction(null, &size) == D9::D3D_OK) {
          code.setNum(Int(size));
          ok = s->GetFunction(code.data(), &size) == D9::D3D_OK;
        }
        shader = s;
      }
      // Also reached when the shader was created but its code could not be read, so the object is
      // released in that case too.
      if (shader) shader->Release();
    }
  }
  if (!ok)
    Exit(Str(pixel ? "Can't create Pixel Shader from Shader file \"" : "Can't create Vertex Shader from Shader file \"") +
         src + "\" to file \"" + dest + "\"");
  // Techniques with byte-identical shaders share one entry. The result is a position in the list,
  // so existing entries must not move while techniques refer to them.
  for (Int i = 0; i < codes.elms(); i++)
    if (codes[i].elms() == code.elms() && !std::memcmp(codes[i].data(), code.data(), UIntPtr(code.elms()))) return i;
  codes.New() = code;
  return codes.elms() - 1;
}

CChar8* ModelName(SHADER_MODEL model) {
  switch (model) {
    case SM_GL: return "SM_GL";
    case SM_2: return "SM_2";
    case SM_3: return "SM_3";
    default: return "SM_4";
  }
}
} // namespace

// --- compiling ---------------------------------------------------------------------------------------------------
Bool ShaderCompileTry(Str src, Str dest, SHADER_MODEL model, const Memc<ShaderMacro>* macros, Str* messages) {
  // 1. The caller's macros, then "MODEL".
  if (model == SM_UNKNOWN) return false;
  std::vector<D9::D3DXMACRO> defines;
  if (macros)
    for (Int i = 0; i < macros->elms(); i++) defines.push_back({(*macros)[i].name(), (*macros)[i].definition()});
  // A null name marks the end of a D3DXMACRO array, so one among the caller's macros would cut off
  // those after it, "MODEL" included.
  for (D9::D3DXMACRO& m : defines) {
    if (!m.Name) m.Name = "";
    if (!m.Definition) m.Definition = "";
  }
  defines.push_back({"MODEL", ModelName(model)});
  defines.push_back({null, null});
  // 2.
  if (model != SM_2 && model != SM_3) return false;
  // 3. Compile, then make the effect on the device.
  if (messages) messages->clear();
  // Preshaders would move work on constants into CPU code run by the effect framework. ShaderTech
  // only uploads registers and never runs such code, so they are turned off.
  const D9::DWORD           flags = D9::D3DXSHADER_NO_PRESHADER | D9::D3DXSHADER_OPTIMIZATION_LEVEL3;
  Include9                  include;
  D9::ID3DXEffectCompiler*  compiler = null;
  D9::ID3DXBuffer*          errors = null;
  D9::ID3DXBuffer*          compiled = null;
  D9::ID3DXEffect*          effect = null;
  D9::D3DXCreateEffectCompilerFromFileW(src(), defines.data(), &include, flags, &compiler, &errors);
  // Success is judged by the returned object, not by this buffer, which can hold warnings for a
  // source that compiles.
  Append(messages, errors);
  if (compiler) {
    compiler->CompileEffect(flags, &compiled, &errors);
    Append(messages, errors);
    compiler->Release();
  }
  if (compiled) {
    {
      CritSectLock guard(D.lock);
      D9::D3DXCreateEffect(D3D, compiled->GetBufferPointer(), compiled->GetBufferSize(), null, null, 0, null, &effect,
                           &errors);
    }
    Append(messages, errors);
    if (!effect && messages) *messages += u"\nCompilation succeeded but creating effect (D3DXCreateEffect) failed.\n";
    compiled->Release();
  }
  if (!effect) return false;

  // 4-5. Parameters into a map of this compile's own.
  ShaderFile     file;
  ShaderParamMap params;
  D9::D3DXEFFECT_DESC ed{};
  effect->GetDesc(&ed);
  // Room for the largest default that can be read, for example 256 matrices of 64 bytes. Larger
  // parameters keep zeros as their default.
  std::vector<Byte> value(16384);
  for (D9::UINT i = 0; i < ed.Parameters; i++) {
    D9::D3DXHANDLE         h = effect->GetParameter(null, i);
    D9::D3DXPARAMETER_DESC d{};
    if (!h || effect->GetParameterDesc(h, &d) != D9::D3D_OK) continue;
    // Objects have no registers to fill: sampler names are recorded and the other kinds, such as
    // textures, are left out.
    if (d.Class == D9::D3DXPC_OBJECT) {
      if (d.Type == D9::D3DXPT_SAMPLER) file.images.New() = Str(d.Name);
      continue;
    }
    Str8 name(d.Name);
    if (params.find(name)) Exit(Str("Shader parameter \"") + d.Name + "\" listed more than once");
    ShaderParam& p = *params.get(name);
    p.elements = Int(d.Elements);
    Offsets o;
    Reflect(*effect, h, d, p, o);
    // After the walk the running offsets are the total sizes.
    p.cpuSize = o.cpu;
    p.gpuSize = o.gpu;
    p.optimize();
    // Checks the packed layout built by Reflect against the size the effect reports, since a
    // mismatch would shift the values copied from it.
    if (p.cpuSize != Int(d.Bytes)) Exit("Incorrect Shader Param Size\nPlease contact Developer");
    if (p.gpuSize < 16) Exit("Shader Param Size < SIZE(Vec4)");
    // Zeroed so that bytes no copy entry covers, such as the fourth float of a float3 register,
    // have a fixed value in the file.
    AllocZero(p.data, p.gpuSize);
    p.changed = &p.changedFlag;
    *p.changed = true;
    if (d.Bytes <= value.size() && effect->GetValue(h, value.data(), D9::UINT(value.size())) == D9::D3D_OK)
      p.set(value.data(), Int(d.Bytes));
  }

  // 6-7. Techniques: one pass each, shared byte code, register ranges.
  for (D9::UINT i = 0; i < ed.Techniques; i++) {
    D9::D3DXHANDLE         th = effect->GetTechnique(i);
    D9::D3DXTECHNIQUE_DESC td{};
    effect->GetTechniqueDesc(th, &td);
    // A ShaderTech holds one vertex and one pixel shader, so a second pass could not be
    // represented.
    if (td.Passes != 1) Exit("Technique pass count!=1");
    ShaderFileTech& t = file.techs.New();
    t.name = td.Name;
    D9::D3DXPASS_DESC pd{};
    effect->GetPassDesc(effect->GetPass(th, 0), &pd);
    t.vs = Code(pd.pVertexShaderFunction, false, src, dest, file.vs);
    t.ps = Code(pd.pPixelShaderFunction, true, src, dest, file.ps);
    // Reads the stored copy through the index, which works equally for a shader that was just
    // added and one shared with an earlier technique.
    Constants(file.vs[t.vs], true, t.name, params, t);
    Constants(file.ps[t.ps], false, t.name, params, t);
  }
  {
    CritSectLock guard(D.lock);
    // Held until now because the pass descriptions point at shader code that belongs to the
    // effect.
    effect->Release();
  }

  // 8. Constants in name order, their values as defaults; techniques by name as the file is written.
  Memc<ShaderParam*> order;
  params.lock();
  // Pointers are collected and sorted instead of the map itself; they stay usable after the unlock
  // because nothing is added to params from here on.
  for (Int i = 0; i < params.elms(); i++) order.New() = &params.lockedData(i);
  params.unlock();
  std::stable_sort(order.data(), order.data() + order.elms(),
                   [](const ShaderParam* a, const ShaderParam* b) { return CompareCS(a->name, b->name) < 0; });
  for (Int i = 0; i < order.elms(); i++) {
    const ShaderParam& p = *order[i];
    ShaderFileParam&   s = file.params.New();
    s.name = p.name;
    s.cpuSize = p.cpuSize;
    s.gpuSize = p.gpuSize;
    s.elements = p.elements;
    s.translation = p.translation;
    // The default is written in register layout, gpuSize bytes long, which is the size
    // Shader::load requires before it takes the bytes over.
    s.value.setNum(p.gpuSize);
    std::memcpy(s.value.data(), p.data, UIntPtr(p.gpuSize));
  }
  File f;
  // Opened only once everything has been gathered, so a source that fails to compile does not
  // touch an existing file at dest.
  if (!f.writeTry(dest)) return false;
  file.save(f);
  return f.close();
}

void ShaderCompile(Str src, Str dest, SHADER_MODEL model, const Memc<ShaderMacro>* macros) {
  Str messages;
  if (ShaderCompileTry(src, dest, model, macros, &messages)) return;
  // The model is examined only after the failure: ShaderCompileTry refuses these models before
  // compiling, so there would be no compiler messages to show.
  if (model == SM_GL) Exit("Can't compile OpenGL Shaders when not using OpenGL engine version");
  if (model >= SM_4) Exit("Can't compile DX10+ Shaders when not using DX10+ engine version");
  Str text = Str("Error compiling shader\n\"") + src + "\"\nto file\n\"" + dest + "\".";
  if (messages.is()) text += Str("\n\nCompilation Messages:\n") + messages;
  Exit(text);
}
} // namespace MV
