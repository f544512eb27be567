#pragma once

#include <QWidget>

class OnboardingFlow;
class QLabel;
class QProgressBar;
class QPushButton;
class StatusRow;

// The second step: whether the backend runs, and what the machine offers the models.
class SystemCheckStep : public QWidget {
    Q_OBJECT
public:
    SystemCheckStep(OnboardingFlow &flow, QWidget *parent = nullptr);

private:
    void update();

    OnboardingFlow &m_flow;
    StatusRow *m_backend;
    StatusRow *m_chip;
    QWidget *m_disk;
    StatusRow *m_diskRow;
    QWidget *m_diskWarning;
    QWidget *m_memory;
    StatusRow *m_memoryRow;
    QWidget *m_memoryWarning;
    QProgressBar *m_spinner;
    QLabel *m_error;
    QPushButton *m_skip;
    QPushButton *m_continue;
};
