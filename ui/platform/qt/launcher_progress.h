// The run's share done on the program's entry in the desktop's dock or
// task bar, where the desktop offers it: the launcher entry signal that
// KDE Plasma's task manager, Dash to Dock and others show.
#pragma once

// `percent` from 0 to 100; a negative one takes the progress away.
void ShowLauncherProgress(int percent);
