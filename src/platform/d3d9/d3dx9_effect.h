// The D3DX effect compiler as the engine's shader compile step calls it:
// compiling an effect file with macros and an include handler, making the
// effect on a device, reflecting its parameters (class, type, rows,
// columns, elements, members, bytes, values), its techniques with their
// passes' byte code, and the constant tables of the byte code.
//
// Linux has no HLSL compiler: a source file compiles only when the harness
// registered a fake effect for its name (a C++ description of what the
// compiler would have reflected); any other source fails with the error text
// "HLSL compilation is not available on this platform". Every call is noted
// in the call log; faults may be armed for "D3DXCreateEffectCompilerFromFileW",
// "CompileEffect" and "D3DXCreateEffect".
//
// Section index: constants and records; interfaces; calls; harness.
#pragma once
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace Platform::D3D9 {
// --- constants and records ---------------------------------------------------------------------------
struct D3DXMACRO {
  const char* Name;
  const char* Definition;
};
typedef const void* D3DXHANDLE;

constexpr DWORD D3DXSHADER_NO_PRESHADER = 0x100, D3DXSHADER_OPTIMIZATION_LEVEL3 = 0x8000;
constexpr DWORD D3DXPC_SCALAR = 0, D3DXPC_VECTOR = 1, D3DXPC_MATRIX_ROWS = 2, D3DXPC_MATRIX_COLUMNS = 3,
                D3DXPC_OBJECT = 4, D3DXPC_STRUCT = 5;
constexpr DWORD D3DXPT_VOID = 0, D3DXPT_BOOL = 1, D3DXPT_INT = 2, D3DXPT_FLOAT = 3, D3DXPT_STRING = 4,
                D3DXPT_TEXTURE = 5, D3DXPT_TEXTURE2D = 7, D3DXPT_SAMPLER = 10, D3DXPT_SAMPLER2D = 12;
constexpr DWORD D3DXRS_BOOL = 0, D3DXRS_INT4 = 1, D3DXRS_FLOAT4 = 2, D3DXRS_SAMPLER = 3;
constexpr DWORD D3DXINC_LOCAL = 0, D3DXINC_SYSTEM = 1;
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);

struct D3DXPARAMETER_DESC {
  const char* Name;
  const char* Semantic;
  DWORD       Class, Type;
  UINT        Rows, Columns, Elements, Annotations, StructMembers;
  DWORD       Flags;
  UINT        Bytes;
};
struct D3DXEFFECT_DESC {
  const char* Creator;
  UINT        Parameters, Techniques, Functions;
};
struct D3DXTECHNIQUE_DESC {
  const char* Name;
  UINT        Passes, Annotations;
};
struct D3DXPASS_DESC {
  const char*  Name;
  UINT         Annotations;
  const DWORD* pVertexShaderFunction;
  const DWORD* pPixelShaderFunction;
};
struct D3DXCONSTANTTABLE_DESC {
  const char* Creator;
  DWORD       Version;
  UINT        Constants;
};
struct D3DXCONSTANT_DESC {
  const char* Name;
  DWORD       RegisterSet;
  UINT        RegisterIndex, RegisterCount;
  DWORD       Class, Type;
  UINT        Rows, Columns, Elements, StructMembers, Bytes;
  const void* DefaultValue;
};

// --- interfaces ------------------------------------------------------------------------------------------
struct ID3DXBuffer : IUnknown {
  virtual void* GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;
};

// The caller's handler of #include: Open gives the included file's bytes
// (parent_data is what an earlier Open gave for the including file, null
// for the source file), Close frees them.
struct ID3DXInclude {
  virtual HRESULT Open(DWORD type, const char* name, const void* parent_data, const void** data, UINT* bytes) = 0;
  virtual HRESULT Close(const void* data) = 0;

 protected:
  virtual ~ID3DXInclude() = default;
};

struct ID3DXEffectCompiler : IUnknown {
  virtual HRESULT CompileEffect(DWORD flags, ID3DXBuffer** effect, ID3DXBuffer** errors) = 0;
};

// Handles: GetParameter(null, i) is the effect's parameter i,
// GetParameter(structure, i) its member i; GetPass(technique, i).
struct ID3DXEffect : IUnknown {
  virtual HRESULT    GetDesc(D3DXEFFECT_DESC* desc) = 0;
  virtual D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) = 0;
  virtual HRESULT    GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) = 0;
  virtual HRESULT    GetValue(D3DXHANDLE parameter, void* data, UINT bytes) = 0;
  virtual D3DXHANDLE GetTechnique(UINT index) = 0;
  virtual HRESULT    GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) = 0;
  virtual D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) = 0;
  virtual HRESULT    GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) = 0;
};

// GetConstant(null, i) is constant i, GetConstant(structure, i) its member i.
struct ID3DXConstantTable : IUnknown {
  virtual HRESULT    GetDesc(D3DXCONSTANTTABLE_DESC* desc) = 0;
  virtual D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) = 0;
  virtual HRESULT    GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) = 0;
};

// --- calls ---------------------------------------------------------------------------------------------------
HRESULT D3DXCreateEffectCompilerFromFileW(const char16_t* source, const D3DXMACRO* defines, ID3DXInclude* include,
                                          DWORD flags, ID3DXEffectCompiler** compiler, ID3DXBuffer** errors);
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT length, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD flags, void* pool, ID3DXEffect** effect, ID3DXBuffer** errors);
HRESULT D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table);

// --- harness ---------------------------------------------------------------------------------------------------
namespace Harness {
// What the compiler would reflect. Bytes left 0 are computed: 4 per float
// of a scalar, vector or matrix, the members' sum for a structure, times the
// elements of an array.
struct FakeParameter {
  std::string                name;
  DWORD                      cls = D3DXPC_VECTOR, type = D3DXPT_FLOAT;
  UINT                       rows = 1, columns = 4, elements = 0, bytes = 0;
  std::vector<FakeParameter> members;
  std::vector<float>         value; // packed, as the effect declares it
};
struct FakeConstant {
  std::string               name;
  DWORD                     set = D3DXRS_FLOAT4, cls = D3DXPC_VECTOR;
  UINT                      reg = 0, count = 1, rows = 1, columns = 4, elements = 0;
  UINT                      descriptions = 1; // how many descriptions the constant answers with
  std::vector<FakeConstant> members;
};
struct FakeProgram {
  std::string               tag; // the byte code is the reference program "ref:<tag>"
  std::vector<FakeConstant> constants;
};
struct FakePass {
  FakeProgram vs, ps;
};
struct FakeTechnique {
  std::string           name;
  std::vector<FakePass> passes;
};
struct FakeEffect {
  std::vector<FakeParameter> parameters;
  std::vector<FakeTechnique> techniques;
  bool        compiles = true, creates = true;
  std::string errors;   // the compiler's messages ("\n" line ends)
  // Files the source includes, opened through the handler in order; "a>b"
  // opens b from within a (a opened before).
  std::vector<std::string> includes;
  // Filled by the compile: each macro as "NAME=definition", each included
  // file's bytes as the handler gave them.
  std::vector<std::string> macros, included;
};
// The effect compiles from the source of that name (as passed to the compiler).
void SetFakeEffect(const std::u16string& source, const FakeEffect& effect);
const FakeEffect* FakeEffectOf(const std::u16string& source);
void ClearFakeEffects();
// The byte code of a reference program.
std::vector<uint8_t> ReferenceCode(const std::string& tag);
} // namespace Harness
} // namespace Platform::D3D9
