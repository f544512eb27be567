/*
 * A checkable, auto-exclusive flat button for one provider choice. Inside it are a mark icon, the
 * title with an optional badge for the recommended provider, and a caption subtitle. setSelected
 * keeps the checked state and the mark icon in step; it is wired to toggled, so clicks and calls
 * from code take the same path. paintEvent draws the card itself: the outline and fill depend on
 * the checked state and hover, and a dotted inner ring shows focus.
 */
#include "onboarding/ui/ProviderOptionButton.h"

#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"
#include "onboarding/OnboardingChoices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Edge of the square mark in device-independent pixels; the icon pixmap is requested at this size.
constexpr int markSize = 20;
}

ProviderOptionButton::ProviderOptionButton(const OnboardingProvider &provider, QWidget *parent)
    : QPushButton(parent), m_identifier(provider.identifier)
{
    // An object name per identifier, so each option can be found by name.
    setObjectName(QStringLiteral("provider-") + provider.identifier);
    setCheckable(true);
    // Checking one button unchecks the other auto-exclusive buttons with the same parent.
    setAutoExclusive(true);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(provider.title);
    setAccessibleDescription(
        provider.recommended ? QStringLiteral("Recommended. ") + provider.subtitle : provider.subtitle);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    m_mark = new QLabel(this);
    m_mark->setFixedSize(markSize, markSize);
    row->addWidget(m_mark);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto *title = new QLabel(provider.title, this);
    QFont medium = title->font();
    medium.setWeight(QFont::DemiBold);
    title->setFont(medium);
    titleRow->addWidget(title);
    if (provider.recommended) {
        QLabel *badge = TextStyle::label(QStringLiteral("Recommended"), TextStyle::Role::Caption2, this);
        badge->setObjectName(QStringLiteral("recommendedBadge"));
        badge->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: 4px;"
                                            " padding: 1px 6px; }")
                                 .arg(Theme::studioPurple().name()));
        titleRow->addWidget(badge);
    }
    titleRow->addStretch();
    texts->addLayout(titleRow);
    QLabel *subtitle = TextStyle::caption(provider.subtitle, this);
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);

    // Otherwise the child labels would take the clicks; this lets mouse events through to the
    // button.
    for (QLabel *label : findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QPushButton::toggled, this, &ProviderOptionButton::setSelected);
    // Draws the unchecked mark at once, since toggled does not fire for the initial state.
    setSelected(false);
}

void ProviderOptionButton::setSelected(bool selected)
{
    // setChecked emits toggled, which calls back here with the same value; this equality check
    // then ends the loop.
    if (isChecked() != selected)
        setChecked(selected);
    const QColor colour = selected ? Theme::studioPurple() : TextStyle::secondary(palette());
    m_mark->setPixmap(
        Icons::pixmap(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), colour,
            markSize, devicePixelRatioF()));
    update();
}

QSize ProviderOptionButton::sizeHint() const
{
    // The layout's hint replaces QPushButton's text-based hint, which would ignore the child
    // labels.
    return layout()->sizeHint();
}

void ProviderOptionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    const QColor outline
        = isChecked() ? Theme::studioPurple() : Theme::withOpacity(TextStyle::secondary(palette()), 0.2);
    // When checked: an accent outline 1.5 wide; otherwise the secondary colour at 20% opacity, 1
    // wide.
    painter.setPen(QPen(outline, isChecked() ? 1.5 : 1));
    painter.setBrush(
        Theme::withOpacity(isChecked() ? Theme::studioPurple() : ink, underMouse() ? 0.08 : 0.04));
    // Inset by one so the pen is not clipped at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::studioPurple(), 2, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Inset by three so the focus ring sits inside the outline.
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 6, 6);
    }
}
