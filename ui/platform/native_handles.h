// The toolkit's own objects behind the handles of controls.h and
// open_dialog.h, named without pulling in the toolkit: Qt's widgets, or on
// Windows the window handle every control is.
#pragma once

#ifdef _WIN32
struct HWND__;
using NativeWindow = HWND__;
using NativeButton = HWND__;
using NativeCheckBox = HWND__;
using NativeList = HWND__;
using NativeLabel = HWND__;
#else
class QAbstractButton;
class QCheckBox;
class QLabel;
class QListWidget;
class QWidget;
using NativeWindow = QWidget;
using NativeButton = QAbstractButton;
using NativeCheckBox = QCheckBox;
using NativeList = QListWidget;
using NativeLabel = QLabel;
#endif
