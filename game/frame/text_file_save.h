// Saving the game's small text files (settings, bindings, language) whole or
// not at all: the lines are written into memory, then the file is replaced
// through a temporary beside it, so a failed write leaves the old file whole.
#pragma once
#include <functional>

#include "file/file_text.h"

// Fills a UTF-16 text (mark FF FE, CR LF lines) through `fill` and puts it at
// `path`, creating the folders above it. False when the file cannot be
// written; the failure is logged and any old file stays as it was.
MV::Bool SaveTextFile(const MV::Str& path, const std::function<void(MV::FileText&)>& fill);
