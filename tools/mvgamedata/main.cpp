// mvgamedata: writes the game's data set.
//   mvgamedata <folder>    the data folder (the game runs beside it, as "data")
// The fonts are rendered on a display: a small window on the stand-ins,
// opened for the writing only.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/app.h"
#include "base/char.h"
#include "base/crc32.h"
#include "game_data.h"
#include "graphics/display.h"
#include "platform/harness.h"
#include "platform/win32/window.h"

namespace {
using namespace MV;

bool OpenDisplay() {
  namespace PW = Platform::Win32;
  PW::WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = PW::DefWindowProcW;
  wc.lpszClassName = u"mvgamedata";
  PW::RegisterClassExW(&wc);
  App.styleWindowed = PW::WS_CAPTION | PW::WS_SYSMENU | PW::WS_VISIBLE;
  App._hwnd = PW::CreateWindowExW(0, u"mvgamedata", u"mvgamedata", App.styleWindowed, 0, 0, 64, 64, nullptr, nullptr,
                                  nullptr, nullptr);
  if (!App._hwnd) return false;
  D.lock.on();
  D.mode(64, 64, false);
  D.create();
  D.lock.off();
  return D.created();
}

void CloseDisplay() {
  D.lock.on();
  D.del();
  D.lock.off();
}
} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mvgamedata <folder>\n");
    return 2;
  }
  InitChars();
  InitCRC32();
  char scratch[] = "/tmp/mvgamedata-XXXXXX";
  if (!mkdtemp(scratch)) return 1;
  Platform::Harness::Reset(scratch);
  std::string error;
  std::vector<std::string> files;
  bool ok = OpenDisplay();
  if (!ok) error = "can't open the display";
  else ok = MVGameData::WriteGameData(argv[1], error, &files);
  CloseDisplay();
  std::filesystem::remove_all(scratch);
  if (!ok) {
    std::fprintf(stderr, "mvgamedata: %s\n", error.c_str());
    return 1;
  }
  std::printf("mvgamedata: %zu files in %s\n", files.size(), argv[1]);
  return 0;
}
