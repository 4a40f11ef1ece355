/*
 * Turns a small batch script into checked lines and runs them in a process that outlives the
 * caller. ParseBatch accepts or refuses the whole text and resolves each jump to a line index, so
 * Run only follows numbers and does not check names or targets again; lines should therefore come
 * from ParseBatch. RunBatchDetached opens the folder first and passes the descriptor through two
 * forks to Run, which looks up each file relative to it.
 */
#include "platform/batch.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace Platform {
namespace {
// Refusing separators, "." and ".." keeps a name inside the batch's folder. The unsigned char
// matters: bytes above 127, as in UTF-8 names, would otherwise be able to compare as below 32.
bool PlainName(std::string_view n) {
  if (n.empty() || n == "." || n == "..") return false;
  for (unsigned char c : n)
    if (c < 32 || c == '/' || c == '\\' || c == ':' || c == '"' || c == '*' || c == '?' || c == '<' || c == '>' || c == '|')
      return false;
  return true;
}

bool LabelName(std::string_view n) {
  if (n.empty()) return false;
  for (unsigned char c : n)
    if (!(std::isalnum(c) || c == '_')) return false;
  return true;
}

bool Equal(std::string_view a, std::string_view b) { // ASCII case ignored, as the command line does
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// `text` starts with `prefix` (case ignored); the rest goes to `rest`.
bool Starts(std::string_view text, std::string_view prefix, std::string_view& rest) {
  // text is passed by value, so a caller may give the same variable as text and rest. On a
  // mismatch rest is left as it was.
  if (text.size() < prefix.size() || !Equal(text.substr(0, prefix.size()), prefix)) return false;
  rest = text.substr(prefix.size());
  return true;
}

// A double-quoted name at the start of `text`; the rest after the closing quote.
bool Quoted(std::string_view text, std::string& name, std::string_view& rest) {
  if (text.empty() || text[0] != '"') return false;
  size_t end = text.find('"', 1);
  if (end == std::string_view::npos) return false;
  name = std::string(text.substr(1, end - 1));
  rest = text.substr(end + 1);
  return PlainName(name);
}

// Spacing must match exactly, and nothing may follow a complete form. A jump's label is only
// checked for its spelling here; ParseBatch finds its line.
bool ParseLine(std::string_view s, BatchLine& line) {
  std::string_view rest;
  if (!s.empty() && s[0] == ':') {
    line.kind = BatchLine::LABEL;
    line.name = std::string(s.substr(1));
    return LabelName(line.name);
  }
  if (Starts(s, "del ", rest)) {
    line.kind = BatchLine::DEL;
    return Quoted(rest, line.name, rest) && Equal(rest, " >> NUL");
  }
  if (Starts(s, "if exist ", rest)) {
    line.kind = BatchLine::IF_EXIST_GOTO;
    if (!Quoted(rest, line.name, rest) || !Starts(rest, " goto ", rest)) return false;
    line.label = std::string(rest);
    return LabelName(line.label);
  }
  return false;
}

void Run(int dir, const std::vector<BatchLine>& lines) {
  // Only calls that are safe after fork() in a program with threads.
  long steps = 0;
  // A loop of label, del and jump takes three steps a round, so a file that never goes away is
  // tried about 66,666 times, with some 67 seconds of pauses.
  const long max_steps = 200000;
  for (size_t i = 0; i < lines.size() && steps < max_steps; steps++) {
    const BatchLine& l = lines[i];
    if (l.kind == BatchLine::DEL) {
      // The result is ignored; a following "if exist" line decides whether to try again.
      unlinkat(dir, l.name.c_str(), 0);
    } else if (l.kind == BatchLine::IF_EXIST_GOTO && faccessat(dir, l.name.c_str(), F_OK, 0) == 0) {
      timespec pause{0, 1000000}; // the file is still in use: try again shortly
      nanosleep(&pause, nullptr);
      i = size_t(l.target);
      // Skips the i++ below but still counts as a step.
      continue;
    }
    i++;
  }
}
} // namespace

bool ParseBatch(std::string_view text, std::vector<BatchLine>& lines) {
  lines.clear();
  size_t at = 0;
  // After the last line, at becomes size + 1 and ends the loop. Text ending in a newline gives one
  // more empty line, which is skipped.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view s = text.substr(at, end - at);
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    if (!s.empty()) {
      BatchLine line;
      if (!ParseLine(s, line)) {
        lines.clear();
        return false;
      }
      lines.push_back(std::move(line));
    }
    at = end + 1;
  }
  // A second pass, because a label may stand after the jump to it. The first label that matches
  // wins, with case ignored.
  for (BatchLine& l : lines) {
    if (l.kind != BatchLine::IF_EXIST_GOTO) continue;
    for (size_t i = 0; i < lines.size(); i++)
      if (lines[i].kind == BatchLine::LABEL && Equal(lines[i].name, l.label)) {
        l.target = int(i);
        break;
      }
    if (l.target < 0) {
      lines.clear();
      return false;
    }
  }
  return true;
}

bool RunBatchDetached(const std::string& folder, const std::vector<BatchLine>& lines) {
  // Close-on-exec does not affect the forked processes, which keep the descriptor and never call
  // exec.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(dir);
    return false;
  }
  if (child == 0) {
    // The grandchild runs on its own, outliving the program that started it.
    setsid();
    if (fork() == 0) {
      Run(dir, lines);
      // _exit skips the exit handlers and stream flushing that the copy inherited from the
      // program.
      _exit(0);
    }
    _exit(0);
  }
  close(dir);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace Platform
