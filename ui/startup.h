// The program's start-up: set up the application object, create the main
// window and run until it is closed. Always returns 0.
#pragma once

int QuarnelMain();
