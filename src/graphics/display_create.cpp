// The display's creation (the Direct3D object, the adapter's capabilities,
// the mode list, the device and every display resource), the device's
// capabilities and format checks, and deletion.
#include "base/app.h"
#include "base/exit.h"
#include "base/mlt.h"
#include "base/sort.h"
#include "base/text_compare.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/image.h"
#include "graphics/obj_matrix.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/system.h"

namespace MV {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

static Int CompareModes(CPtr a, CPtr b) {
  const VecI2 &x = *static_cast<const VecI2*>(a), &y = *static_cast<const VecI2*>(b);
  if (x.x != y.x) return x.x < y.x ? -1 : 1;
  return x.y < y.y ? -1 : x.y > y.y ? 1 : 0;
}

void Display::createDevice() {
  // 1. The object.
  D3DBase = D9::Direct3DCreate9(D9::D3D_SDK_VERSION);
  if (!D3DBase)
    Exit(MLT(u"Direct3D not found.\nPlease install the newest DirectX.", LANG_POLISH,
             u"Direct3D nie odnaleziony.\nProszę zainstalować najnowszy DirectX."));
  _d3dCreated = true;

  // 2. The adapter's name.
  D9::D3DADAPTER_IDENTIFIER9 id;
  if (D3DBase->GetAdapterIdentifier(D9::D3DADAPTER_DEFAULT, 0, &id) == D9::D3D_OK) {
    id.Description[sizeof(id.Description) - 1] = 0;
    _deviceName = id.Description;
  }

  // 3. Its hardware capabilities.
  D9::D3DCAPS9 caps{};
  if (D3DBase->GetDeviceCaps(D9::D3DADAPTER_DEFAULT, D9::D3DDEVTYPE_HAL, &caps) != D9::D3D_OK) caps = D9::D3DCAPS9{};
  if (caps.PrimitiveMiscCaps & D9::D3DPMISCCAPS_NULLREFERENCE)
    Exit(MLT(u"Video Card supporting minimum requirements not found.", LANG_POLISH,
             u"Nie odnaleziono karty graficznej spełniającej minimalne wymagania."));

  // 4-5. The shader model, and the adapters that claim more than they run.
  UInt ps = D9::D3DSHADER_VERSION_MAJOR(caps.PixelShaderVersion), vs = D9::D3DSHADER_VERSION_MAJOR(caps.VertexShaderVersion);
  _shaderModel = ps >= 3 ? SM_3 : ps == 2 ? SM_2 : SM_UNKNOWN;
  if (_shaderModel < SM_2 && !(App.flag & APP_ALLOW_NO_GPU))
    Exit(MLT(u"Minimum Shader Model 2.0 required.\nA better video card or installing drivers is required.", LANG_POLISH,
             u"Minimum Shader Model 2.0 wymagany.\nWymagana jest lepsza kart graficzna lub doinstalowanie sterowników."));
  if (_shaderModel == SM_3 && Contains(_deviceName(), "Radeon") && Contains(_deviceName(), "X1")) _shaderModel = SM_2;

  // 6. Simultaneous render targets.
  _maxRT = Byte(caps.NumSimultaneousRTs > 255 ? 255 : caps.NumSimultaneousRTs);

  // 7. Behaviour.
  D9::DWORD flags = ((caps.DevCaps & D9::D3DDEVCAPS_HWTRANSFORMANDLIGHT) && vs >= ps)
                        ? D9::D3DCREATE_MIXED_VERTEXPROCESSING
                        : D9::D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  if (App.flag & APP_MULTITHREADED_DEVICE) flags |= D9::D3DCREATE_MULTITHREADED;
  if (App.flag & APP_NO_DRIVER_MANAGEMENT) flags |= D9::D3DCREATE_DISABLE_DRIVER_MANAGEMENT_EX;
  flags |= D9::D3DCREATE_FPU_PRESERVE;

  // 8. The desktop's resolutions, once each, by width then height.
  _modes.del();
  PW::DEVMODEW dm{};
  dm.dmSize = sizeof(dm);
  for (PW::DWORD i = 0; PW::EnumDisplaySettingsW(null, i, &dm); i++) {
    VecI2 size(Int(dm.dmPelsWidth), Int(dm.dmPelsHeight));
    Bool known = false;
    for (Int m = 0; m < _modes.elms() && !known; m++) known = _modes[m] == size;
    if (!known) {
      _modes.setNum(_modes.elms() + 1);
      _modes[_modes.elms() - 1] = size;
    }
  }
  _Sort(_modes.data(), _modes.elms(), sizeof(VecI2), CompareModes);

  // 9-10. The mode, and the desktop and the window for it.
  if (!adjustSettings()) Exit(u"Valid display mode not found.");
  if ((App.flag & APP_WINDOWED_FULL_SCREEN) && _full && !SetDisplayMode(true)) Exit(u"Can't set fullscreen mode.");
  setWindow();

  // 11. The device: the hardware one, else (when allowed) the null reference one.
  PW::HWND window = static_cast<PW::HWND>(App.hwnd());
  if (D3DBase->CreateDevice(D9::D3DADAPTER_DEFAULT, D9::D3DDEVTYPE_HAL, window, flags, &D3DPP, &D3D.raw) == D9::D3D_OK) {
    _canDraw = true;
    _nullRef = false;
  } else {
    D3D = null;
    _canDraw = false;
    _nullRef = true;
    _shaderModel = SM_2;
    if (!(App.flag & APP_ALLOW_NO_GPU) ||
        D3DBase->CreateDevice(D9::D3DADAPTER_DEFAULT, D9::D3DDEVTYPE_NULLREF, window, flags, &D3DPP, &D3D.raw) != D9::D3D_OK) {
      D3D = null;
      Exit(MLT(u"Can't create Direct3D Device.", LANG_POLISH, u"Nie można utworzyć Direct3D."));
    }
  }
  _created = true;
  // A window whose size was never asked for shows what the device made of it.
  if (_x <= 0 || _y <= 0) {
    _x = Int(D3DPP.BackBufferWidth);
    _y = Int(D3DPP.BackBufferHeight);
  }
}

void Display::create() {
  if (_created) return; // made once; a mode change is a reset, never a new device
  CritSectLock guard(lock);
  DisplayHooks& h = GraphicsDisplayHooks;
  // 1-2.
  createDevice();
  getGamma();
  getCaps();
  // 3.
  if (!createRenderTargets())
    Exit(u"Can't create RenderTargets.\nYour video card doesn't support some formats,\nor you're out of video ram.");
  // 4. The Main shader, the state cache, the batcher's buffers, fonts, materials, the renderer.
  if (h.mainShaderLoad) h.mainShaderLoad();
  static_cast<DisplayState&>(*this) = DisplayState();
  if (h.viCreate) h.viCreate();
  if (h.fontsInit) h.fontsInit(u"font/Arial.font");
  if (h.initMaterial) h.initMaterial();
  if (h.rendererCreate) h.rendererCreate();
  if (h.furLoadBase) h.furLoadBase();
  // 5.
  afterReset();
  beginScene();
  // 6.
  if (h.guiCreate) h.guiCreate();
  // 7. The settings that depend on the device or live in shader constants.
  texFilter(_texFilter).texMipFilter(_texMipFilter);
  ambientColor(_ambientColor).ambientContrast(_ambientContrast).ambientRange(_ambientRange);
  ambientScale(_ambientScale).ambientBias(_ambientBias);
  bloomOriginal(_bloomOriginal).bloomScale(_bloomScale).bloomCut(_bloomCut).bloomContrast(_bloomContrast);
  motionScale(_motionScale).dofPower(_dofPower).dofZ(_dofZ).dofRange(_dofRange);
  hdrExposure(_hdrExposure).hdrContrast(_hdrContrast).hdrMaxDark(_hdrMaxDark).hdrMaxBright(_hdrMaxBright);
  lod(_lodFactor, _lodFactorShadow, _lodFactorMirror);
  tesselationDensity(_tesselationDensity).grassRange(_grassRange);
  // 8.
  SetMatrix(MatrixIdentity);
}

// --- capabilities -----------------------------------------------------------------------------------
Bool Display::formatSupported(UInt format, UInt usage, UInt resource_type) const {
  if (!D3DBase) return false;
  D9::D3DDEVTYPE type = _nullRef ? D9::D3DDEVTYPE_NULLREF : D9::D3DDEVTYPE_HAL;
  return D3DBase->CheckDeviceFormat(D9::D3DADAPTER_DEFAULT, type, D9::D3DFMT_A8R8G8B8, usage, resource_type, format) ==
             D9::D3D_OK ||
         D3DBase->CheckDeviceFormat(D9::D3DADAPTER_DEFAULT, type, D9::D3DFMT_X8R8G8B8, usage, resource_type, format) ==
             D9::D3D_OK;
}

void Display::getCaps() {
  if (!D3D) return;
  D9::D3DDISPLAYMODE mode{};
  if (D3D->GetDisplayMode(0, &mode) == D9::D3D_OK) _freq = Int(mode.RefreshRate);
  D9::D3DCAPS9 caps{};
  if (D3D->GetDeviceCaps(&caps) != D9::D3D_OK) return;
  _maxTexFilter = Byte(caps.MaxAnisotropy > 255 ? 255 : caps.MaxAnisotropy < 1 ? 1 : caps.MaxAnisotropy);
  D9::DWORD tex = caps.MaxTextureWidth < caps.MaxTextureHeight ? caps.MaxTextureWidth : caps.MaxTextureHeight;
  _maxTexSize = Int(tex > 0x7FFFFFFFu ? 0x7FFFFFFFu : tex);
  _texPow2 = (caps.TextureCaps & D9::D3DPTEXTURECAPS_POW2) != 0;
  _volTexPow2 = (caps.TextureCaps & D9::D3DPTEXTURECAPS_VOLUMEMAP_POW2) != 0;
  _cubeTexPow2 = (caps.TextureCaps & D9::D3DPTEXTURECAPS_CUBEMAP_POW2) != 0;
  _mrtSameBitDepth = !(caps.PrimitiveMiscCaps & D9::D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS);
  // Blending after the pixel shader on the render-target formats of the
  // image types B8G8R8A8, F32 and F16_4.
  const UInt blend = D9::D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING;
  _mrtBlend = (caps.PrimitiveMiscCaps & D9::D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING) &&
              formatSupported(D9::D3DFMT_A8R8G8B8, blend, D9::D3DRTYPE_TEXTURE) &&
              formatSupported(D9::D3DFMT_R32F, blend, D9::D3DRTYPE_TEXTURE) &&
              formatSupported(D9::D3DFMT_A16B16G16R16F, blend, D9::D3DRTYPE_TEXTURE);
  if (GraphicsDisplayHooks.physicsPrecisionRefresh) GraphicsDisplayHooks.physicsPrecisionRefresh();
}

// --- deletion -----------------------------------------------------------------------------------------
void Display::del() {
  DisplayHooks& h = GraphicsDisplayHooks;
  if (h.guiDel && _created) h.guiDel();
  CritSectLock guard(lock);
  if (_gammaSet && _created) gamma(0); // the desktop's ramp as read at creation
  endScene();
  if (_created) {
    if (h.fontsShut) h.fontsShut();
    if (h.viDel) h.viDel();
    if (h.mainShaderDel) h.mainShaderDel();
    if (h.rendererDel) h.rendererDel();
    // Meshes hold materials, materials hold images.
    if (h.delMeshesCache) h.delMeshesCache();
    if (h.delMaterialsCache) h.delMaterialsCache();
    _Images.del();
  }
  _modes.del();
  Renderer.rtW = Renderer.rtH = Renderer.resW = Renderer.resH = 0; // no target is bound without a device
  Renderer.rtSuperSampled = false;
  Renderer.rtMark = 0;
  if (D3D) D3D->Release();
  if (D3DBase) D3DBase->Release();
  D3D = null;
  D3DBase = null;
  _d3dCreated = _created = _canDraw = _nullRef = _inScene = false;
}
} // namespace MV
