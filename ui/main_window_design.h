// The main window's design, one layout for every toolkit: the window, then
// its controls, each a named member, so that the views place them by name
// and a missing one fails to compile. Pixels at 96 dots per inch; colours
// as 0x00BBGGRR values; font heights in pixels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

using Colour = std::uint32_t;  // 0x00BBGGRR

inline constexpr Colour kWhite = 0x00FFFFFF;

struct FontDesign {
  std::string_view name = {};
  int height = 0;  // character height in pixels, internal leading excluded
};

struct DesignRect {
  int left = 0, top = 0, width = 0, height = 0;
};

struct ControlDesign {
  std::string_view name = {};     // what it is, as tests and tools look it up
  DesignRect place = {};
  std::string_view caption = {};  // button, check box, label
  std::string_view hint = {};     // shown on hover when not empty
  // What a screen reader says it is: empty for a control named by its own
  // caption.
  std::string_view accessibleName = {};
  std::optional<FontDesign> font = {};  // none: the window's font
  std::optional<Colour> colour = {};    // none: the window's colour
  int tabOrder = -1;                    // -1: takes no focus
};

struct MainWindowDesign {
  std::string_view caption;
  DesignRect outer;  // frame and caption included
  Colour colour;    // where the desktop's theme is the default light one
  FontDesign font;
  int pixelsPerInch;

  ControlDesign picture;      // a bitmap of exactly its size, shown unscaled
  ControlDesign creditLine;   // labels that size themselves to their text
  ControlDesign secondCreditLine;
  ControlDesign startButton;  // asks for files and converts them
  ControlDesign normaliseBox; // subtract the smallest x and y of all files
  ControlDesign waitingList;  // the files still waiting in the run
  int waitingRowHeight;
  ControlDesign cancelButton; // stops the run at its next line
  ControlDesign progressBar;  // the run's share done, by bytes
  ControlDesign progressText; // the file being read, "file k of n"
  ControlDesign summary;      // what the last run did, selectable
  ControlDesign summaryLinks; // the outputs' folder, ParaView

  std::string_view pictureResource;
  std::string_view dialogFileName;  // the open dialog's name box at each showing
  std::string_view dialogFilter;

  // Every control in the order the window makes them.
  std::array<const ControlDesign*, 11> Controls() const {
    return {&picture,      &creditLine,  &secondCreditLine, &startButton,  &normaliseBox, &waitingList,
            &cancelButton, &progressBar, &progressText,     &summary,      &summaryLinks};
  }
};

extern const MainWindowDesign kMainWindowDesign;
