#include "testing/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace MVTest {
namespace {
// A test run keeps all its temporary folders in one root folder, made by the
// first test process and removed, whole, when that process ends. The root is
// handed to every process started from it through this variable: death tests
// run the program again (or fork it) and leave by _exit, so the folders such a
// child makes are never removed one by one.
constexpr const char* kRootVariable = "MVTEST_TEMP_ROOT";

// Owner rights back on every folder of the tree, so that a folder a test made
// read-only does not keep what it holds.
void MakeRemovable(const fs::path& dir) {
  std::error_code ec;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->symlink_status(ec).type() == fs::file_type::directory) MakeRemovable(it->path());
}

void RemoveTree(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (!ec || !fs::exists(fs::symlink_status(path, ec))) return;
  MakeRemovable(path);
  fs::remove_all(path, ec);
}

struct Root {
  std::string path;
  pid_t       owner = 0; // the process that made the root, the one to remove it

  Root() {
    const char* inherited = std::getenv(kRootVariable);
    std::error_code ec;
    if (inherited && *inherited && fs::is_directory(inherited, ec)) {
      path = inherited;
      return;
    }
    std::string tmpl = (fs::temp_directory_path() / "mvtest-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("can't create a temporary folder");
    path  = tmpl;
    owner = getpid();
    // Passable like the system's temporary folder, for the tests that run a
    // program as another user in a folder of their own.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec, ec);
    setenv(kRootVariable, path.c_str(), 1);
  }
  // A forked child that ends by exit() runs this too: it must not take its
  // parent's folders with it.
  ~Root() {
    if (owner == getpid()) RemoveTree(path);
  }
};

const std::string& RootPath() {
  static Root root;
  return root.path;
}
} // namespace

TempDir::TempDir() {
  std::string tmpl = RootPath() + "/XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("can't create a temporary folder");
  path_ = tmpl;
}

TempDir::~TempDir() { RemoveTree(path_); }

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool WriteFile(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << data;
  return bool(f.flush());
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}
} // namespace MVTest
