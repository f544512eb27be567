#pragma once

#include <QWidget>

class GenerateSession;
class InfoBanner;
class QLabel;
class QProgressBar;
class QPushButton;

// The foot of the form: the not-connected banner, the error line, Generate (or Cancel while a
// job runs), the progress bar with its line, and the shortcut hint.
class GenerateBlock : public QWidget {
    Q_OBJECT
public:
    GenerateBlock(GenerateSession &session, QWidget *parent = nullptr);

    QPushButton *generateButton() const { return m_generate; }

private:
    void update();

    GenerateSession &m_session;
    InfoBanner *m_banner;
    QLabel *m_error;
    QPushButton *m_generate;
    QPushButton *m_cancel;
    QProgressBar *m_progress;
    QLabel *m_progressLine;
};
