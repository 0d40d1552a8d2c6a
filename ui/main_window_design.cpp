/*
 * Holds the main window's layout as one constant that the views read by member name. The
 * initialisers have to keep the order in which MainWindowDesign declares its members, and each
 * place reads left, top, width, height.
 */
#include "main_window_design.h"

namespace {
constexpr Colour kWindowGrey = 15066597;  // 0xE5E5E5
}

// Positions are absolute, so moving one control means moving its neighbours by hand. START ends at
// 328 + 33 = 361, as does the waiting list at 16 + 345; Cancel and the progress bar both start 8
// pixels below, at 369. The summary's right edge, 16 + 425 = 441, meets the list's, 184 + 257. Tab
// orders run from 0 at START to 5 at the links, and controls without one take no focus.
const MainWindowDesign kMainWindowDesign = {
    .caption = "Quarnel conversion Tool for ParaView",
    .outer = {92, 91, 466, 522},
    .colour = kWindowGrey,
    .font = {"MS Sans Serif", 11},
    .pixelsPerInch = 96,
    .picture = {.name = "picture", .place = {16, 16, 153, 137}, .accessibleName = "Quarnel: points on a hill"},
    .creditLine = {.name = "creditLine", .place = {24, 168, 64, 13}, .caption = "free software"},
    .secondCreditLine = {.name = "secondCreditLine", .place = {24, 184, 69, 13}, .caption = "Points to VTK"},
    .startButton = {.name = "startButton", .place = {48, 328, 81, 33}, .caption = "START", .tabOrder = 0},
    .normaliseBox = {.name = "normaliseBox",
                     .place = {48, 296, 81, 25},
                     .caption = "Normieren",
                     .hint = "calculation of x and y minimum over all files and after this subtraction from all "
                             "x and y values",
                     .colour = kWindowGrey,
                     .tabOrder = 1},
    .waitingList = {.name = "waitingList",
                    .place = {184, 16, 257, 345},
                    .accessibleName = "Files waiting",
                    .font = FontDesign{"Arial", 15},
                    .colour = kWhite,
                    .tabOrder = 2},
    .waitingRowHeight = 17,
    .cancelButton = {.name = "cancelButton", .place = {48, 369, 81, 25}, .caption = "Cancel", .tabOrder = 3},
    .progressBar = {.name = "progressBar", .place = {184, 369, 257, 17}, .accessibleName = "Progress"},
    .progressText = {.name = "progressText", .place = {184, 390, 257, 15}, .accessibleName = "File being read"},
    .summary = {.name = "summary", .place = {16, 412, 425, 45}, .accessibleName = "Summary of the last run",
                .tabOrder = 4},
    .summaryLinks = {.name = "summaryLinks", .place = {16, 460, 425, 15}, .accessibleName = "Actions",
                     .tabOrder = 5},
    .pictureResource = "Image1.bmp",
    .dialogFileName = "*.xyz",
    .dialogFilter = "*.xyz",
};
