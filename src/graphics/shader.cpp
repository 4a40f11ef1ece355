// Shader codes, techniques and the Shader record. Section index: codes;
// techniques; shaders; loading into the global maps.
#include "graphics/shader.h"

#include <cstring>
#include <utility>

#include "base/exit.h"
#include "base/global_order.h"
#include "file/file.h"
#include "graphics/display.h"
#include "graphics/shader_file.h"
#include "platform/d3d9/d3d9_buffers.h"

namespace MV {
namespace D9 = Platform::D3D9;

// Turns parsed shader files into run-time shaders and binds their techniques to the Direct3D 9
// device. Shader::load copies the byte code and points each technique's constant ranges and
// textures directly at the global ShaderParams and ShaderImages entries, so a value set there
// reaches the techniques using it without a lookup. Device shaders are made late: firstTech,
// findTech and getTech go through ShaderTech::prepare, which asks each ShaderCode for its shader.
// begin relies on the pointers prepare stored and uploads everything; commit afterwards sends only
// ranges whose constant is flagged as changed.
ShaderTech*   ActiveTech = null;
MV_GLOBAL_ORDER(GlobalOrder::SHADERS) Cache<Shader> Shaders(16);

// --- codes ------------------------------------------------------------------------------------
void ShaderCode::setCode(const Byte* bytes, Int n, Bool pixel_shader) {
  del();
  pixel = pixel_shader;
  // An empty code leaves the record cleared, so make() gives null and a technique using it fails
  // to prepare.
  if (n <= 0) return;
  Alloc(code, n);
  std::memcpy(code, bytes, UIntPtr(n));
  size = n;
}

Ptr ShaderCode::make() {
  if (shader || !code) return shader;
  CritSectLock guard(D.lock);
  if (D3D) {
    const D9::DWORD* f = reinterpret_cast<const D9::DWORD*>(code);
    if (pixel) {
      D9::IDirect3DPixelShader9* s = null;
      if (D3D->CreatePixelShader(f, &s) == D9::D3D_OK) shader = s;
    } else {
      D9::IDirect3DVertexShader9* s = null;
      if (D3D->CreateVertexShader(f, &s) == D9::D3D_OK) shader = s;
    }
  }
  // The bytes go whether or not the device accepted them, so there is one attempt per setCode;
  // after a failure the later calls return null.
  Free(code);
  size = 0;
  return shader;
}
// Asking for the wrong kind gives null without calling make(), so the byte code is not used up by
// it.
D9::IDirect3DVertexShader9* ShaderCode::vs() { return pixel ? null : static_cast<D9::IDirect3DVertexShader9*>(make()); }
D9::IDirect3DPixelShader9*  ShaderCode::ps() { return pixel ? static_cast<D9::IDirect3DPixelShader9*>(make()) : null; }

void ShaderCode::del() {
  if (shader) {
    CritSectLock guard(D.lock);
    DrawHeldNow(); // a held draw may use it
    if (D3D) {
      if (pixel) static_cast<D9::IDirect3DPixelShader9*>(shader)->Release();
      else static_cast<D9::IDirect3DVertexShader9*>(shader)->Release();
    }
    shader = null;
  }
  Free(code);
  size = 0;
}

// --- techniques ---------------------------------------------------------------------------------
Bool ShaderTech::prepare(Shader& s) {
  // The cast turns an index of -1 into 4294967295, so a single comparison rejects both unset and
  // too large indices. A pointer that is already stored is kept, which makes repeated calls cheap.
  if (!vs && UInt(vsIndex) < UInt(s.vertexShaders.elms())) vs = s.vertexShaders[vsIndex].vs();
  if (!ps && UInt(psIndex) < UInt(s.pixelShaders.elms())) ps = s.pixelShaders[psIndex].ps();
  return vs && ps;
}

void ShaderTech::begin() {
  ActiveTech = this;
  if (!D3D) return;
  D3D->SetVertexShader(vs);
  D3D->SetPixelShader(ps);
  for (Int i = 0; i < images.elms(); i++) {
    const ShaderTechImage& t = images[i];
    const Image* image = t.image->image;
    // A slot without an image binds null, so that a texture left on this stage by an earlier
    // technique is not sampled.
    D3D->SetTexture(D9::DWORD(t.stage), image ? image->baseTexture() : null);
    if (t.image->sampler) t.image->sampler->set(t.stage);
  }
  // All ranges are sent regardless of their flags, since the registers may hold another
  // technique's values. The flag belongs to the constant and is shared between techniques;
  // clearing it here works because each technique sends its full set again in its own begin.
  for (Int i = 0; i < vsConstants.elms(); i++) {
    const ShaderConstant& c = vsConstants[i];
    D3D->SetVertexShaderConstantF(D9::UINT(c.reg), reinterpret_cast<const float*>(c.data), D9::UINT(c.count));
    *c.changed = false;
  }
  for (Int i = 0; i < psConstants.elms(); i++) {
    const ShaderConstant& c = psConstants[i];
    D3D->SetPixelShaderConstantF(D9::UINT(c.reg), reinterpret_cast<const float*>(c.data), D9::UINT(c.count));
    *c.changed = false;
  }
}

void ShaderTech::commit() {
  if (!D3D) return;
  for (Int i = 0; i < vsConstants.elms(); i++) {
    const ShaderConstant& c = vsConstants[i];
    if (*c.changed)
      D3D->SetVertexShaderConstantF(D9::UINT(c.reg), reinterpret_cast<const float*>(c.data), D9::UINT(c.count));
  }
  for (Int i = 0; i < psConstants.elms(); i++) {
    const ShaderConstant& c = psConstants[i];
    if (*c.changed)
      D3D->SetPixelShaderConstantF(D9::UINT(c.reg), reinterpret_cast<const float*>(c.data), D9::UINT(c.count));
  }
  // The flags are cleared only after both loops, because one constant can feed several ranges and
  // both shaders. Clearing on the first upload would make the remaining ranges skip the new value.
  for (Int i = 0; i < vsConstants.elms(); i++) *vsConstants[i].changed = false;
  for (Int i = 0; i < psConstants.elms(); i++) *psConstants[i].changed = false;
}

void ShaderTech::setTextures() {
  if (!D3D) return;
  for (Int i = 0; i < images.elms(); i++) {
    const Image* image = images[i].image->image;
    D3D->SetTexture(D9::DWORD(images[i].stage), image ? image->baseTexture() : null);
  }
}

// --- shaders ----------------------------------------------------------------------------------------
ShaderTech* Shader::firstTech() {
  if (!techniques.elms()) return null;
  // Only the first technique in the list is tried; when its shaders cannot be made the result is
  // null, whatever the later ones could do.
  return techniques[0].prepare(*this) ? &techniques[0] : null;
}

// The technique of that name, or null.
static ShaderTech* Search(Shader& s, const Str8& name) {
  // Binary search over the half-open span [lo, hi), which needs the techniques sorted by
  // CompareCS; load keeps the order of the file. With 5 techniques it looks at index 2 first, then
  // at 4 if the name sorts later or 1 if earlier.
  Int lo = 0, hi = s.techniques.elms();
  while (lo < hi) {
    Int mid = (lo + hi) / 2, c = CompareCS(s.techniques[mid].name, name);
    if (!c) return &s.techniques[mid];
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  return null;
}

ShaderTech* Shader::findTech(const Str8& name) {
  if (!name.is()) return null;
  ShaderTech* t = Search(*this, name);
  return t && t->prepare(*this) ? t : null;
}
ShaderTech* FindTech(Shader* shader, const Str8& name) { return shader ? shader->findTech(name) : null; }
ShaderTech* FirstTech(Shader* shader) { return shader ? shader->firstTech() : null; }

ShaderTech* Shader::getTech(const Str8& name) {
  if (!name.is()) return null;
  ShaderTech* t = Search(*this, name);
  if (t && t->prepare(*this)) return t;
  // A shader that the cache does not know has no name, and the message then shows an empty one.
  CChar* file = Shaders.name(this);
  Str    message = Str("Error accessing ShaderTech \"") + name + "\" in Shader \"" + (file ? file : u"") + "\".";
  // Without this extra line the technique exists, but its device shaders could not be made.
  if (!t) message += "\nTechnique not found in shader.";
  Exit(message);
}

Shader& Shader::del() {
  // Techniques go first, as they hold unowned pointers to the device shaders that the two code
  // lists release.
  techniques.del();
  vertexShaders.del();
  pixelShaders.del();
  return *this;
}

Str ShaderFolder() {
  const SHADER_MODEL m = D.shaderModel();
  return m >= SM_4 ? u"Shader\\4\\" : m == SM_3 ? u"Shader\\3\\" : m == SM_2 ? u"Shader\\2\\" : u"Shader\\GL\\";
}

Bool Shader::load(const Str& name) {
  // Cleared before reading, so a file that cannot be opened leaves the shader empty instead of
  // keeping its former contents.
  del();
  File f;
  if (!f.readTry(ShaderFolder() + name)) return false;
  return load(f, name);
}

// --- loading into the global maps ------------------------------------------------------------------
static const ShaderParam* KnownParam(const Str8& name) {
  const ShaderParam* p = ShaderParams.find(name);
  // An entry with cpuSize 0 is just a name that has been asked for, not yet defined by a file, so
  // it counts as unknown.
  return p && p->cpuSize ? p : null;
}

// Entries are compared pairwise in order, so the same copies listed in another order count as a
// different layout. Default values are not compared.
static Bool SameLayout(const ShaderParam& p, const ShaderFileParam& s) {
  if (p.cpuSize != s.cpuSize || p.gpuSize != s.gpuSize || p.elements != s.elements) return false;
  if (p.translation.elms() != s.translation.elms()) return false;
  for (Int i = 0; i < s.translation.elms(); i++) {
    const ShaderTranslation &a = p.translation[i], &b = s.translation[i];
    if (a.cpuOffset != b.cpuOffset || a.gpuOffset != b.gpuOffset || a.size != b.size) return false;
  }
  return true;
}

static void Ranges(Mems<ShaderConstant>& out, const Memc<ShaderFileRange>& in) {
  out.setNum(in.elms());
  for (Int i = 0; i < in.elms(); i++) {
    ShaderParam& p = *ShaderParams.get(in[i].param); // checked: defined
    out[i].reg = in[i].reg;
    out[i].count = in[i].count;
    // Points into the constant's own storage, with the offset in bytes: 32 is its third register.
    // That storage must therefore stay in place while techniques refer to it.
    out[i].data = p.data + in[i].offset;
    out[i].changed = p.changed;
    out[i].param = &p;
  }
}

Bool Shader::load(File& f, const Str& file_name) {
  del();
  ShaderFile file;
  ShaderParams.lock(); // constants other files defined stay as they are while this one is checked
  Bool ok = file.read(f, KnownParam);
  if (ok) {
    for (Int i = 0; i < file.params.elms(); i++) {
      ShaderFileParam& s = file.params[i]; // its memory (and its name, as a new key) moves into the new constant
      ShaderParam&     p = *ShaderParams.get(std::move(s.name));
      if (p.cpuSize) {
        if (!SameLayout(p, s))
          Exit(Str("Shader Param \"") + s.name + "\"\nfrom Shader File \"" + file_name +
               "\"\nAlready exists in Shader Constants Map but with different parameters");
        // The constant keeps its current value; the default stored in this file is ignored.
        continue;
      }
      p.element = false;
      p.cpuSize = s.cpuSize;
      p.gpuSize = s.gpuSize;
      p.elements = s.elements;
      p.translation.swap(s.translation);
      // Ownership of the bytes passes to the constant. A default of any other size is dropped and
      // the constant starts at zero.
      if (s.value.elms() == s.gpuSize) p.data = s.value.release(); // the reader made it gpuSize bytes
      else AllocZero(p.data, s.gpuSize);
      p.changed = &p.changedFlag;
      *p.changed = true;
      p.optimize();
    }
  }
  // Released before the test of ok, so the failing path does not leave the map locked.
  ShaderParams.unlock();
  if (!ok) return false;
  for (Int i = 0; i < file.images.elms(); i++) ShaderImages.get(Str8(file.images[i]));
  vertexShaders.setNum(file.vs.elms());
  for (Int i = 0; i < file.vs.elms(); i++) vertexShaders[i].setCode(file.vs[i].data(), file.vs[i].elms(), false);
  pixelShaders.setNum(file.ps.elms());
  for (Int i = 0; i < file.ps.elms(); i++) pixelShaders[i].setCode(file.ps[i].data(), file.ps[i].elms(), true);
  techniques.setNum(file.techs.elms());
  for (Int i = 0; i < file.techs.elms(); i++) {
    const ShaderFileTech& s = file.techs[i];
    ShaderTech&           t = techniques[i];
    t.name = s.name;
    t.vsIndex = s.vs;
    t.psIndex = s.ps;
    t.images.setNum(s.images.elms());
    for (Int j = 0; j < s.images.elms(); j++) {
      t.images[j].stage = s.images[j].stage;
      t.images[j].image = ShaderImages.get(s.images[j].name);
    }
    // The ranges take the address of each constant's data, so this has to come after the loop that
    // defined the constants.
    Ranges(t.vsConstants, s.vsRanges);
    Ranges(t.psConstants, s.psRanges);
  }
  return true;
}
} // namespace MV
