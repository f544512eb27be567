#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QPalette;
class QWidget;

// The app's type scale and text colours, so every screen sets a caption or a section title the
// same way. Sizes are relative to the widget's own font, which follows the desktop's.
namespace TextStyle {

enum class Role {
    LargeTitle,
    Title,
    Title2,
    Title3,
    Headline,
    Body,
    Callout,
    Subheadline,
    Footnote,
    Caption,
    Caption2
};

QFont font(Role role, const QFont &base);

// Secondary text (captions, hints) and tertiary text (the faintest details).
QColor secondary(const QPalette &palette);
QColor tertiary(const QPalette &palette);
// The label's text in the secondary colour.
void makeSecondary(QWidget *widget);

QLabel *label(const QString &text, Role role, QWidget *parent);
QLabel *caption(const QString &text, QWidget *parent, bool secondaryColour = true);
// The title over a group of rows ("Rating", "Details"): bold caption, secondary colour.
QLabel *sectionTitle(const QString &text, QWidget *parent);
QLabel *headline(const QString &text, QWidget *parent);
// A thin line in the palette's mid colour.
QFrame *divider(QWidget *parent, Qt::Orientation orientation = Qt::Horizontal);

} // namespace TextStyle
