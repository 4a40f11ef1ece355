// Classes whose declared destructor leaves the object as it is, so that a
// script's destruction of one only advances (see Bind::Untouched).
#pragma once
#include "base/secure.h"
#include "script/bindings/bind_frame.h"

namespace MV::Bind {
// Virtual for the ciphers derived from it, with an empty body
// (base/secure.cpp): nothing of the object changes.
template <> struct EmptyDestructor<Secure> : std::true_type {};
} // namespace MV::Bind
