/*
 * Builds one toast capsule: an icon label, a word-wrapped plain-text message and an Undo button in
 * a fixed-size row, inset by shadowMargin so paintEvent has room to draw the shadow around the
 * capsule. setToast fills the widgets from a ToastMessage, records its id and resizes the widget
 * to fit. A click on Undo disables the button and emits undoClicked with the id recorded by the
 * latest setToast. iconName and iconColour map each style to the icon name and tint passed to
 * Icons::pixmap.
 */
#include "shell/ui/ToastView.h"

#include "kit/Icons.h"
#include "kit/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

ToastView::ToastView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QHBoxLayout(this);
    // Each margin is shadowMargin plus the content padding: with shadowMargin 8 that gives 24 left
    // and right and 18 top and bottom. The outer 8 on every side stays clear for the shadow rings.
    layout->setContentsMargins(shadowMargin + 16, shadowMargin + 10, shadowMargin + 16, shadowMargin + 10);
    layout->setSpacing(8);
    // SetFixedSize makes the widget take its layout's size hint, so the adjustSize call in
    // setToast resizes it to each new message.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("toastIcon"));
    m_icon->setFixedSize(18, 18);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("toastMessage"));
    m_message->setWordWrap(true);
    // Plain text, so markup characters in a message are shown as typed.
    m_message->setTextFormat(Qt::PlainText);
    const QFont callout = TextStyle::font(TextStyle::Role::Callout, m_message->font());
    m_message->setFont(callout);
    // This cap also bounds the minimum width that setToast sets.
    m_message->setMaximumWidth(460);
    // At most two lines of the callout font.
    m_message->setMaximumHeight(QFontMetrics(callout).lineSpacing() * 2 + 2);
    layout->addWidget(m_message, 0, Qt::AlignVCenter);

    m_undo = new QPushButton(tr("Undo"), this);
    m_undo->setObjectName(QStringLiteral("toastUndo"));
    const QFont small = TextStyle::font(TextStyle::Role::Subheadline, m_undo->font());
    m_undo->setFont(small);
    m_undo->setCursor(Qt::PointingHandCursor);
    // The button is kept no taller than the subheadline font's height plus 8.
    m_undo->setMaximumHeight(QFontMetrics(small).height() + 8);
    layout->addWidget(m_undo, 0, Qt::AlignVCenter);
    // The lambda reads m_toastId when the click arrives, so it sends the id from the most recent
    // setToast.
    connect(m_undo, &QPushButton::clicked, this, [this] {
        m_undo->setEnabled(false); // one run per toast, however fast the clicks come
        emit undoClicked(m_toastId);
    });
}

QString ToastView::iconName(ToastStyle style)
{
    switch (style) {
    case ToastStyle::Success:
        return QStringLiteral("checkmark.circle.fill");
    case ToastStyle::Error:
        return QStringLiteral("xmark.circle.fill");
    case ToastStyle::Info:
        return QStringLiteral("info.circle.fill");
    }
    // Reached only for a value outside the three handled styles, and then the name is empty.
    return {};
}

QColor ToastView::iconColour(ToastStyle style)
{
    switch (style) {
    case ToastStyle::Success:
        return QColor(0x2E, 0xA0, 0x43);
    case ToastStyle::Error:
        return QColor(0xD9, 0x3A, 0x32);
    case ToastStyle::Info:
        return QColor(0x2F, 0x7B, 0xE0);
    }
    // Reached only for an unhandled style, and then the colour is invalid.
    return {};
}

void ToastView::setToast(const ToastMessage &toast)
{
    // Kept so the Undo click reports the toast that is on screen.
    m_toastId = toast.id;
    // The 18 matches the icon label's fixed size, and the widget's device pixel ratio is passed
    // along with it.
    m_icon->setPixmap(Icons::pixmap(iconName(toast.style), iconColour(toast.style), 18, devicePixelRatioF()));
    m_message->setText(toast.message);
    // Wrap only what does not fit on one line of the widest toast.
    const int oneLine = m_message->fontMetrics().horizontalAdvance(toast.message) + 2;
    // A message that measures 300 gets a minimum width of 302 and stays on one line. One that
    // measures 600 is clamped to 460 and wraps, within the two-line height cap.
    m_message->setMinimumWidth(qMin(oneLine, m_message->maximumWidth()));
    // Undo is shown only when the toast carries an undo action.
    m_undo->setVisible(bool(toast.undoAction));
    // Re-enables the button in case a click on the previous toast disabled it.
    m_undo->setEnabled(true);
    setAccessibleName(toast.message);
    m_message->setAccessibleName(toast.message);
    // Resizes to the new layout hint, which depends on the message and on whether Undo is visible.
    adjustSize();
}

void ToastView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The capsule is the widget rect inset by shadowMargin on each side. A radius of half its
    // height gives it fully round ends.
    const QRectF capsule = QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
    const qreal radius = capsule.height() / 2;

    // A soft shadow (black at 0.15, radius 6, 2 down) built from a few widening rings.
    painter.setPen(Qt::NoPen);
    for (int ring = 6; ring >= 1; --ring) {
        // Each ring is filled at alpha int(0.15 * 255 / 6), which is 6. Because the six rings
        // overlap, the area nearest the capsule is the darkest.
        painter.setBrush(QColor(0, 0, 0, int(0.15 * 255 / 6.0)));
        // Each ring grows by 0.6 per step, from 0.6 up to 3.6 at ring 6, around the capsule
        // shifted 2 down. The rings are drawn from the widest to the narrowest.
        const QRectF r = capsule.translated(0, 2).adjusted(-ring * 0.6, -ring * 0.6, ring * 0.6, ring * 0.6);
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }

    // The fill is the palette's window colour at 0.97 opacity, edged with a 0.5-wide pen in the
    // Mid colour.
    QColor material = palette().color(QPalette::Window);
    material.setAlphaF(0.97f);
    painter.setBrush(material);
    painter.setPen(QPen(palette().color(QPalette::Mid), 0.5));
    painter.drawRoundedRect(capsule, radius, radius);
}
