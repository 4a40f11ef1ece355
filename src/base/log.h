// The plain log file "log.txt" in the current folder: UTF-16 text (an
// existing file keeps its own encoding), appended piece by piece. Calls from
// several threads are written one after another.
#pragma once
#include "base/str.h"

namespace MV {
void LogDel();                 // deletes "log.txt"
void Log(const Str& text);     // appends text; an empty text does nothing; failures are silent
void LogN(const Str& text = S); // Log(text + "\r\n")
// LogN(text + " : " + the seconds since the previous LogTime); an empty
// text writes an empty line. The first call counts from Time.create().
void LogTime(const Str& text = S);
// While a target is set, the log's text is appended to it instead of the
// file (a headless script run shows what its program logged). null stops;
// returns the previous target.
Str* LogCapture(Str* target);
} // namespace MV
