#pragma once
// The program from start to exit, over whichever backend it is given.

#include <functional>
#include <iosfwd>
#include <memory>

#include "platform/core/backend.h"
#include "platform/core/scale.h"

// Initialises the platform over the backend `makeBackend` makes for the
// scale the user asked for, names the application, creates the main window
// and runs the message loop until the window is closed; returns the exit
// status. A platform error that reaches
// here, whether at start-up or from the message loop itself (a failed wait,
// a lost display), ends the program with one line on `errors`, "kibra: "
// and what went wrong, and status 1. Errors inside a handler never get here:
// the application object shows them in its error box and goes on.
int RunProgram(
    const std::function<std::unique_ptr<platform::Backend>(platform::ScaleRequest)>& makeBackend,
    platform::ScaleRequest scale, std::ostream& errors);

// Whether the heap gives memory at all. Where it did not even when the
// program was loaded, the C++ runtime has no reserve to raise an exception
// with, and the first failure to allocate would abort the program: it ends
// first, with one line.
bool HeapAnswers();
