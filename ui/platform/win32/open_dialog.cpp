#include "open_dialog.h"

#include <windows.h>
#include <shobjidl.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "handles.h"
#include "text.h"
#include "win32_text.h"

namespace {

void Check(HRESULT result, const char* what) {
  if (FAILED(result)) {
    throw std::runtime_error(std::string("The open dialog ") + what + " (" + std::system_category().message(result) + ")");
  }
}

}  // namespace

// The system's common open dialog. It hands back every chosen file as a
// shell item, however many there are, so no buffer can cut the list short.
std::optional<std::vector<std::string>> RunOpenDialog(HWND parent, std::string_view fileName,
                                                      std::string_view filter) {
  ComPtr<IFileOpenDialog> dialog;
  Check(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                         reinterpret_cast<void**>(dialog.Out())),
        "cannot be made");
  FILEOPENDIALOGOPTIONS options = 0;
  Check(dialog->GetOptions(&options), "has no options");
  // A typed name of a file that does not exist is taken as it stands; the
  // chosen files' folder becomes the current directory below. The system's
  // dialog is always sizeable.
  options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
  options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | FOS_ALLOWMULTISELECT;
  Check(dialog->SetOptions(options), "refused its options");
  // The filter's one entry, the pattern itself as its description.
  const std::wstring pattern = Wide(filter);
  if (!pattern.empty()) {
    const COMDLG_FILTERSPEC type{pattern.c_str(), pattern.c_str()};
    Check(dialog->SetFileTypes(1, &type), "refused its file type");
  }
  Check(dialog->SetFileName(Wide(fileName).c_str()), "refused its file name");

  const HRESULT shown = dialog->Show(parent);
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::nullopt;
  Check(shown, "failed");

  ComPtr<IShellItemArray> items;
  Check(dialog->GetResults(items.Out()), "gave no files");
  DWORD count = 0;
  Check(items->GetCount(&count), "gave no files");
  std::vector<std::string> files;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IShellItem> item;
    Check(items->GetItemAt(i, item.Out()), "lost a file");
    wchar_t* raw = nullptr;
    Check(item->GetDisplayName(SIGDN_FILESYSPATH, &raw), "gave a file without a path");
    const CoTaskMemPtr<wchar_t> path(raw);
    files.push_back(quarnel::win32::Narrow(path.get()));
  }
  // Like the classic dialog, leave the process in the chosen files' folder.
  if (!files.empty()) {
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(quarnel::win32::Widen(files.front())).parent_path(), error);
  }
  return files;
}
