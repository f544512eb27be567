#pragma once

#include <QWidget>

class UpdateChecker;

// The sheet that offers a newer version: what is new, and Skip, Remind Me Later and Download; a
// mandatory update offers only Quit App and Download, and the sheet stays up after downloading.
class UpdateNotificationView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 450;

    explicit UpdateNotificationView(UpdateChecker &checker, QWidget *parent = nullptr);

signals:
    // The sheet is done and should close.
    void finished();
    // The user chose Quit App.
    void quitRequested();
};
