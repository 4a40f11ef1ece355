// The effect compiler of the stand-in: fake effects registered by the
// harness, reflected through COM-style objects. Section index: registry;
// objects; calls; harness.
#include "platform/d3d9/d3dx9_effect.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/d3d9/d3d9_internal.h"
#include "platform/utf.h"
#include "platform/win32/api_log.h"

namespace Platform::D3D9 {
namespace {
using Internal::Fault;
using Win32::Logging;
using Win32::Detail::Note;

// --- registry ------------------------------------------------------------------------------------------------
struct Registry {
  // Guards both maps. Callers copy the shared pointer out and let go of the lock, so an effect in
  // use outlives its replacement or removal here.
  std::mutex lock;
  std::map<std::u16string, std::shared_ptr<Harness::FakeEffect>>   effects;
  // The key is the whole byte code, end token included. Programs with the same tag share one
  // entry, and the last one registered wins.
  std::map<std::vector<uint8_t>, std::vector<Harness::FakeConstant>> tables; // by byte code
};
Registry& R() {
  static Registry r;
  return r;
}

// An explicit size is taken as the total and is not multiplied by the elements. Otherwise a 4 by 4
// matrix array of 3 gives 4 * 4 * 4 * 3 = 192, and a structure of a four-float vector and one
// scalar gives 16 + 4 = 20.
UINT Bytes(const Harness::FakeParameter& p) {
  UINT one = 0;
  if (p.bytes) return p.bytes;
  if (p.cls == D3DXPC_STRUCT)
    for (const Harness::FakeParameter& m : p.members) one += Bytes(m);
  else if (p.cls == D3DXPC_OBJECT) one = 4;
  else one = 4 * p.rows * p.columns;
  // Zero elements marks a parameter that is not an array, which still counts once.
  return one * (p.elements ? p.elements : 1);
}

// --- objects ---------------------------------------------------------------------------------------------------
template <typename I> class Object : public I {
 public:
  Object() { Internal::Register(this); }
  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    // Only IUnknown is answered; asking for the derived interface fails and leaves *out null.
    if (!(riid == IID_IUnknown)) return E_NOINTERFACE;
    this->AddRef();
    *out = static_cast<IUnknown*>(this);
    return D3D_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is copied to a local because refs_ is gone once the object has deleted itself.
    ULONG r = --refs_;
    if (!r) {
      // Must come before the delete, while the address still belongs to this object.
      Internal::Unregister(this);
      delete this;
    }
    return r;
  }

 protected:
  // Protected, so that outside code has to go through Release; virtual, so that deleting from this
  // base also destroys the derived members.
  virtual ~Object() = default;

 private:
  // The creator owns the first reference, which is why new objects go straight into output
  // pointers without an AddRef.
  ULONG refs_ = 1;
};

class BlobBuffer final : public Object<ID3DXBuffer> {
 public:
  explicit BlobBuffer(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  // The pointer belongs to the buffer and is valid only until the last Release.
  void* GetBufferPointer() override { return bytes_.data(); }
  DWORD GetBufferSize() override { return DWORD(bytes_.size()); }

 private:
  std::vector<uint8_t> bytes_;
};

} // namespace

// Lives outside the unnamed namespace so that other sources can make a buffer without seeing
// BlobBuffer.
ID3DXBuffer* Internal::NewBuffer(std::vector<uint8_t> bytes) { return new BlobBuffer(std::move(bytes)); }

namespace {
ID3DXBuffer* Text(const std::string& s) { return new BlobBuffer(std::vector<uint8_t>(s.begin(), s.end() + 0)); }

// The compiled effect: the source's name, so that the effect can be made from it.
class Compiler final : public Object<ID3DXEffectCompiler> {
 public:
  Compiler(std::u16string source, std::shared_ptr<Harness::FakeEffect> fake) : source_(std::move(source)), fake_(fake) {}
  // The compiled result is just the source name in UTF-8. D3DXCreateEffect turns these bytes back
  // into UTF-16 and looks the effect up again, so the name must still be registered at that point.
  HRESULT CompileEffect(DWORD, ID3DXBuffer** effect, ID3DXBuffer** errors) override {
    HRESULT r = D3D_OK;
    if (effect) *effect = nullptr;
    if (errors) *errors = nullptr;
    if (!effect) r = D3DERR_INVALIDCALL;
    else if (!Fault("CompileEffect", E_FAIL, r) && !fake_->compiles) r = E_FAIL;
    if (r == D3D_OK) {
      std::string name = ToUtf8(source_);
      *effect = new BlobBuffer(std::vector<uint8_t>(name.begin(), name.end()));
    }
    // Messages are handed out on success too, the way a compiler reports warnings; with no
    // messages the pointer stays null.
    if (errors && !fake_->errors.empty()) *errors = Text(fake_->errors);
    if (Logging()) Note("ID3DXEffectCompiler_CompileEffect", "", r);
    return r;
  }

 private:
  // Both members are kept for the later CompileEffect; the shared pointer keeps the fake alive
  // even if the registry is cleared in between.
  std::u16string                       source_;
  std::shared_ptr<Harness::FakeEffect> fake_;
};

class Effect final : public Object<ID3DXEffect> {
 public:
  explicit Effect(const Harness::FakeEffect& fake) : fake_(fake) {
    // Walks the member copy and not the argument, since GetPassDesc finds the code by a program's
    // address inside fake_.
    for (const Harness::FakeTechnique& t : fake_.techniques)
      for (const Harness::FakePass& p : t.passes)
        for (const Harness::FakeProgram* prog : {&p.vs, &p.ps}) {
          std::vector<uint8_t>  bytes = Harness::ReferenceCode(prog->tag);
          // The bytes move into 32-bit words so that they can be handed out as aligned DWORDs.
          // ReferenceCode returns a multiple of 4 bytes, so the division loses nothing.
          std::vector<uint32_t> words(bytes.size() / 4);
          std::memcpy(words.data(), bytes.data(), bytes.size());
          codes_[prog] = std::move(words);
        }
  }
  HRESULT GetDesc(D3DXEFFECT_DESC* desc) override {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = D3DXEFFECT_DESC{"stand-in", UINT(fake_.parameters.size()), UINT(fake_.techniques.size()), 0};
    return D3D_OK;
  }
  // A handle is the address of an element inside fake_, so it is valid as long as the effect
  // lives. An index past the end gives null.
  D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) override {
    const std::vector<Harness::FakeParameter>& list =
        parent ? static_cast<const Harness::FakeParameter*>(parent)->members : fake_.parameters;
    return index < list.size() ? &list[index] : nullptr;
  }
  HRESULT GetParameterDesc(D3DXHANDLE h, D3DXPARAMETER_DESC* desc) override {
    if (!h || !desc) return D3DERR_INVALIDCALL;
    // The handle carries no type, so it must come from GetParameter; a technique or pass handle
    // would be misread here. The name pointer in the description also belongs to the effect.
    const Harness::FakeParameter& p = *static_cast<const Harness::FakeParameter*>(h);
    *desc = D3DXPARAMETER_DESC{p.name.c_str(), nullptr, p.cls, p.type, p.rows, p.columns, p.elements, 0,
                               UINT(p.members.size()), 0, Bytes(p)};
    return D3D_OK;
  }
  HRESULT GetValue(D3DXHANDLE h, void* data, UINT bytes) override {
    if (!h || !data) return D3DERR_INVALIDCALL;
    const Harness::FakeParameter& p = *static_cast<const Harness::FakeParameter*>(h);
    UINT need = Bytes(p);
    // A larger buffer is accepted, but only the needed bytes are written.
    if (bytes < need) return D3DERR_INVALIDCALL;
    // Zeroed first because the declared value may be shorter than the parameter: with 16 bytes
    // needed and three floats given, 12 are copied and the last 4 stay zero. A longer value is cut
    // at the needed size.
    std::memset(data, 0, need);
    if (!p.value.empty()) std::memcpy(data, p.value.data(), std::min<size_t>(need, p.value.size() * 4));
    return D3D_OK;
  }
  D3DXHANDLE GetTechnique(UINT index) override {
    return index < fake_.techniques.size() ? &fake_.techniques[index] : nullptr;
  }
  HRESULT GetTechniqueDesc(D3DXHANDLE h, D3DXTECHNIQUE_DESC* desc) override {
    if (!h || !desc) return D3DERR_INVALIDCALL;
    const Harness::FakeTechnique& t = *static_cast<const Harness::FakeTechnique*>(h);
    *desc = D3DXTECHNIQUE_DESC{t.name.c_str(), UINT(t.passes.size()), 0};
    return D3D_OK;
  }
  D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) override {
    if (!technique) return nullptr;
    const Harness::FakeTechnique& t = *static_cast<const Harness::FakeTechnique*>(technique);
    return index < t.passes.size() ? &t.passes[index] : nullptr;
  }
  HRESULT GetPassDesc(D3DXHANDLE h, D3DXPASS_DESC* desc) override {
    if (!h || !desc) return D3DERR_INVALIDCALL;
    // The constructor stored code for both programs of every pass, so these lookups find existing
    // entries. The returned pointers last as long as the effect.
    const Harness::FakePass& p = *static_cast<const Harness::FakePass*>(h);
    *desc = D3DXPASS_DESC{"P0", 0, reinterpret_cast<const DWORD*>(codes_[&p.vs].data()),
                          reinterpret_cast<const DWORD*>(codes_[&p.ps].data())};
    return D3D_OK;
  }

 private:
  // A private, constant copy: handles and the keys of codes_ are addresses into it, so its vectors
  // must never grow or move.
  const Harness::FakeEffect fake_;
  std::map<const Harness::FakeProgram*, std::vector<uint32_t>> codes_;
};

class ConstantTable final : public Object<ID3DXConstantTable> {
 public:
  // Owns its constants, so registering or clearing effects later does not disturb a table already
  // handed out.
  explicit ConstantTable(std::vector<Harness::FakeConstant> constants) : constants_(std::move(constants)) {}
  HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) override {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = D3DXCONSTANTTABLE_DESC{"stand-in", 0xFFFE0300, UINT(constants_.size())};
    return D3D_OK;
  }
  // Handles work as in Effect: addresses into constants_, valid while the table lives.
  D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) override {
    const std::vector<Harness::FakeConstant>& list =
        parent ? static_cast<const Harness::FakeConstant*>(parent)->members : constants_;
    return index < list.size() ? &list[index] : nullptr;
  }
  // The count goes in as the room in desc and comes out as the constant's number of descriptions;
  // a null desc asks for that number alone.
  HRESULT GetConstantDesc(D3DXHANDLE h, D3DXCONSTANT_DESC* desc, UINT* count) override {
    if (!h || !count) return D3DERR_INVALIDCALL;
    const Harness::FakeConstant& c = *static_cast<const Harness::FakeConstant*>(h);
    // A constant may describe itself more than once (the same name in two register sets).
    if (desc && *count >= 1)
      *desc = D3DXCONSTANT_DESC{c.name.c_str(), c.set, c.reg, c.count, c.cls, D3DXPT_FLOAT, c.rows, c.columns,
                                c.elements ? c.elements : 1, UINT(c.members.size()), 0, nullptr}; // 1 for a non-array, as D3DX gives
    *count = c.descriptions;
    return D3D_OK;
  }

 private:
  std::vector<Harness::FakeConstant> constants_;
};

// The handler's files, opened in the fake's order.
void OpenIncludes(Harness::FakeEffect& fake, ID3DXInclude* include) {
  // Maps a file name to the data its Open returned, to be passed as the parent data of files
  // included from it.
  std::map<std::string, const void*> opened;
  std::vector<const void*>           close;
  for (const std::string& entry : fake.includes) {
    // "a>b" splits into parent "a" and name "b"; an entry without an arrow is a name with no
    // parent.
    size_t      arrow = entry.find('>');
    std::string parent = arrow == std::string::npos ? "" : entry.substr(0, arrow);
    std::string name = arrow == std::string::npos ? entry : entry.substr(arrow + 1);
    const void* data = nullptr;
    UINT        bytes = 0;
    // A parent that was not opened, or whose Open failed, is passed as null, just like the source
    // file itself.
    auto        p = opened.find(parent);
    if (include->Open(D3DXINC_LOCAL, name.c_str(), p == opened.end() ? nullptr : p->second, &data, &bytes) == D3D_OK &&
        data) {
      opened[name] = data;
      // Kept apart from the map because a name opened twice overwrites its map entry, yet each
      // successful Open needs its own Close.
      close.push_back(data);
      fake.included.push_back(std::string(static_cast<const char*>(data), bytes));
    } else {
      // A failure takes a slot as well, so that included[i] keeps matching includes[i], and the
      // remaining files are still tried.
      fake.included.push_back("<failed>");
    }
  }
  // Closing waits until all files are opened, since a parent's data may be needed by any later
  // entry; the reverse order closes an included file before its parent.
  for (auto it = close.rbegin(); it != close.rend(); ++it) include->Close(*it);
}
} // namespace

// --- calls ---------------------------------------------------------------------------------------------------
HRESULT D3DXCreateEffectCompilerFromFileW(const char16_t* source, const D3DXMACRO* defines, ID3DXInclude* include,
                                          DWORD flags, ID3DXEffectCompiler** compiler, ID3DXBuffer** errors) {
  HRESULT r = D3D_OK;
  if (compiler) *compiler = nullptr;
  if (errors) *errors = nullptr;
  std::shared_ptr<Harness::FakeEffect> fake;
  if (source) {
    // Held for the lookup only. The include handler runs later without it, so a handler that calls
    // the registry does not deadlock.
    std::lock_guard<std::mutex> g(R().lock);
    auto it = R().effects.find(source);
    if (it != R().effects.end()) fake = it->second;
  }
  if (!source || !compiler) r = D3DERR_INVALIDCALL;
  else if (Fault("D3DXCreateEffectCompilerFromFileW", E_FAIL, r)) {
  } else if (!fake) {
    r = E_FAIL;
    if (errors) *errors = Text("HLSL compilation is not available on this platform");
  } else {
    // These records go into the registered effect itself, where the harness reads them through
    // FakeEffectOf; clearing leaves only the latest compile's entries.
    fake->macros.clear();
    fake->included.clear();
    // The array ends at a null Name, and a macro with a null Definition is recorded as "NAME=".
    for (const D3DXMACRO* m = defines; m && m->Name; m++)
      fake->macros.push_back(std::string(m->Name) + "=" + (m->Definition ? m->Definition : ""));
    if (include) OpenIncludes(*fake, include);
    // Tested after the recording, so a compile set up to fail still shows its macros and includes.
    if (!fake->compiles) {
      r = E_FAIL;
      if (errors) *errors = Text(fake->errors);
    } else {
      *compiler = new Compiler(source, fake);
    }
  }
  if (Logging())
    Note("D3DXCreateEffectCompilerFromFileW", (source ? ToUtf8(source) : std::string("null")) + "|" + Internal::H(flags),
         r);
  return r;
}

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT length, const D3DXMACRO*, ID3DXInclude*,
                         DWORD flags, void*, ID3DXEffect** effect, ID3DXBuffer** errors) {
  Internal::CheckLock("D3DXCreateEffect");
  HRESULT r = D3D_OK;
  if (effect) *effect = nullptr;
  if (errors) *errors = nullptr;
  std::shared_ptr<Harness::FakeEffect> fake;
  if (data) {
    // The data is the name written by CompileEffect; it has no terminator, so length bounds it.
    std::u16string              name = ToUtf16(std::string_view(static_cast<const char*>(data), length));
    std::lock_guard<std::mutex> g(R().lock);
    auto it = R().effects.find(name);
    if (it != R().effects.end()) fake = it->second;
  }
  if (!device || !data || !effect) r = D3DERR_INVALIDCALL;
  else if (Fault("D3DXCreateEffect", E_FAIL, r)) {
  } else if (!fake || !fake->creates) {
    // An unregistered name and an effect with creates switched off give the same error.
    r = E_FAIL;
    if (errors) *errors = Text("effect could not be made\n");
  } else {
    *effect = new Effect(*fake);
  }
  if (Logging()) Note("D3DXCreateEffect", Internal::H(flags), r);
  return r;
}

HRESULT D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table) {
  HRESULT r = D3D_OK;
  if (table) *table = nullptr;
  if (!function || !table) r = D3DERR_INVALIDCALL;
  else {
    std::vector<uint8_t> code;
    // The caller passes no length, so the end token is searched for, within at most 262144 words.
    // If it is not found, code stays empty and the lookup fails with E_FAIL.
    for (UINT i = 0; i < (1u << 18); i++)
      if (function[i] == SHADER_END_TOKEN) {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(function);
        // The end token belongs to the key: found at index 2, it gives 4 * 3 = 12 bytes.
        code.assign(b, b + 4 * (i + 1));
        break;
      }
    std::lock_guard<std::mutex> g(R().lock);
    auto it = R().tables.find(code);
    if (it == R().tables.end()) r = E_FAIL;
    else *table = new ConstantTable(it->second);
  }
  if (Logging()) Note("D3DXGetShaderConstantTable", "", r);
  return r;
}

// --- harness ---------------------------------------------------------------------------------------------------
namespace Harness {
// The tag "ab" gives the text "ref:ab" of 6 bytes, so words = (6 + 4) / 4 = 2 and the code has 12
// bytes: the text, 2 zeros and the end token. A text of 8 bytes gets a whole zero word. The result
// depends on the tag alone, so it can serve as a lookup key.
std::vector<uint8_t> ReferenceCode(const std::string& tag) {
  std::string text = "ref:" + tag;
  size_t      words = (text.size() + 4) / 4; // with at least one zero
  std::vector<uint8_t> code(4 * (words + 1), 0);
  std::memcpy(code.data(), text.data(), text.size());
  const uint32_t end = SHADER_END_TOKEN;
  std::memcpy(code.data() + 4 * words, &end, 4);
  return code;
}

void SetFakeEffect(const std::u16string& source, const FakeEffect& effect) {
  std::lock_guard<std::mutex> g(R().lock);
  // Stores a fresh copy under the name; compilers made from an earlier registration go on using
  // the old one.
  R().effects[source] = std::make_shared<FakeEffect>(effect);
  // Done under the same lock, so that no lookup sees the effect without its constant tables.
  for (const FakeTechnique& t : effect.techniques)
    for (const FakePass& p : t.passes)
      for (const FakeProgram* prog : {&p.vs, &p.ps}) R().tables[ReferenceCode(prog->tag)] = prog->constants;
}
// The pointer is borrowed: registering the name again or clearing the registry may free the
// effect, so read it before doing either.
const FakeEffect* FakeEffectOf(const std::u16string& source) {
  std::lock_guard<std::mutex> g(R().lock);
  auto it = R().effects.find(source);
  return it == R().effects.end() ? nullptr : it->second.get();
}
// Effects and constant tables already made hold their own copies and keep working.
void ClearFakeEffects() {
  std::lock_guard<std::mutex> g(R().lock);
  R().effects.clear();
  R().tables.clear();
}
} // namespace Harness
} // namespace Platform::D3D9
