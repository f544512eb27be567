/*
 * Builds or restyles small widgets with the accent colour and the text styles, and supplies fixed
 * status colours. Each builder creates its widgets under the given parent and returns the
 * outermost one, so the parent owns them in the usual Qt way.
 */
#include "kit/CommonWidgets.h"

#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace CommonWidgets {

void makeProminent(QPushButton *button)
{
    const QColor accent = Theme::studioPurple();
    // The hover, pressed and focus states use lighter(112) and darker(125) tints of the accent; a
    // disabled button falls back to the palette's mid colour.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: 6px; padding: 5px 14px; font-weight: 600; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:pressed { background: %3; }"
                                         "QPushButton:focus { border: 2px solid %3; }"
                                         "QPushButton:disabled { background: palette(mid); }")
                              .arg(accent.name(), accent.lighter(112).name(), accent.darker(125).name()));
    button->setCursor(Qt::PointingHandCursor);
}

void makeSmall(QPushButton *button)
{
    button->setFont(TextStyle::font(TextStyle::Role::Callout, button->font()));
}

QLabel *icon(const QString &name, const QColor &colour, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The pixmap is rendered at the parent's device pixel ratio, or 1.0 when there is no parent.
    label->setPixmap(Icons::pixmap(name, colour, size, parent ? parent->devicePixelRatioF() : 1.0));
    label->setFixedSize(size, size);
    return label;
}

QWidget *captionWithIcon(const QString &iconName, const QString &text, const QColor &colour, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // An invalid colour means no custom colour. The third argument is then true, and the icon
    // takes the palette's secondary text colour.
    QLabel *caption = TextStyle::caption(text, row, !colour.isValid());
    if (colour.isValid()) {
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, colour);
        caption->setPalette(palette);
    }
    caption->setWordWrap(true);
    caption->setObjectName(QStringLiteral("caption"));
    const QColor iconColour = colour.isValid() ? colour : TextStyle::secondary(row->palette());
    if (!iconName.isEmpty())
        layout->addWidget(icon(iconName, iconColour, 14, row), 0, Qt::AlignTop);
    layout->addWidget(caption, 1);
    return row;
}

QToolButton *linkButton(const QString &text, const QUrl &address, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    // The tooltip shows the full address, which the visible text may not.
    button->setToolTip(address.toString());
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 0px; }"
                                         "QToolButton:hover { text-decoration: underline; }"
                                         "QToolButton:focus { text-decoration: underline; }")
                              .arg(Theme::studioPurple().name()));
    // The address is captured by value, and the button as context object ends the connection when
    // the button is destroyed.
    QObject::connect(
        button, &QToolButton::clicked, button, [address] { QDesktopServices::openUrl(address); });
    return button;
}

// The same tints as the toasts and the connection popover.
QColor green()
{
    return QColor(0x2E, 0xA0, 0x43);
}

QColor orange()
{
    return QColor(0xE0, 0x7B, 0x00);
}

QColor red()
{
    return QColor(0xD9, 0x3A, 0x32);
}

QColor blue()
{
    return QColor(0x2F, 0x7B, 0xE0);
}

} // namespace CommonWidgets
