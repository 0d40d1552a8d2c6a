// The main window's design: the window, then one row per control in the
// order the form creates them. Pixels at 96 dots per inch.
#include "Unit1_design.h"

namespace {

// All three bytes are equal, so the grey is the same whether read as red-green-blue or
// blue-green-red.
constexpr TColor kWindowGrey = 15066597;  // 0xE5E5E5

// STARTClick is looked up by its spelling: PublishedHandler throws when the form publishes no
// method of that name. The row names are the ones TForm1 passes to Component, so change both
// together. Focus follows tabOrder, not row order: START 0, Normieren 1, ListBox1 2; rows that
// leave it out keep -1 and take no focus.
constexpr ControlDesign kControls[] = {
    {.name = "Image1", .kind = ControlKind::Image, .left = 16, .top = 16, .width = 153, .height = 137,
     .picture = "Image1.bmp"},
    {.name = "Label1", .kind = ControlKind::Label, .left = 24, .top = 168, .width = 64, .height = 13,
     .caption = "free software", .autoSize = true},
    {.name = "Label2", .kind = ControlKind::Label, .left = 24, .top = 184, .width = 69, .height = 13,
     .caption = "Points to VTK", .autoSize = true},
    {.name = "START", .kind = ControlKind::Button, .left = 48, .top = 328, .width = 81, .height = 33,
     .caption = "START", .tabOrder = 0, .onClick = "STARTClick"},
    {.name = "Normieren", .kind = ControlKind::CheckBox, .left = 48, .top = 296, .width = 81, .height = 25,
     .caption = "Normieren", .color = kWindowGrey,
     .hint = "calculation of x and y minimum over all files and after this subtraction from all x ynd y values",
     .tabOrder = 1},
    {.name = "ListBox1", .kind = ControlKind::ListBox, .left = 184, .top = 16, .width = 257, .height = 345,
     .font = FontDesign{"Arial", 15}, .color = clWindow, .tabOrder = 2, .border = false, .itemHeight = 17},
    {.name = "OpenDialog1", .kind = ControlKind::OpenDialog, .caption = "*.xyz", .filter = "*.xyz",
     .options = ofReadOnly | ofHideReadOnly | ofAllowMultiSelect | ofEnableSizing},
};

}  // namespace

// The header's extern declaration gives this const object external linkage. The controls member
// only views kControls, whose static storage keeps the rows alive.
const FormDesign TForm1Design = {
    .name = "Form1",
    .caption = "Quarnel conversion Tool for ParaView",
    .left = 92,
    .top = 91,
    .width = 466,
    .height = 414,
    .color = kWindowGrey,
    .font = {"MS Sans Serif", 11},
    .pixelsPerInch = 96,
    .controls = kControls,
};
