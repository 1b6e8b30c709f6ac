// The program: command line, start-up, and one of three runs: a script (automation), a
// window in real time, or — without a script and without a display — a headless demo that
// prints what it does.
#pragma once

namespace app {

int Main(int argc, char** argv);

}  // namespace app
