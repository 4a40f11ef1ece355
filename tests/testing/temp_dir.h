// A fresh temporary folder, removed with everything in it at destruction.
#pragma once
#include <string>

namespace MVTest {
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Whole contents of a file ("" when it cannot be read), and writing one.
std::string ReadFile(const std::string& path);
bool        WriteFile(const std::string& path, const std::string& data);
// Whether anything, a dangling link too, stands at path.
bool Exists(const std::string& path);
} // namespace MVTest
