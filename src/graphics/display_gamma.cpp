// The gamma ramp: the desktop's as read at creation, and the one made from
// the gamma setting, sent to the desktop or to the device's swap chain.
#include <cmath>
#include <cstring>

#include "base/app.h"
#include "graphics/display.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/gdi.h"

namespace MV {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

void Display::getGamma() {
  UShort ramp[3 * 256] = {}; // unread it is taken as empty
  if (PW::HDC dc = PW::GetDC(null)) {
    PW::GetDeviceGammaRamp(dc, ramp);
    PW::ReleaseDC(null, dc);
  }
  UShort max = 0;
  for (UShort v : ramp) max = v > max ? v : max;
  for (Int i = 0; i < 3 * 256; i++) {
    if (max < 16) _gammaRampOriginal[i] = UShort((i & 255) * 257); // an empty ramp: linear
    else if (max < 256) _gammaRampOriginal[i] = UShort(ramp[i] * 257);
    else _gammaRampOriginal[i] = ramp[i];
  }
  _gammaSet = !(std::fabs(_gamma) <= 0.01f);
}

Display& Display::gamma(Flt g) {
  if (g != g) g = 0; // NaN: no gamma rather than a ramp of undefined numbers
  _gamma = g;
  _gammaSet = true;
  if (D3D) applyGamma();
  return *this;
}

void Display::applyGamma() {
  CritSectLock guard(lock);
  Flt s = -_gamma / 2;
  Dbl e = s >= 0 ? 1 + s : 1 / (1 - s);
  UShort ramp[3 * 256];
  for (Int i = 0; i < 3 * 256; i++) {
    Dbl v = std::pow(_gammaRampOriginal[i] / 65535.0, e) * 65535;
    ramp[i] = UShort(v >= 0 ? (v <= 65535 ? Round(v) : 65535) : 0);
  }
  // Sent twice, the first time with one bit changed, so that a ramp equal to
  // the one in place is taken too.
  for (Int pass = 0; pass < 2; pass++) {
    ramp[0] ^= 1;
    if (!_full || (App.flag & APP_WINDOWED_FULL_SCREEN)) {
      if (PW::HDC dc = PW::GetDC(null)) {
        PW::SetDeviceGammaRamp(dc, ramp);
        PW::ReleaseDC(null, dc);
      }
    } else {
      D9::D3DGAMMARAMP r;
      std::memcpy(&r, ramp, sizeof(r));
      D3D->SetGammaRamp(0, D9::D3DSGR_CALIBRATE, &r);
    }
  }
}
} // namespace MV
