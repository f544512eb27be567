#pragma once

#include <chrono>

// The shell's start-up delays, counted from the first showing of the main window, and how long
// the backend is kept for the screens' last requests once the window closes.
struct ShellTimings {
    std::chrono::milliseconds raiseDelay{ 300 };
    std::chrono::milliseconds updateCheckDelay{ 2000 };
    std::chrono::milliseconds lastRequestsDeadline{ 3000 };
};
