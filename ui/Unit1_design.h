// The stored design of the main window.
#pragma once

#include "platform/design.h"

extern const FormDesign TForm1Design;
