#pragma once

#include <QWidget>

// The dashed accent outline over the whole screen while files are dragged over it. It takes no
// clicks.
class DropOverlay : public QWidget {
    Q_OBJECT
public:
    explicit DropOverlay(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
