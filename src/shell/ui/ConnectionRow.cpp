/*
 * A row with a status icon, a bold label and a smaller secondary detail line. setConnected swaps
 * the icon between a green check and a red cross and rebuilds the accessible name from the stored
 * label. The constructor ends by calling it, so a new row starts out disconnected.
 */
#include "shell/ui/ConnectionRow.h"

#include "kit/Icons.h"
#include "kit/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ConnectionRow::ConnectionRow(const QString &label, const QString &detail, QWidget *parent)
    : QWidget(parent), m_label(label)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("connectionRowIcon"));
    // The fixed 16 px box matches the pixmap size setConnected requests, so swapping icons never
    // moves the text.
    m_icon->setFixedSize(16, 16);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel *title = TextStyle::caption(label, this, false);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    QLabel *subtitle = TextStyle::label(detail, TextStyle::Role::Caption2, this);
    TextStyle::makeSecondary(subtitle);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);
    setConnected(false);
}

void ConnectionRow::setConnected(bool connected)
{
    m_connected = connected;
    // Pixmaps are requested at the widget's current device pixel ratio so the 16 px icon is drawn
    // at the screen's density.
    m_icon->setPixmap(connected ? Icons::pixmap(QStringLiteral("checkmark.circle.fill"),
                          QColor(0x2E, 0xA0, 0x43), 16, devicePixelRatioF())
                                : Icons::pixmap(QStringLiteral("xmark.circle.fill"), QColor(0xD9, 0x3A, 0x32),
                                    16, devicePixelRatioF()));
    // E.g. the label "Python Backend" gives "Python Backend: connected".
    setAccessibleName(connected ? tr("%1: connected").arg(m_label) : tr("%1: disconnected").arg(m_label));
}
