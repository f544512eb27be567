#pragma once

#include <QWidget>

class QPushButton;

// What a session without messages shows: the avatar, an invitation and the suggestion chips.
class ChatEmptyState : public QWidget {
    Q_OBJECT

public:
    explicit ChatEmptyState(QWidget *parent = nullptr);

    QList<QPushButton *> chips() const { return m_chips; }

signals:
    void suggestionChosen(const QString &text);

private:
    QList<QPushButton *> m_chips;
};
