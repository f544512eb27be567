/*
 * Draws a checkable header button with chevron, icon and title, and pairs it with a content widget
 * that is shown while the header is checked. The header's checked state is the group's only
 * expanded state: setExpanded just checks the header, and the toggled handler shows or hides the
 * content and passes the change on.
 */
#include "generate/ui/DisclosureGroup.h"

#include "kit/Icons.h"
#include "kit/TextStyles.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

namespace {

constexpr int chevronSize = 12;
constexpr int glyphSize = 16;
constexpr int gap = 6;

} // namespace

DisclosureHeader::DisclosureHeader(const QString &title, const QString &iconName, QWidget *parent)
    : QAbstractButton(parent), m_iconName(iconName)
{
    setText(title);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QFont medium = TextStyle::font(TextStyle::Role::Subheadline, font());
    medium.setWeight(QFont::Medium);
    setFont(medium);
}

QSize DisclosureHeader::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // Example: 12 + 6 + 16 + 6 + 4 = 44 pixels plus the title's width, and the taller of the icon
    // and a text line plus 8.
    return { chevronSize + gap + glyphSize + gap + textWidth + 4,
        qMax(glyphSize, fontMetrics().height()) + 8 };
}

void DisclosureHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal dpr = devicePixelRatioF();
    // The disabled palette greys the icon and title while the header is disabled.
    const QColor ink
        = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    const QColor secondary = TextStyle::secondary(palette());
    const int middle = height() / 2;
    // The chevron points down while expanded and right while collapsed, centred vertically like
    // the icon.
    painter.drawPixmap(QPoint(0, middle - chevronSize / 2),
        Icons::pixmap(isChecked() ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
            secondary, chevronSize, dpr));
    const int iconX = chevronSize + gap;
    painter.drawPixmap(QPoint(iconX, middle - glyphSize / 2), Icons::pixmap(m_iconName, ink, glyphSize, dpr));
    painter.setPen(ink);
    const QRect textRect(iconX + glyphSize + gap, 0, width() - iconX - glyphSize - gap, height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame is inset one pixel at the top and bottom.
        focus.rect = rect().adjusted(0, 1, 0, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

DisclosureGroup::DisclosureGroup(
    const QString &title, const QString &iconName, QWidget *content, QWidget *parent)
    : QWidget(parent), m_header(new DisclosureHeader(title, iconName, this)), m_content(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_header);
    // Reparents the content so the group owns it and deletes it with itself.
    content->setParent(this);
    layout->addWidget(content);
    // Hidden to match the header, which starts unchecked.
    content->hide();
    connect(m_header, &QAbstractButton::toggled, this, [this](bool expanded) {
        m_content->setVisible(expanded);
        // toggled fires only when the checked state really changes, so setExpanded with the
        // current value emits nothing.
        emit expandedChanged(expanded);
    });
}

bool DisclosureGroup::isExpanded() const
{
    return m_header->isChecked();
}

void DisclosureGroup::setExpanded(bool expanded)
{
    m_header->setChecked(expanded);
}
