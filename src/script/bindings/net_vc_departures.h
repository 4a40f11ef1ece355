// Version-control forms that scripts name otherwise than the engine declares
// them: repository queries the engine keeps const; dates, containers and
// pak headers the engine reads as const, which scripts pass as their own;
// the old-version cleaning of the server, which scripts chain; the version
// check sent with the protocol's own version; and the file-version request,
// whose reader scripts give the date before the tag (the command's order on
// the wire is unchanged). The lists name these with via=; a method's object
// comes first.
#pragma once
#include "net/version_control.h"
#include "net/version_control_server.h"

namespace MV::Departure {
using VC = VersionControl;
using VCS = VersionControlServer;

// --- the repository ----------------------------------------------------------------------
inline Bool VcListElements(VC& v, const Str& path, Memc<VC::Element>& elms, Bool all) { return v.list(path, elms, all); }
inline Bool VcListHistories(VC& v, const Str& path, Memc<VC::ElementHistory>& elms) { return v.list(path, elms); }
inline Bool VcListNodes(VC& v, const Str& path, Memc<VC::ElementHistoryNode>& nodes) { return v.list(path, nodes); }
inline Bool VcHistoryDirAll(VC& v, const Str& path, Memc<VC::History>& h) { return v.historyDir(path, h); }
inline Bool VcHistoryFileAll(VC& v, const Str& path, Memc<VC::History>& h) { return v.historyFile(path, h); }
inline Bool VcHistoryDirNewest(VC& v, const Str& path, VC::History& h) { return v.historyDir(path, h); }
inline Bool VcHistoryFileNewest(VC& v, const Str& path, VC::History& h) { return v.historyFile(path, h); }
inline Bool VcExistDir(VC& v, const Str& path) { return v.existDir(path); }
inline Bool VcExistFile(VC& v, const Str& path) { return v.existFile(path); }
inline Bool VcCreateDir(VC& v, const Str& path, const Str& user, DateTime* time) { return v.createDir(path, user, time); }
inline Bool VcRemoveFile(VC& v, const Str& path, const Str& user, DateTime* time, Bool keepNewer) {
  return v.removeFile(path, user, time, keepNewer);
}
inline Bool VcPut(VC& v, const Str& path, File& data, Bool compressed, DateTime& modifyTime, const Str& user,
                  Bool keepNewer) {
  return v.put(path, data, compressed, modifyTime, user, keepNewer);
}
inline Bool VcGet(VC& v, const Str& path, File& out, Bool& compressed, DateTime& time, DateTime& modifyTime) {
  return v.get(path, out, compressed, time, modifyTime);
}
inline Bool VcGetVersion(VC& v, const Str& path, File& out, Bool& compressed, DateTime& time, DateTime& modifyTime) {
  return v.getVersion(path, out, compressed, time, modifyTime);
}

// --- the server --------------------------------------------------------------------------
inline Bool VcsAuthorizationsSave(const VCS& s, const Str& file) {
  // Saving first replaces any password still held in the clear by its hash,
  // so the engine's operation is not const; a script's server object never is.
  return const_cast<VCS&>(s).authorizationsSave(file);
}
inline Bool VcsCreateDir(VCS& s, const Str& path, const Str& user, DateTime* time) { return s.createDir(path, user, time); }
inline Bool VcsRemoveFile(VCS& s, const Str& path, const Str& user, DateTime* time, Bool keepNewer) {
  return s.removeFile(path, user, time, keepNewer);
}
inline Bool VcsUpdateFile(VCS& s, const Str& path, File& data, Bool compressed, DateTime& modifyTime, const Str& user,
                          Bool keepNewer) {
  return s.updateFile(path, data, compressed, modifyTime, user, keepNewer);
}
inline VCS& VcsRemoveOldVersionsFile(VCS& s, const Str& path, Int days) { return s.removeOldVersionsFile(path, days), s; }
inline VCS& VcsRemoveOldVersionsDir(VCS& s, const Str& path, Int days) { return s.removeOldVersionsDir(path, days), s; }
inline Bool VcsReplyFileVersion(VCS& s, VCS::Client& c, const Str& path, DateTime& version, const Str& tag) {
  return s.sendFileVersion(c, path, version, tag);
}
inline Bool VcsReplyHistoryFiles(VCS& s, VCS::Client& c, Memc<Str>& paths) { return s.sendHistoryFiles(c, paths); }
inline Bool VcsReplyPakFiles(VCS& s, VCS::Client& c, const Str& path, Memc<Str>& names) {
  return s.sendPakFiles(c, path, names);
}

// --- the protocol's messages (static: no object) -----------------------------------------
inline Bool VcsSendVersionCheck(Connection& c) { return VCS::SendVersionCheck(c); }
inline Bool VcsSendList(Connection& c, const Str& path, Bool found, Memc<VC::ElementHistory>& elms) {
  return VCS::SendList(c, path, found, elms);
}
inline Bool VcsSendListRecursive(Connection& c, const Str& path, Bool found, Memc<VC::ElementHistoryNode>& nodes,
                                 const Str& tag) {
  return VCS::SendListRecursive(c, path, found, nodes, tag);
}
inline Bool VcsSendElmContents(Connection& c, const Str& path, Memc<VC::ElementHistoryNode>& nodes, const Str& tag) {
  return VCS::SendElmContents(c, path, nodes, tag);
}
inline Bool VcsSendFile(Connection& c, const Str& path, File& data, Bool exists, Bool compressed, DateTime& modifyTime,
                        const Str& tag, Bool keepNewer) {
  return VCS::SendFile(c, path, data, exists, compressed, modifyTime, tag, keepNewer);
}
inline Bool VcsSendFileVersionRequest(Connection& c, const Str& path, DateTime& version, const Str& tag) {
  return VCS::SendFileVersionRequest(c, path, version, tag);
}
inline Bool VcsRecvFileVersionRequest(Connection& c, Str& path, DateTime& version, Str& tag) {
  return VCS::RecvFileVersionRequest(c, path, tag, version);
}
inline Bool VcsSendHistoryFilesRequest(Connection& c, Memc<Str>& paths) { return VCS::SendHistoryFilesRequest(c, paths); }
inline Bool VcsSendHistoryFiles(Connection& c, Memc<VCS::FileHistory>& files) { return VCS::SendHistoryFiles(c, files); }
inline Bool VcsSendCreateDir(Connection& c, const Str& path, DateTime* time) { return VCS::SendCreateDir(c, path, time); }
inline Bool VcsSendRemoveFile(Connection& c, const Str& path, DateTime* time, Bool keepNewer) {
  return VCS::SendRemoveFile(c, path, time, keepNewer);
}
inline Bool VcsSendPakList(Connection& c, const Str& pak, const Str& folder, Bool found,
                           Memc<VCS::PakFileInfo>& files) {
  return VCS::SendPakList(c, pak, folder, found, files);
}
inline Bool VcsSendPakHeader(Connection& c, const Str& path, Bool found, DateTime& modifyTime, Pak& pak) {
  return VCS::SendPakHeader(c, path, found, modifyTime, pak);
}
inline Bool VcsSendPakFilesRequest(Connection& c, const Str& pak, Memc<Str>& names) {
  return VCS::SendPakFilesRequest(c, pak, names);
}
} // namespace MV::Departure
