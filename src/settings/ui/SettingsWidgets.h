#pragma once

#include "kit/CommonWidgets.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <QUrl>

class QLabel;
class QLayout;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The pieces the settings panes are built from, beside the kit's CommonWidgets.
namespace SettingsWidgets {

// A block of a pane: a rounded box with a faint fill, its content stacked inside.
class GroupBox : public QFrame {
    Q_OBJECT
public:
    explicit GroupBox(QWidget *parent = nullptr);
    // A box that fills a widget that is one block.
    static GroupBox *filling(QWidget *widget);
    QVBoxLayout *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_content;
};

// A rounded, lightly filled row (a model, a code block).
class Tile : public QFrame {
    Q_OBJECT
public:
    explicit Tile(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Deletes every widget and layout a layout holds, for content that is built anew.
void removeAll(QLayout *layout);

// Monospaced, selectable text on a tile.
QWidget *codeBlock(const QString &text, qreal sizeFactor, QWidget *parent, QLabel **label = nullptr);

} // namespace SettingsWidgets
