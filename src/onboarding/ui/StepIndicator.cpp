/*
 * Draws a row of rounded capsules, one per step. Every capsule up to and including the current
 * step is filled in the accent purple, and the rest in a faded secondary colour. An accessibility
 * factory, installed once per process, makes the widget read as static text, so its accessible
 * name "Step n of total", kept current by setStep, is what gets announced.
 */
#include "onboarding/ui/StepIndicator.h"

#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace {

constexpr int capsuleHeight = 4;
constexpr int gap = 8;
constexpr int sidePadding = 40;
constexpr int topPadding = 20;

// Read as text, not as an empty panel.
QAccessibleInterface *accessibleIndicator(const QString &className, QObject *object)
{
    // Asked about every class, so it returns null for all others and lets Qt fall back to its
    // default interfaces.
    if (className == QLatin1String("StepIndicator") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::StaticText);
    return nullptr;
}

} // namespace

StepIndicator::StepIndicator(int total, QWidget *parent) : QWidget(parent), m_total(total)
{
    // A function-local static runs the lambda only on the first construction, so the factory is
    // installed once however many indicators exist.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleIndicator);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("stepIndicator"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStep(0);
}

void StepIndicator::setStep(int step)
{
    m_step = step;
    // step counts from 0, so step 1 with 4 in total reads "Step 2 of 4".
    setAccessibleName(QStringLiteral("Step %1 of %2").arg(step + 1).arg(m_total));
    update();
}

QSize StepIndicator::sizeHint() const
{
    // Allows 40 px per capsule plus the side padding: 4 steps give 80 + 160 = 240 by 24.
    return { 2 * sidePadding + m_total * 40, topPadding + capsuleHeight };
}

void StepIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The width left after padding and gaps is split evenly; a 400 px widget with 4 steps gives
    // (400 − 80 − 24) / 4 = 74 px per capsule.
    const qreal width = (this->width() - 2.0 * sidePadding - gap * (m_total - 1)) / m_total;
    const QColor later = Theme::withOpacity(TextStyle::secondary(palette()), 0.3);
    for (int index = 0; index < m_total; ++index) {
        const QRectF capsule(sidePadding + index * (width + gap), topPadding, width, capsuleHeight);
        // <= includes the current step, so step 0 already fills the first capsule.
        painter.setBrush(index <= m_step ? Theme::studioPurple() : later);
        painter.drawRoundedRect(capsule, capsuleHeight / 2.0, capsuleHeight / 2.0);
    }
}
