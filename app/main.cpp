// The program entry: kibra over the backend of the system it was built for.

#include <iostream>

#include "app/program.h"
#include "platform/core/native_backend.h"

int main() { return RunProgram(platform::MakeNativeBackend, std::cerr); }
