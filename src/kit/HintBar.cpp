/*
 * Builds the bar's row from the Look passed at construction and paints the background itself. The
 * close button's click is forwarded unchanged as dismissed(), and the bar does not hide itself.
 */
#include "kit/HintBar.h"

#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

HintBar::HintBar(
    const QString &icon, const QString &text, const QString &dismissLabel, const Look &look, QWidget *parent)
    : QWidget(parent), m_background(look.background)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(look.padding);
    layout->setSpacing(look.spacing);

    m_icon = new QLabel(this);
    // Drawn once at the pixel ratio the widget has during construction.
    m_icon->setPixmap(Icons::pixmap(icon, Theme::studioPurple(), 16, devicePixelRatioF()));
    m_icon->setFixedSize(16, 16);
    layout->addWidget(m_icon);

    m_text = new QLabel(text, this);
    layout->addWidget(m_text);
    layout->addStretch(1);

    m_dismiss = new QToolButton(this);
    m_dismiss->setAutoRaise(true);
    m_dismiss->setIcon(Icons::icon(QStringLiteral("xmark"), TextStyle::secondary(palette())));
    m_dismiss->setIconSize(QSize(look.dismissIconSize, look.dismissIconSize));
    m_dismiss->setAccessibleName(dismissLabel);
    m_dismiss->setToolTip(dismissLabel);
    layout->addWidget(m_dismiss);
    connect(m_dismiss, &QToolButton::clicked, this, &HintBar::dismissed);
}

void HintBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Fills the whole rectangle with the Look's colour on every paint, since a plain QWidget
    // paints nothing of its own.
    painter.fillRect(rect(), m_background);
}
