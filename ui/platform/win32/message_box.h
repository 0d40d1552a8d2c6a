// The application's message box on Windows: the caption, the system's
// error or warning icon, the message one line per entry in a read-only
// field that scrolls both ways when the text is long or wide, and OK (the
// default button) and Copy below it, always in view. Ctrl+C and Copy put
// all the lines on the clipboard. Sized to its text but never beyond a part
// of the screen's work area; centred over its owner, which takes no input
// while the box is open.
#pragma once

#include <windows.h>

#include <string>

enum class BoxIcon { Error, Warning };

// Shows the box and returns once it is closed (OK, Escape, its close
// button). Lines end with "\r\n".
void ShowLinesBox(HWND owner, const std::wstring& caption, const std::wstring& text, BoxIcon icon);
