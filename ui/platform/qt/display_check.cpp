/*
 * Tries a real connection for each X11 or Wayland entry of the wanted platform list and hands back
 * the entries that answer, joined again with ';'. The candidates come from QT_QPA_PLATFORM, or
 * from a default pair when that yields none. Each probe loads its client library, connects,
 * disconnects and lets the library go before the next entry is looked at. If no entry is left, the
 * message names the displays that were tried.
 */
#include "display_check.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// unique_ptr skips its deleter on null, so a failed dlopen never leads to a dlclose.
struct LibraryCloser {
  void operator()(void* library) const noexcept { dlclose(library); }
};
using Library = std::unique_ptr<void, LibraryCloser>;

// The same client libraries Qt's plugins connect through, loaded at run time
// so that the program needs neither at build time. A missing library means
// the plugin that needs it is missing too.
bool X11Answers() {
  const Library xcb(dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL));
  if (!xcb) return false;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(dlsym(xcb.get(), "xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(dlsym(xcb.get(), "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb.get(), "xcb_disconnect"));
  if (!connect || !hasError || !disconnect) return false;
  void* connection = connect(nullptr, nullptr);  // DISPLAY, and its authority, as Qt uses them
  // xcb_connect reports failure through the object it returns, so a non-null pointer alone does
  // not prove a connection.
  const bool answers = connection && hasError(connection) == 0;
  // A failed connection has to be released as well, and before `xcb` closes the library these
  // functions live in.
  if (connection) disconnect(connection);
  return answers;
}

bool WaylandAnswers() {
  const Library client(dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL));
  if (!client) return false;
  using Connect = void* (*)(const char*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(dlsym(client.get(), "wl_display_connect"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(client.get(), "wl_display_disconnect"));
  if (!connect || !disconnect) return false;
  void* display = connect(nullptr);  // WAYLAND_DISPLAY under XDG_RUNTIME_DIR, as Qt uses it
  if (display) disconnect(display);
  return display != nullptr;
}

// "xcb", "wayland-egl:option" -> the plugin's family, by its name's start.
bool IsX11(std::string_view entry) { return entry.starts_with("xcb"); }
bool IsWayland(std::string_view entry) { return entry.starts_with("wayland"); }

// Empty parts are dropped: "xcb;;wayland" gives two entries, ";" gives none.
std::vector<std::string> Entries(const std::string& list) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start <= list.size()) {
    // After the last ';' find gives npos, which is cut to the size; start then becomes size + 1
    // and ends the loop.
    const std::size_t end = std::min(list.find(';', start), list.size());
    if (end > start) entries.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

std::string Shown(const std::string& value) { return value.empty() ? "(not set)" : '"' + value + '"'; }

}  // namespace

std::optional<std::string> ReachablePlatforms(std::string& why) {
  const std::string asked = Env("QT_QPA_PLATFORM");
  std::vector<std::string> entries = Entries(asked);
  if (entries.empty()) {
    entries = Env("XDG_SESSION_TYPE") == "wayland" ? std::vector<std::string>{"wayland", "xcb"}
                                                    : std::vector<std::string>{"xcb", "wayland"};
  }
  std::string kept;
  bool triedX11 = false, triedWayland = false;
  for (const std::string& entry : entries) {
    // An entry of another family is not probed and stays true, so a list holding one never ends in
    // the error.
    bool answers = true;
    if (IsX11(entry)) {
      triedX11 = true;
      answers = X11Answers();
    } else if (IsWayland(entry)) {
      triedWayland = true;
      answers = WaylandAnswers();
    }
    if (!answers) continue;
    if (!kept.empty()) kept += ';';
    kept += entry;
  }
  if (!kept.empty()) return kept;

  why = "No display to show the window on:";
  if (triedX11) why += " the X display DISPLAY=" + Shown(Env("DISPLAY")) + " cannot be reached;";
  if (triedWayland) why += " the Wayland display WAYLAND_DISPLAY=" + Shown(Env("WAYLAND_DISPLAY")) + " cannot be reached;";
  // Only tried entries can fail, so at least one reason was added, and its closing ';' becomes the
  // full stop.
  why.back() = '.';
  if (!asked.empty()) why += " Platforms asked for: QT_QPA_PLATFORM=" + asked + ".";
  return std::nullopt;
}
