// The GUI thread's message loop, shared by the application's main loop and
// the loop that runs while work goes on on a worker thread.
#pragma once

#include <functional>

// Takes and handles messages until `done` holds (checked after each) or
// WM_QUIT arrives. Returns false on WM_QUIT, which is posted again so that
// every loop it passes through ends.
bool RunMessages(const std::function<bool()>& done);
