// A form's stored design as plain data: the window's properties and one row
// per control, in creation order. Units are those of the design: pixels at
// PixelsPerInch, colours as 0x00BBGGRR values, font heights in pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "open_options.h"

using TColor = std::uint32_t;  // 0x00BBGGRR

inline constexpr TColor clWindow = 0x00FFFFFF;

struct FontDesign {
  std::string_view name = {};
  int height = 0;                     // character height in pixels, internal leading excluded
};

enum class ControlKind { Image, Label, Button, CheckBox, ListBox, OpenDialog };

struct ControlDesign {
  std::string_view name = {};
  ControlKind kind = ControlKind::Label;
  int left = 0, top = 0, width = 0, height = 0;
  std::string_view caption = {};      // button, check box, label; the dialog's FileName
  std::optional<FontDesign> font = {};// none: the window's font
  std::optional<TColor> color = {};   // none: the window's colour
  std::string_view hint = {};         // shown on hover when not empty
  int tabOrder = -1;                  // -1: takes no focus
  std::string_view onClick = {};      // name of a published method of the form
  bool autoSize = false;              // label: sizes itself to its text
  bool border = true;                 // list box
  int itemHeight = 0;                 // list box row height
  std::string_view picture = {};      // image: resource name of the bitmap
  std::string_view filter = {};       // open dialog
  TOpenOptions options = {};          // open dialog
};

struct FormDesign {
  std::string_view name = {};
  std::string_view caption = {};
  int left = 0, top = 0, width = 0, height = 0;// outer size, frame included
  TColor color = 0;
  FontDesign font = {};
  int pixelsPerInch = 96;
  std::span<const ControlDesign> controls = {};
};
