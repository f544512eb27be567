/*
 * A frameless popup panel with two connection rows and the chosen image backend and chat provider,
 * shaped as a rounded body with an arrow pointing down. popUpAbove re-reads the preferences, sizes
 * the panel, places it above the anchor's center within the screen and stores where the arrow
 * should point. outline builds the shape from that stored x, and resizeEvent and paintEvent use it
 * for the window mask and the drawn border. Hiding emits closed.
 */
#include "shell/ui/ConnectionPopover.h"

#include "kit/TextStyles.h"
#include "shell/Preferences.h"
#include "shell/ui/ConnectionRow.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Height of the arrow under the body; the layout's bottom margin adds it so the content never
// covers the arrow.
constexpr int arrowHeight = 8;

QLabel *monospacedValue(QWidget *parent)
{
    auto *label = new QLabel(parent);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed-pitch font at 85% of the label's default point size.
    mono.setPointSizeF(label->font().pointSizeF() * 0.85);
    label->setFont(mono);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ConnectionPopover::ConnectionPopover(QWidget *parent) : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("connectionPopover"));
    // A click on the badge while open only closes the popover; it must not reopen it at once.
    setAttribute(Qt::WA_NoMouseReplay);
    setFixedWidth(300);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12 + arrowHeight);
    layout->setSpacing(10);

    layout->addWidget(TextStyle::headline(tr("Connection Status"), this));

    m_backendRow = new ConnectionRow(tr("Python Backend"), tr("Image generation & LLM (JSON-RPC)"), this);
    m_backendRow->setObjectName(QStringLiteral("pythonBackendRow"));
    layout->addWidget(m_backendRow);
    m_httpRow = new ConnectionRow(tr("Studio HTTP API"), tr("Port 8420 — Tonaro & Versel integration"), this);
    m_httpRow->setObjectName(QStringLiteral("httpApiRow"));
    layout->addWidget(m_httpRow);

    layout->addWidget(TextStyle::divider(this));

    // Each setting is a caption plus a selectable monospaced value in one row. The value label is
    // stored through the reference, so both member pointers are set before refreshPreferences runs
    // below.
    const auto addSetting = [&](const QString &caption, QLabel *&value, const char *name) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(TextStyle::caption(caption, this));
        value = monospacedValue(this);
        value->setObjectName(QLatin1String(name));
        row->addWidget(value);
        row->addStretch(1);
        layout->addLayout(row);
    };
    addSetting(tr("Image Backend:"), m_imageBackend, "imageBackendValue");
    addSetting(tr("LLM Provider:"), m_llmProvider, "llmProviderValue");
    refreshPreferences();
}

void ConnectionPopover::setBackendConnected(bool connected)
{
    m_backendRow->setConnected(connected);
}

void ConnectionPopover::setHttpApiAvailable(bool available)
{
    m_httpRow->setConnected(available);
}

void ConnectionPopover::refreshPreferences()
{
    const Preferences &preferences = Preferences::shared();
    m_imageBackend->setText(preferences.text(Preference::ImageBackend));
    m_llmProvider->setText(preferences.text(Preference::LLMProvider));
}

void ConnectionPopover::popUpAbove(QWidget *anchor)
{
    refreshPreferences();
    adjustSize();
    const QPoint anchorTop = anchor->mapToGlobal(QPoint(anchor->width() / 2, 0));
    // The arrow sits at the bottom, under the popover, pointing down at the badge.
    int x = anchorTop.x() - width() + 40;
    if (const QScreen *screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // Clamping can shift the popover sideways, so the arrow offset is worked out only after
        // it.
        x = qBound(area.left(), x, area.right() - width());
    }
    // The arrow's x relative to the popover; in the example, 1000-740 = 260, which is 40 px from
    // the right edge.
    m_arrowX = anchorTop.x() - x;
    // Leaves a 2 px gap between the arrow's tip and the top of the anchor.
    move(x, anchorTop.y() - height() - 2);
    show();
}

QPainterPath ConnectionPopover::outline() const
{
    // The arrow's height is taken off the bottom of the body, leaving room for the arrow inside
    // the widget.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - arrowHeight);
    QPainterPath path;
    path.addRoundedRect(body, 10, 10);
    // Before the first popUpAbove, m_arrowX is -1 and the arrow is centered; the bound keeps it 16
    // px away from the body's rounded corners.
    const qreal ax
        = qBound(body.left() + 16, qreal(m_arrowX < 0 ? width() / 2 : m_arrowX), body.right() - 16);
    QPainterPath arrow;
    // The base starts 1 px inside the body so the union leaves no seam between body and arrow.
    arrow.moveTo(ax - arrowHeight, body.bottom() - 1);
    arrow.lineTo(ax, body.bottom() + arrowHeight);
    arrow.lineTo(ax + arrowHeight, body.bottom() - 1);
    arrow.closeSubpath();
    return path.united(arrow);
}

void ConnectionPopover::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A shaped window rather than a translucent one: without a compositor translucency is black.
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
}

void ConnectionPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = outline();
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawPath(path);
}

void ConnectionPopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Emitted on every hide, including when the popup closes itself after a click outside it.
    emit closed();
}
