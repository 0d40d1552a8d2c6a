// The window code's text is UTF-8; the system's is UTF-16. Text coming
// from the system is made UTF-8 by the engine's Narrow (win32_text.h).
#pragma once

#include <string>
#include <string_view>

// UTF-8 as UTF-16; text that is not valid UTF-8 is read as Latin-1, so that
// a name written in another encoding still reads sensibly.
std::wstring Wide(std::string_view text);
// A message of several lines, each line read as Wide reads text, joined by
// "\r\n" as the system's boxes show them.
std::wstring WideMessage(std::string_view message);
