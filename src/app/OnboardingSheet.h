#pragma once

#include <QWidget>

#include <functional>

class BackendViewModel;
class MotionPreference;

// Builds the first-run walkthrough for the shell's sheet, fresh each time it is shown; the
// walkthrough's last button calls finish, and the shell closes the sheet.
std::function<QWidget *(std::function<void()> finish)> onboardingSheet(
    BackendViewModel &backend, MotionPreference &motion);
