// A menu's shown rows, and the connection server's update, which scripts
// name without its wait: it polls (0 ms), as the engine's default does; the
// version-control server reaches it on its connection-server part. The
// lists name these with via=; a method's object comes first.
#pragma once
#include "gui/cmenu.h"
#include "net/connection_server.h"
#include "net/version_control_server.h"

namespace MV::Departure {
// One of many overloads of the name, some of them templates: named apart.
inline Int  CMenuElms(const CMenu& m) { return Elms(m); }
inline void ConnectionServerUpdate(ConnectionServer& s) { s.update(); }
inline void VersionControlServerUpdate(VersionControlServer& s) { static_cast<ConnectionServer&>(s).update(); }
} // namespace MV::Departure
