#pragma once

#include <QWidget>

class OnboardingFlow;
class QLabel;
class StatusRow;

// The last step: what is in place, where to begin, and "Start Creating".
class ReadyStep : public QWidget {
    Q_OBJECT
public:
    ReadyStep(OnboardingFlow &flow, QWidget *parent = nullptr);

private:
    void update();

    OnboardingFlow &m_flow;
    QWidget *m_backendItem;
    QLabel *m_keyError;
};
