#include <windows.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "stand_ins.h"
#include "win32_handle.h"
#include "win32_text.h"

namespace quarnel::files {
namespace {

// Seconds since 1970 of a file time.
std::time_t UnixTimeOf(const FILETIME& time) noexcept {
  const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                              time.dwLowDateTime;
  // File times count ticks of 100 ns from 1601: 116444736010000000, ten million ticks past this
  // mark, gives 1 second.
  constexpr std::uint64_t kTicksTo1970 = 116444736000000000ull;
  return static_cast<std::time_t>((ticks - kTicksTo1970) / 10000000ull);
}

}  // namespace

std::uint64_t RandomBits() noexcept {
  try {
    std::random_device device;  // rand_s, the system's generator
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  } catch (...) {
    // Without the generator, process id and uptime serve instead; CREATE_NEW below still refuses a
    // name already taken.
    return static_cast<std::uint64_t>(::GetCurrentProcessId()) * 0x9E3779B97F4A7C15u ^
           ::GetTickCount64();
  }
}

io::FileHandle MakeStandIn(const std::wstring& folder, bool vanishing, std::string& name,
                           int& error) noexcept {
  RemoveAbandonedStandIns(folder);
  error = EEXIST;
  try {
    for (int attempt = 0; attempt < 100; ++attempt) {
      name = FreshStandInName();
      const DWORD flags = FILE_ATTRIBUTE_HIDDEN |
                          (vanishing ? FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE : 0);
      // CREATE_NEW fails on an existing name, so no other file is opened or emptied. DELETE access
      // lets the holder set or take back deletion on close later.
      win32::Handle file(::CreateFileW((folder + L'\\' + win32::Widen(name)).c_str(),
                                       GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                       nullptr, CREATE_NEW, flags, nullptr));
      if (!file.IsOpen()) {
        error = win32::LastErrno();
        // Only a taken name is worth another try with a new one.
        if (error == EEXIST) continue;
        break;
      }
      io::FileHandle opened(win32::DescriptorOf(std::move(file)));
      error = opened.IsOpen() ? 0 : EMFILE;
      if (!opened.IsOpen()) break;
      return opened;
    }
  } catch (...) {
    error = ENOMEM;
  }
  name.clear();
  return {};
}

// A stand-in that its run still holds open cannot be deleted (its sharing
// mode), so DeleteFileW fails on it; one that has just been made is young
// and left alone.
void RemoveAbandonedStandIns(const std::wstring& folder) noexcept {
  try {
    static std::mutex mutex;
    static std::set<std::wstring> looked;
    {
      const std::lock_guard lock(mutex);
      // Noted before the listing, so another thread asking for the same folder returns at once
      // instead of sweeping it again.
      if (!looked.insert(folder).second) return;
    }
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry{};
    const HANDLE listing = ::FindFirstFileExW((folder + L"\\.quarnel-*").c_str(),
                                              FindExInfoBasic, &entry, FindExSearchNameMatch,
                                              nullptr, 0);
    if (listing == INVALID_HANDLE_VALUE) return;
    const std::time_t now = std::time(nullptr);
    const auto deadline = std::chrono::steady_clock::now() + kStandInCleanupBudget;
    do {
      if (std::chrono::steady_clock::now() > deadline) break;
      // A file written 4 seconds ago stays, one of 5 goes; a write time ahead of the clock gives a
      // negative age and stays.
      if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
              0 &&
          IsStandInName(win32::Narrow(entry.cFileName)) &&
          now - UnixTimeOf(entry.ftLastWriteTime) >= kStandInAbandonedAfterSeconds) {
        found.emplace_back(entry.cFileName);
      }
    } while (::FindNextFileW(listing, &entry));
    ::FindClose(listing);
    for (const std::wstring& name : found) ::DeleteFileW((folder + L'\\' + name).c_str());
  } catch (...) {
    // Cleaning up is a courtesy: a run goes on without it.
  }
}

}  // namespace quarnel::files
