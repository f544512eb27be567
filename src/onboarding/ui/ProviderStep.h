#pragma once

#include <QList>
#include <QWidget>

class OnboardingFlow;
class ProviderOptionButton;
class QLineEdit;
class QPushButton;

// The third step: which language model the AI artist talks through.
class ProviderStep : public QWidget {
    Q_OBJECT
public:
    ProviderStep(OnboardingFlow &flow, QWidget *parent = nullptr);

private:
    void update();

    OnboardingFlow &m_flow;
    QList<ProviderOptionButton *> m_options;
    QWidget *m_keyBlock;
    QLineEdit *m_key;
    QPushButton *m_continue;
};
