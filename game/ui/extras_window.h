// ExtrasWindow: the extra levels and the best score. Until its contents
// are built it is an empty hidden window.
#pragma once
#include "gui/window.h"

struct ExtrasWindow : MV::Window {
  void create();
};
