#pragma once

#include <QPushButton>

struct OnboardingProvider;
class QLabel;

// One chat provider to pick: a check mark, the title (with its badge) over the subtitle, and an
// outline in the accent colour while it is the chosen one.
class ProviderOptionButton : public QPushButton {
    Q_OBJECT
public:
    ProviderOptionButton(const OnboardingProvider &provider, QWidget *parent = nullptr);

    QString identifier() const { return m_identifier; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_identifier;
    QLabel *m_mark;
};
