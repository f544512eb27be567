/*
 * Provides the shared pieces the walkthrough pages are built from. There is a panel that paints
 * its own rounded fill, and a label fixed to one width that reports the height its wrapped text
 * needs. The helpers either add their widgets straight to a given layout (the header, the Skip and
 * Continue row) or return a widget for the caller to place (the caption, the prominent button).
 * Each widget is created with the given parent.
 */
#include "onboarding/ui/StepParts.h"

#include "kit/CommonWidgets.h"
#include "kit/TextStyles.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace StepParts {

Panel::Panel(QColor fill, QWidget *parent) : QFrame(parent), m_fill(std::move(fill)) { }

void Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    // The fill covers the whole widget with 10 px corners and no outline, in place of the frame's
    // own drawing.
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

void addHeader(QBoxLayout *layout, const QString &icon, int iconSize, const QColor &colour,
    const QString &title, QWidget *parent)
{
    layout->addWidget(CommonWidgets::icon(icon, colour, iconSize, parent), 0, Qt::AlignHCenter);
    QLabel *heading = TextStyle::label(title, TextStyle::Role::Title2, parent);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
}

CentredText::CentredText(const QString &text, int width, QWidget *parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setFixedWidth(width);
}

QSize CentredText::sizeHint() const
{
    // The height is computed at the fixed width, so the layout reserves exactly the lines the
    // wrapped text takes.
    return { width(), heightForWidth(width()) };
}

int CentredText::heightForWidth(int) const
{
    // The offered width is ignored; the label's own fixed width is the only one its text will wrap
    // to.
    return QLabel::heightForWidth(width());
}

QSize CentredText::minimumSizeHint() const
{
    // Minimum equals preferred, so a cramped layout cannot squeeze the label below its wrapped
    // height and cut off lines.
    return sizeHint();
}

QLabel *centredCaption(const QString &text, int width, QWidget *parent)
{
    auto *label = new CentredText(text, width, parent);
    label->setFont(TextStyle::font(TextStyle::Role::Caption, label->font()));
    TextStyle::makeSecondary(label);
    return label;
}

QPushButton *prominentButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    CommonWidgets::makeProminent(button);
    button->setFont(TextStyle::font(TextStyle::Role::Headline, button->font()));
    button->setMinimumWidth(180);
    button->setMinimumHeight(36);
    // As the default button it gets the default look and, inside a dialog, responds to Return.
    button->setDefault(true);
    return button;
}

void addSkipAndContinue(QBoxLayout *layout, QWidget *parent, QPushButton **skip, QPushButton **proceed)
{
    // The row starts without a parent; addLayout at the end makes it part of the given layout.
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch();
    *skip = new QPushButton(QStringLiteral("Skip"), parent);
    (*skip)->setObjectName(QStringLiteral("skipButton"));
    (*skip)->setMinimumWidth(96);
    row->addWidget(*skip);
    *proceed = new QPushButton(QStringLiteral("Continue"), parent);
    (*proceed)->setObjectName(QStringLiteral("continueButton"));
    (*proceed)->setMinimumWidth(96);
    (*proceed)->setDefault(true);
    // Only Continue is prominent and default; Skip stays a plain button.
    CommonWidgets::makeProminent(*proceed);
    row->addWidget(*proceed);
    row->addStretch();
    layout->addLayout(row);
}

} // namespace StepParts
