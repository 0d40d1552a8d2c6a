// A fresh folder for one test, made the current directory while the test
// runs (so that nothing a run might write by a relative name lands
// elsewhere) and removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quarnel::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Full path of a name inside the folder.
  [[nodiscard]] std::string operator/(std::string_view name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

}  // namespace quarnel::testing
