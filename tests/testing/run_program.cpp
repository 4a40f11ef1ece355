/*
 * Runs a program in a forked child and gathers its output and its end into a ProgramRun. The
 * argument and environment arrays are built before the fork, and Exec only uses them in the child.
 * On a terminal both streams come through one descriptor; otherwise two pipes are polled together.
 * Output is read to its end before the child is waited for, so a child blocked on a full pipe can
 * still finish.
 */
#include "testing/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace MVTest {
namespace {
const uid_t NOBODY = 65534;

// In the child, before exec: only calls that are safe after a fork (the
// environment is made before it).
[[noreturn]] void Exec(const std::vector<char*>& argv, char* const* envp, const ProgramOptions& o) {
  // The folder is entered first, so a relative argv[0] is looked up from there. Exit code 126
  // means the set-up failed, 127 that execve did.
  if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(126);
  if (o.fileSizeLimit >= 0) {
    rlimit r{rlim_t(o.fileSizeLimit), rlim_t(o.fileSizeLimit)};
    signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG, as on a full disk
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(126);
  }
  // Groups go before the user: after setuid the process no longer has the right to change them.
  if (o.unprivileged && geteuid() == 0 &&
      (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0))
    _exit(126);
  execve(argv[0], argv.data(), envp);
  _exit(127);
}

void ReadAll(int fd, std::string& into) {
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return; // a terminal's end reads as EIO
    into.append(buf, size_t(n));
  }
}

void Wait(pid_t pid, ProgramRun& run) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
}
} // namespace

bool RunningAsRoot() { return geteuid() == 0; }

ProgramRun RunProgram(const std::vector<std::string>& args, const ProgramOptions& o) {
  std::vector<std::string> copy = args;
  std::vector<char*>       argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  // This program's environment with the options' entries over it.
  std::vector<std::string> env_copy = o.env;
  std::vector<char*>       envp;
  auto overridden = [&](const char* entry) {
    for (const std::string& e : o.env) {
      const size_t eq = e.find('=');
      // The comparison includes the '=': with "PATH=/x", eq is 4 and five characters must match,
      // so "PATHS=/y" is kept.
      if (eq != std::string::npos && std::strncmp(entry, e.c_str(), eq + 1) == 0) return true;
    }
    return false;
  };
  for (char** e = environ; *e; e++)
    if (!overridden(*e)) envp.push_back(*e);
  for (std::string& e : env_copy) envp.push_back(e.data());
  envp.push_back(nullptr);
  ProgramRun run;

  if (o.terminal) {
    int   master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) return run;
    if (pid == 0) Exec(argv, envp.data(), o);
    ReadAll(master, run.out);
    close(master);
    Wait(pid, run);
    return run;
  }

  int out[2], err[2];
  // The program keeps only the dup2 copies, which lose the close-on-exec flag.
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]), close(out[1]);
    return run;
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    Exec(argv, envp.data(), o);
  }
  // While this process held a write end, reading would never reach the end of the output.
  close(out[1]);
  close(err[1]);
  // Both pipes at once, so that a program filling one is never stuck.
  pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.err};
  for (int open = 2; open && pid > 0;) {
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; i++) {
      if (p[i].fd < 0 || !p[i].revents) continue;
      char    buf[4096];
      ssize_t n = read(p[i].fd, buf, sizeof(buf));
      if (n > 0) {
        into[i]->append(buf, size_t(n));
      } else if (n == 0 || errno != EINTR) {
        close(p[i].fd);
        // poll skips negative descriptors, so the other pipe is still read.
        p[i].fd = -1;
        open--;
      }
    }
  }
  for (pollfd& f : p)
    if (f.fd >= 0) close(f.fd);
  if (pid > 0) Wait(pid, run);
  return run;
}
} // namespace MVTest
