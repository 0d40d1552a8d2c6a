// The Win32 file layer where it has behaviour of its own: paths beyond 260
// characters and names outside ASCII (UTF-8 inside, UTF-16 at the system
// and on the command line), names the file system compares without regard
// to case, read-only outputs, and a converter ended by TerminateProcess
// part-way through an output.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "convert_files.h"
#include "support/run_checks.h"
#include "support/temp_dir.h"
#include "win32_text.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The converter started as Explorer or cmd.exe start it, its arguments as
// UTF-16, its standard streams on NUL.
class Converter {
 public:
  // `ownGroup`: in a process group of its own on this process's console,
  // for console control events sent to it alone.
  Converter(const std::vector<std::string>& args, const fs::path& folder, bool ownGroup = false) {
    std::wstring command = L"\"" + win32::Widen(QUARNEL_CONVERT_PATH) + L"\"";
    std::replace(command.begin(), command.end(), L'/', L'\\');
    for (const std::string& arg : args) command += L" \"" + win32::Widen(arg) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const DWORD flags = ownGroup ? CREATE_NEW_PROCESS_GROUP : CREATE_NO_WINDOW;
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, flags, nullptr,
                          folder.wstring().c_str(), &startup, &process_)) {
      ADD_FAILURE() << "cannot start the converter: error " << ::GetLastError();
    }
  }
  ~Converter() {
    if (process_.hProcess != nullptr) {
      ::TerminateProcess(process_.hProcess, 1);
      ::CloseHandle(process_.hProcess);
      ::CloseHandle(process_.hThread);
    }
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  DWORD Wait() {
    DWORD code = 0;
    ::WaitForSingleObject(process_.hProcess, 60000);
    ::GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }
  bool Break() const {
    return ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process_.dwProcessId) != 0;
  }
  void Kill() {
    ::TerminateProcess(process_.hProcess, 137);
    ::WaitForSingleObject(process_.hProcess, 60000);
  }

 private:
  PROCESS_INFORMATION process_{};
};

// The stand-ins (.quarnel-…) in a folder.
std::vector<std::string> StandInsIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = win32::Narrow(entry.path().filename().wstring());
    if (name.starts_with(".quarnel-")) found.push_back(name);
  }
  return found;
}

std::string U8(const fs::path& path) { return win32::Narrow(path.wstring()); }

// A folder far below the temporary folder: its path alone is longer than
// MAX_PATH, and its names are not ASCII.
fs::path DeepFolder(const fs::path& base) {
  fs::path deep = base;
  for (int i = 0; i < 6; ++i) deep /= L"Vermessung_\u00e4\u00f6\u00fc_\u6e2c\u91cf_" + std::wstring(40, L'x');
  EXPECT_GT(deep.wstring().size(), static_cast<std::size_t>(MAX_PATH));
  fs::create_directories(L"\\\\?\\" + deep.wstring());
  return deep;
}

// The C++ streams of MinGW take narrow names in the ANSI code page: files
// with other names are written and read here through the system.
void WriteWide(const fs::path& path, const std::string& bytes) {
  const HANDLE file = ::CreateFileW((L"\\\\?\\" + path.wstring()).c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  ::CloseHandle(file);
}

std::string ReadWide(const fs::path& path) {
  const HANDLE file = ::CreateFileW((L"\\\\?\\" + path.wstring()).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(missing)";
  std::string bytes(1 << 16, '\0');
  DWORD got = 0;
  ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  ::CloseHandle(file);
  bytes.resize(got);
  return bytes;
}

// Whether this runs under wine, which lacks some of Windows' file calls.
bool UnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(Win32Files, LongAndUnicodePathsInTheEngineAndOnTheCommandLine) {
  TempDir dir;
  const fs::path deep = DeepFolder(dir.path());
  const fs::path input = deep / L"H\u00f6he \u03b1\u03b2.xyz";
  const fs::path output = deep / L"H\u00f6he \u03b1\u03b2.vtk";
  WriteWide(input, "1 2 3\n4 5 6\n");

  const std::vector<std::string> paths = {U8(input)};
  EXPECT_TRUE(ConvertFiles(paths, false, [](std::int32_t) {}).empty());
  const std::string converted = ReadWide(output);
  EXPECT_EQ(testing::ShapeOf(converted).pointLines.size(), 2u);
  EXPECT_TRUE(StandInsIn(L"\\\\?\\" + deep.wstring()).empty());

  // The same through wmain, normalising: the arguments arrive as UTF-16.
  ASSERT_TRUE(fs::remove(L"\\\\?\\" + output.wstring()));
  Converter converter({"-n", U8(input)}, dir.path());
  EXPECT_EQ(converter.Wait(), 0u);
  const std::string normalised = ReadWide(output);
  EXPECT_NE(normalised.find("0.000000 0.000000 3.000000\r\n"), std::string::npos);
}

TEST(Win32Files, OutputsThatDifferInCaseAloneAreRefused) {
  TempDir dir;
  // ASCII and beyond: NTFS folds every letter.
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"scan.xyz", L"SCAN.txt"},
      {L"\u00e4rger.xyz", L"\u00c4RGER.dat"},
  };
  for (const auto& [first, second] : cases) {
    WriteWide(dir.path() / first, "1 2 3\n");
    WriteWide(dir.path() / second, "4 5 6\n");
    const std::vector<std::string> paths = {U8(dir.path() / first), U8(dir.path() / second)};
    const std::vector<ConversionProblem> problems = ConvertFiles(paths, false, [](std::int32_t) {});
    ASSERT_EQ(problems.size(), 2u) << U8(first);
    for (const ConversionProblem& p : problems) {
      EXPECT_NE(p.message.find("would also be written for"), std::string::npos) << p.message;
    }
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      EXPECT_NE(entry.path().extension(), ".vtk") << U8(entry.path());
    }
  }
}

TEST(Win32Files, PlacedOutputsAreVisibleAndReadOnlyOnesAreKept) {
  TempDir dir;
  WriteFile(dir / "a.xyz", "1 2 3\n");
  WriteFile(dir / "b.xyz", "1 2 3\n");
  WriteFile(dir / "b.vtk", "kept");
  const std::wstring kept = (dir.path() / "b.vtk").wstring();
  ASSERT_TRUE(::SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::vector<std::string> paths = {dir / "a.xyz", dir / "b.xyz"};
  const std::vector<ConversionProblem> problems = ConvertFiles(paths, false, [](std::int32_t) {});
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("read-only"), std::string::npos) << problems[0].message;
  ::SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(dir / "b.vtk"), "kept");
  // The stand-in was hidden; the output it became is not.
  const DWORD attributes = ::GetFileAttributesW((dir.path() / "a.vtk").wstring().c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_TRUE(StandInsIn(dir.path()).empty());
}

TEST(Win32Files, ReplacedOutputKeepsItsAttributes) {
  // Wine's ReplaceFileW moves the new file over the old one and keeps none
  // of the old file's attributes.
  if (UnderWine()) GTEST_SKIP() << "wine's ReplaceFileW does not carry attributes over";
  TempDir dir;
  WriteFile(dir / "a.xyz", "1 2 3\n");
  WriteFile(dir / "a.vtk", "old");
  const std::wstring output = (dir.path() / "a.vtk").wstring();
  ASSERT_TRUE(::SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_ARCHIVE |
                                                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
  const std::vector<std::string> paths = {dir / "a.xyz"};
  EXPECT_TRUE(ConvertFiles(paths, false, [](std::int32_t) {}).empty());
  EXPECT_EQ(testing::ShapeOf(ReadFile(dir / "a.vtk")).pointLines.size(), 1u);
  EXPECT_NE(::GetFileAttributesW(output.c_str()) & FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, 0u);
  EXPECT_TRUE(StandInsIn(dir.path()).empty());
}

std::string ManyPoints(int lines) {
  std::string points;
  for (int i = 0; i < lines; ++i) {
    points += std::to_string(540000 + i % 977) + ".125 " + std::to_string(5514000 + i % 631) +
              ".25 " + std::to_string(i % 2000) + ".5\n";
  }
  return points;
}

// Waits until the run writes its output beside the target.
bool WaitForStandIn(const fs::path& folder) {
  for (int waited = 0; waited < 3000; ++waited, ::Sleep(10)) {
    if (!StandInsIn(folder).empty()) return true;
  }
  return false;
}

// Waits, up to ten seconds, until the system has closed a killed process's
// files: wine's server deletes them a moment after the process has ended,
// later on a loaded machine.
void WaitForStandInsToGo(const fs::path& folder) {
  for (int waited = 0; waited < 1000 && !StandInsIn(folder).empty(); ++waited) ::Sleep(10);
}

TEST(Win32Files, TerminatedMidOutputKeepsTheOldOutputAndLeavesNoStandIn) {
  TempDir dir;
  WriteFile(dir / "big.xyz", ManyPoints(400000));
  WriteFile(dir / "big.vtk", "old output");
  Converter converter({"big.xyz"}, dir.path());
  ASSERT_TRUE(WaitForStandIn(dir.path())) << "the run made no stand-in";
  converter.Kill();
  EXPECT_EQ(ReadFile(dir / "big.vtk"), "old output");
  WaitForStandInsToGo(dir.path());
  EXPECT_TRUE(StandInsIn(dir.path()).empty());
}

TEST(Win32Files, CtrlBreakStopsTheRunWithTheExitCodeOfSigint) {
  TempDir dir;
  WriteFile(dir / "a.xyz", "1 2 3\n");
  WriteFile(dir / "big.xyz", ManyPoints(2000000));
  WriteFile(dir / "big.vtk", "old output");
  // A console to share with the converter, where this runs without one.
  DWORD attached = 0;
  if (::GetConsoleProcessList(&attached, 1) == 0) ::AllocConsole();
  // big.xyz converts first, a.xyz would follow.
  Converter converter({"a.xyz", "big.xyz"}, dir.path(), true);
  ASSERT_TRUE(WaitForStandIn(dir.path())) << "the run made no stand-in";
  if (!converter.Break()) GTEST_SKIP() << "no console to send Ctrl+Break through";
  EXPECT_EQ(converter.Wait(), 130u);
  EXPECT_EQ(ReadFile(dir / "big.vtk"), "old output");
  EXPECT_FALSE(testing::Exists(dir / "a.vtk"));
  EXPECT_TRUE(StandInsIn(dir.path()).empty());
}

}  // namespace
}  // namespace quarnel
