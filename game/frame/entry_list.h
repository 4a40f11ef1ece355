// Reading the game's name = "value" lists (the voice list, the key names):
// one entry a line, the name up to a blank or "=", then "=" and a quoted
// value. Lines whose value is not a closed quoted text are skipped, so a
// damaged line costs only itself.
#pragma once
#include <functional>

#include "file/file_text.h"

void ReadQuotedEntries(MV::FileText& f, const std::function<void(const MV::Str& name, const MV::Str& value)>& entry);
