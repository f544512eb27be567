#pragma once

#include <QWidget>

class OnboardingFlow;

// The first step: the logo, the welcome and "Get Started".
class WelcomeStep : public QWidget {
    Q_OBJECT
public:
    WelcomeStep(OnboardingFlow &flow, QWidget *parent = nullptr);
};
