/*
 * An inline notice: an accent-coloured icon, a wrapping plain-text message and an optional button,
 * over a faint accent-tinted rounded rectangle. After construction only the message can change,
 * through setMessage.
 */
#include "kit/InfoBanner.h"

#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

InfoBanner::InfoBanner(const QString &icon, const QString &message, const QString &action,
    std::function<void()> onAction, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("infoBanner"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto *iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("infoBannerIcon"));
    // Rendered at the widget's device pixel ratio so the 18 px icon stays sharp on dense screens.
    iconLabel->setPixmap(Icons::pixmap(icon, Theme::studioPurple(), 18, devicePixelRatioF()));
    iconLabel->setFixedSize(18, 18);
    layout->addWidget(iconLabel, 0, Qt::AlignVCenter);

    m_message = new QLabel(message, this);
    m_message->setObjectName(QStringLiteral("infoBannerMessage"));
    m_message->setWordWrap(true);
    // Plain text so a message containing markup characters shows exactly as given.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(TextStyle::font(TextStyle::Role::Callout, font()));
    TextStyle::makeSecondary(m_message);
    layout->addWidget(m_message, 1, Qt::AlignVCenter);

    // Without both a label and a callback no button is made, and m_button stays null.
    if (!action.isEmpty() && onAction) {
        m_button = new QPushButton(action, this);
        m_button->setObjectName(QStringLiteral("infoBannerAction"));
        // The callback is moved into the lambda, which keeps it for as long as the connection
        // lives.
        connect(m_button, &QPushButton::clicked, this, [onAction = std::move(onAction)] { onAction(); });
        layout->addWidget(m_button, 0, Qt::AlignVCenter);
    }
}

void InfoBanner::setMessage(const QString &message)
{
    m_message->setText(message);
}

QString InfoBanner::message() const
{
    return m_message->text();
}

void InfoBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The fill is the accent at 8 % opacity with no pen, so the edge is only the fill's rounded
    // outline.
    painter.setBrush(Theme::withOpacity(Theme::studioPurple(), 0.08));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}
