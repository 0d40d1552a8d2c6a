// The desktop's programs, started with argument lists, never through a
// shell: nothing in a path can change what is run.
#pragma once

#include <string>
#include <vector>

// Whether ParaView is there: `paraview` on the path, or the desktop's
// handler of .vtk files.
bool ParaViewFound();
void OpenInParaView(const std::vector<std::string>& outputs);
// The folder in the desktop's file manager.
void OpenFolder(const std::string& folder);
