// Second-series forms over physics, input, video, networking, SQL and
// version control objects that take a Str by value: each gets the script's
// copy (the operation owns it; the script's string never changes).
// The lists name these with via=; a method's object comes first.
#pragma once
#include "application/input.h"
#include "base/str.h"
#include "net/patcher.h"
#include "net/sock_addr.h"
#include "net/sql.h"
#include "net/sql_column.h"
#include "net/version_control.h"
#include "physics/physics_world.h"
#include "sound/theora.h"

namespace MV::Departure {
inline PhysicsClass& PhysicsClassCreateCopy(PhysicsClass& o, CONTROLLER_SLOPE_SLIDING_MODE a0, Bool a1, Str a2) { return o.create(a0, a1, a2); }
inline Bool PhysicsClassCreateTryCopy(PhysicsClass& o, CONTROLLER_SLOPE_SLIDING_MODE a0, Bool a1, Str a2) { return o.createTry(a0, a1, a2); }
inline void InputSetCopy(Input& o, Str a0, UInt a1) { o.set(a0, a1); }
inline void InputSetCopy2(Input& o, Str a0, UInt a1, const InputButton& a2, const InputButton* a3, const InputButton* a4) { o.set(a0, a1, a2, a3, a4); }
inline Bool TheoraCreateCopy(Theora& o, Str a0) { return o.create(a0); }
inline Bool SockAddrFromTextCopy(SockAddr& o, Str a0) { return o.fromText(a0); }
inline Patcher& PatcherCreateCopy(Patcher& o, Str a0, Str a1, Secure* a2) { return o.create(a0, a1, a2); }
inline Bool SQLConnectMSSQLCopy(SQL& o, Str a0, Str a1, Str a2, Str a3, Str* a4) { return o.connectMSSQL(a0, a1, a2, a3, a4); }
inline Bool SQLConnectMySQLCopy(SQL& o, Str a0, Str a1, Str a2, Str a3, Str* a4, Str a5) { return o.connectMySQL(a0, a1, a2, a3, a4, a5); }
inline Bool SQLConnectSQLiteCopy(SQL& o, Str a0) { return o.connectSQLite(a0); }
inline Bool SQLDelTableCopy(SQL& o, Str a0, Str* a1) { return o.delTable(a0, a1); }
inline Bool SQLCreateTableCopy(SQL& o, Str a0, Memc<SQLColumn>& a1, Str* a2) { return o.createTable(a0, a1, a2); }
inline Bool SQLAppendTableCopy(SQL& o, Str a0, Memc<SQLColumn>& a1, Str* a2) { return o.appendTable(a0, a1, a2); }
inline Bool SQLExistsTableCopy(SQL& o, Str a0, Str* a1) { return o.existsTable(a0, a1); }
inline VersionControl& VersionControlInitCopy(VersionControl& o, Str a0) { return o.init(a0); }
} // namespace MV::Departure
