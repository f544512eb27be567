#pragma once

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class UpdateChecker;

// The Updates section: the running version, when the feed was last read, Check Now, the startup
// toggle and, when one is offered, the newer version with its Download button.
class UpdateSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit UpdateSettingsView(UpdateChecker &checker, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    UpdateChecker &m_checker;
    QLabel *m_lastChecked;
    QProgressBar *m_spinner;
    QPushButton *m_checkNow;
    QCheckBox *m_autoCheck;
    QWidget *m_offer;
    QLabel *m_offerText;
    QLabel *m_noFeed;
    QTimer m_clock; // "Last checked: 5 minutes ago" moves on while shown
};
