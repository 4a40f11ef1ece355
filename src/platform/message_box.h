// The error box. There is no desktop to show it on: the caption and text go
// to standard error and to the message-box log, and tests may add a sink.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/call_log.h"

namespace Platform {
enum : unsigned { MB_ICONERROR = 0x10, MB_TOPMOST = 0x40000 };

void MessageBox(std::u16string_view caption, std::u16string_view text, unsigned flags);

using MessageBoxSink = std::function<void(std::u16string_view caption, std::u16string_view text)>;
void SetMessageBoxSink(MessageBoxSink sink); // empty function: none
CallLog& MessageBoxLog();
} // namespace Platform
