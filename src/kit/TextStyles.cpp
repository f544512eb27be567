/*
 * Turns a Role into a font made from a base font by a fixed size factor and boldness, and builds
 * labels, captions, section titles and dividers on top of it. Colours come from the widget's
 * palette: secondary is the placeholder-text colour, and tertiary is that colour at 70% of its
 * alpha. The label helpers take the parent's font as the base, so sizes follow the surrounding
 * widget. caption and sectionTitle are built on label, so a change to the Caption scale moves both
 * of them.
 */
#include "kit/TextStyles.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>

namespace TextStyle {

namespace {

// Size factor relative to the base font, and whether the role is bold; font() replaces the base's
// boldness with this flag.
struct Scale {
    double factor;
    bool bold;
};

Scale scaleOf(Role role)
{
    switch (role) {
    case Role::LargeTitle:
        return { 2.0, false };
    case Role::Title:
        return { 1.5, true };
    case Role::Title2:
        return { 1.3, false };
    case Role::Title3:
        return { 1.15, false };
    case Role::Headline:
        return { 1.0, true };
    case Role::Body:
        return { 1.0, false };
    case Role::Callout:
        return { 0.95, false };
    case Role::Subheadline:
        return { 0.9, false };
    case Role::Footnote:
        return { 0.85, false };
    case Role::Caption:
        return { 0.85, false };
    case Role::Caption2:
        return { 0.75, false };
    }
    // Reached only for a value outside the enum, which then reads as Body.
    return { 1.0, false };
}

} // namespace

QFont font(Role role, const QFont &base)
{
    const Scale scale = scaleOf(role);
    QFont result = base;
    // Example: a 12-point base with Title gives 18 points, bold; with Caption2 it gives 9 points,
    // not bold.
    result.setPointSizeF(base.pointSizeF() * scale.factor);
    result.setBold(scale.bold);
    return result;
}

QColor secondary(const QPalette &palette)
{
    return palette.color(QPalette::PlaceholderText);
}

QColor tertiary(const QPalette &palette)
{
    QColor colour = secondary(palette);
    // Multiplies the existing alpha: an opaque secondary becomes 0.7, and an already translucent
    // one gets fainter still.
    colour.setAlphaF(colour.alphaF() * 0.7f);
    return colour;
}

void makeSecondary(QWidget *widget)
{
    QPalette palette = widget->palette();
    // Only WindowText changes, which QLabel uses for its text; the widget keeps its other roles.
    palette.setColor(QPalette::WindowText, secondary(palette));
    widget->setPalette(palette);
}

QLabel *label(const QString &text, Role role, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    // With no parent, the label's own default font is the base.
    result->setFont(font(role, parent ? parent->font() : result->font()));
    return result;
}

QLabel *caption(const QString &text, QWidget *parent, bool secondaryColour)
{
    QLabel *result = label(text, Role::Caption, parent);
    if (secondaryColour)
        makeSecondary(result);
    return result;
}

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    // Caption's scale is not bold, so bold is forced on after the caption's size and colour are
    // set.
    QLabel *result = caption(text, parent);
    QFont bold = result->font();
    bold.setBold(true);
    result->setFont(bold);
    return result;
}

QLabel *headline(const QString &text, QWidget *parent)
{
    return label(text, Role::Headline, parent);
}

QFrame *divider(QWidget *parent, Qt::Orientation orientation)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    // With a Plain shadow the line is drawn in the foreground role, here Mid.
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace TextStyle
