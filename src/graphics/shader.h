// The run-time side of a compiled shader file: Shader holds its vertex and
// pixel shader codes and its techniques; a ShaderTech binds its shaders,
// textures (ShaderImage) and constant register ranges (ShaderConstant, read
// from the global ShaderParam values) to the device. Device shaders are made
// when a technique is first asked for. Files load through the Shaders cache
// (graphics/shader_file.h holds the format).
#pragma once
#include "base/cache.h"
#include "base/mems.h"
#include "graphics/shader_image.h"
#include "graphics/shader_param.h"

namespace Platform::D3D9 {
struct IDirect3DVertexShader9;
struct IDirect3DPixelShader9;
}

namespace MV {
struct File;
struct Rect;

// float4 registers a technique loads from one constant.
struct ShaderConstant {
  Int          reg = 0, count = 0;
  const Byte*  data = null;    // inside the constant's data
  Bool*        changed = null; // the constant's flag
  ShaderParam* param = null;
};

// One vertex or pixel shader of a file: the byte code until the device
// shader is made on first request (then the code is freed).
struct ShaderCode {
  Byte* code = null;
  Int   size = 0;
  Ptr   shader = null; // the device's vertex or pixel shader
  Bool  pixel = false;

  ShaderCode() = default;
  ShaderCode(const ShaderCode&) = delete;
  ShaderCode& operator=(const ShaderCode&) = delete;
  ~ShaderCode() { del(); }

  void setCode(const Byte* bytes, Int n, Bool pixel_shader);
  // The device shader, made under the display lock when the device exists.
  Platform::D3D9::IDirect3DVertexShader9* vs();
  Platform::D3D9::IDirect3DPixelShader9*  ps();
  void del();

 private:
  Ptr make();
};

struct ShaderTechImage {
  Int          stage = 0; // pixel 0..15, vertex register + 257
  ShaderImage* image = null;
};

struct Shader;

struct ShaderTech {
  Str8 name;
  Int  vsIndex = -1, psIndex = -1;
  Mems<ShaderTechImage> images;
  Mems<ShaderConstant>  vsConstants, psConstants;
  Platform::D3D9::IDirect3DVertexShader9* vs = null; // the file's, not owned
  Platform::D3D9::IDirect3DPixelShader9*  ps = null;

  // Shaders, textures (with sampler overrides) and every constant range to
  // the device; this becomes ActiveTech.
  void begin();
  // The ranges whose constants changed, to both shaders; then the flags clear.
  void commit();
  void setTextures(); // the textures again, without overrides
  // A screen quad through the batcher: the whole view, or `rect` (screen
  // coordinates) cut to it; with an image, "PixSize" is its texel size.
  void draw(const Image* image, const Rect* rect = null);
  void draw(const Image& image, const Rect* rect = null) { draw(&image, rect); }

  // The device shaders from the file's lists; false when either is missing.
  Bool prepare(Shader& shader);
};

extern ShaderTech* ActiveTech; // begun last

struct Shader {
  Mems<ShaderCode> vertexShaders, pixelShaders;
  Mems<ShaderTech> techniques; // by name, byte order

  Shader() = default;
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;
  ~Shader() { del(); }

  // The first technique whose device shaders can be made, else null.
  ShaderTech* firstTech();
  ShaderTech* findTech(const Str8& name); // null when absent or unusable
  // Null for an empty name; ends the program when the technique is absent or unusable.
  ShaderTech* getTech(const Str8& name);
  Shader& del();

  // The file `name` in the folder of the display's shader model.
  Bool load(const Str& name);
  // A file's contents, `file_name` for the messages. A damaged file gives
  // false and leaves the constants and slots as they were; a constant
  // another file laid out differently ends the program.
  Bool load(File& f, const Str& file_name);
};

extern Cache<Shader> Shaders;
// The forms that take a null shader (null).
ShaderTech* FindTech(Shader* shader, const Str8& name);
ShaderTech* FirstTech(Shader* shader);
// The folder of the shader files for the display's model: "Shader\\3\\" ...
Str ShaderFolder();
} // namespace MV
