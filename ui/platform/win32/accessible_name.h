// What a screen reader says a control is, where its own text does not tell
// (a picture, a list, a box's icon): the name the accessibility services
// give for the window.
#pragma once

#include <windows.h>

#include <string_view>

void SetAccessibleName(HWND control, std::wstring_view name);
