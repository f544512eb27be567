/*
 * A status line made of a fixed-size icon label, the name, a stretch and a secondary-styled detail
 * at the far end. setStatus redraws the icon at the widget's pixel ratio and remembers the icon
 * name and tint for the getters. It also rebuilds the accessible name from the label and the
 * detail.
 */
#include "onboarding/ui/StatusRow.h"

#include "kit/Icons.h"
#include "kit/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int iconSize = 18;
}

StatusRow::StatusRow(const QString &label, QWidget *parent) : QWidget(parent), m_label(label)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(iconSize, iconSize);
    layout->addWidget(m_icon);
    auto *name = new QLabel(label, this);
    layout->addWidget(name);
    layout->addStretch();
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("detail"));
    TextStyle::makeSecondary(m_detail);
    layout->addWidget(m_detail);
}

void StatusRow::setStatus(const QString &icon, const QColor &tint, const QString &detail)
{
    m_iconName = icon;
    m_tint = tint;
    m_icon->setPixmap(Icons::pixmap(icon, tint, iconSize, devicePixelRatioF()));
    m_detail->setText(detail);
    // For example, "Backend" with the detail "Connected" is read out as "Backend: Connected".
    setAccessibleName(m_label + QStringLiteral(": ") + detail);
}

QString StatusRow::detail() const
{
    return m_detail->text();
}
