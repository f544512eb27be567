#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <QUrl>

class QLabel;
class QLayout;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The pieces the settings panes are built from.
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

// The accent-filled button of a block's main action.
void makeProminent(QPushButton *button);
// A small button with a frame.
void makeSmall(QPushButton *button);

// An icon of the app's set, drawn at the screen's pixel ratio.
QLabel *icon(const QString &name, const QColor &colour, int size, QWidget *parent);
// An icon and a caption in one row; the caption wraps.
QWidget *captionWithIcon(const QString &iconName, const QString &text, const QColor &colour, QWidget *parent);
// Monospaced, selectable text on a tile.
QWidget *codeBlock(const QString &text, qreal sizeFactor, QWidget *parent, QLabel **label = nullptr);
// Text in the link colour that opens a web address in the browser.
QToolButton *linkButton(const QString &text, const QUrl &address, QWidget *parent);

// The status colours of the settings panes.
QColor green();
QColor orange();
QColor red();
QColor blue();

} // namespace SettingsWidgets
