#pragma once

#include <QStringList>
#include <QToolButton>

class QActionGroup;

// A pop-up button for one of a few choices: it shows the chosen one and lists them all in its
// menu, the chosen one checked. Used where a combo box would do, because on this desktop a combo
// box is read out by its current text and loses the name it was given.
class ChoiceMenuButton : public QToolButton {
    Q_OBJECT

public:
    ChoiceMenuButton(const QString &menuTitle, const QStringList &choices, QWidget *parent = nullptr);

    int currentIndex() const { return m_current; }
    // Shows the choice without reporting it.
    void setCurrentIndex(int index);

signals:
    // The user picked a choice.
    void activated(int index);

private:
    QStringList m_choices;
    int m_current = -1;
};
