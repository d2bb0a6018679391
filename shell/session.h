// One run of the program: the options, the backend, the window and its message loop.
#pragma once

namespace zv {
// Returns the program's exit code.
int RunGame(int argc, char** argv);
}  // namespace zv
