// Finds out, before Qt is started, whether the window system Qt is about to
// use can be reached. Qt itself ends the process with abort() when no
// platform plugin gets a connection; checking first lets start-up fail with
// a message of ours instead.
#pragma once

#include <optional>
#include <string>

// The platforms to start Qt with, as a QT_QPA_PLATFORM value: the entries of
// the variable as set (or, when unset, Wayland and X11 in the order the
// session prefers) whose display answers. Entries other than X11 and Wayland
// are kept as they are. Nothing, with `why` filled in, when none is left.
std::optional<std::string> ReachablePlatforms(std::string& why);
