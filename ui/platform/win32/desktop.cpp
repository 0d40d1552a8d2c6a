#include "desktop.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <string>

#include "win32_text.h"

namespace {

// The program the shell opens .vtk files with, if any.
bool VtkHandler() {
  DWORD size = 0;
  return AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE, L".vtk", L"open", nullptr, &size) == S_FALSE;
}

// paraview.exe on the path, or an empty text.
std::wstring ParaViewProgram() {
  wchar_t found[MAX_PATH] = {};
  return SearchPathW(nullptr, L"paraview.exe", nullptr, MAX_PATH, found, nullptr) > 0 ? found : L"";
}

// One argument of a command line as the C run-time splits it again: quoted,
// with its quotes and the backslashes before them doubled.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L'"';
}

}  // namespace

bool ParaViewFound() { return !ParaViewProgram().empty() || VtkHandler(); }

void OpenInParaView(const std::vector<std::string>& outputs) {
  if (outputs.empty()) return;
  const std::wstring program = ParaViewProgram();
  if (program.empty()) {
    ShellExecuteW(nullptr, L"open", quarnel::win32::Widen(outputs.front()).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return;
  }
  std::wstring arguments;
  for (const std::string& output : outputs) arguments += (arguments.empty() ? L"" : L" ") + Quoted(quarnel::win32::Widen(output));
  ShellExecuteW(nullptr, L"open", program.c_str(), arguments.c_str(), nullptr, SW_SHOWNORMAL);
}

void OpenFolder(const std::string& folder) {
  ShellExecuteW(nullptr, L"explore", quarnel::win32::Widen(folder).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
