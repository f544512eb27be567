/*
 * Builds the selection-mode bar and gives each control one path. Tag and Export open a
 * GalleryAlerts dialog whose callback runs a GalleryBatchOperations call, Rate calls the batch
 * straight from its menu, Delete asks first, and Done switches the GallerySelection off. The bar
 * holds references to the selection and batch objects it is given, and only Done changes the
 * selection. Every selectionChanged reruns updateCount, which rewrites the count label, the
 * accessible names and the enabled state of the four action controls.
 */
#include "gallery/ui/GalleryBatchBar.h"

#include "gallery/GalleryBatchOperations.h"
#include "gallery/GallerySelection.h"
#include "gallery/ui/GalleryAlerts.h"
#include "gallery/ui/RatingMenuEntries.h"
#include "kit/Icons.h"
#include "kit/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

// Pixels kept free on the right for the badge, so the right margin becomes 12 + 108 = 120.
constexpr int connectionBadgeRoom = 108;

QPushButton *barButton(
    const char *objectName, const QString &text, const QString &icon, const QString &tooltip, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    // An empty icon name leaves the button without an icon, which is how Done is built.
    if (!icon.isEmpty())
        button->setIcon(Icons::paletteIcon(icon));
    button->setToolTip(tooltip);
    // The tooltip doubles as the accessible description, so the two always say the same.
    button->setAccessibleDescription(tooltip);
    return button;
}

} // namespace

GalleryBatchBar::GalleryBatchBar(GallerySelection &selection, GalleryBatchOperations &batch, QWidget *parent)
    : QWidget(parent), m_selection(selection), m_batch(batch)
{
    setObjectName(QStringLiteral("batchBar"));
    setAccessibleName(QStringLiteral("Selection actions"));
    auto *layout = new QHBoxLayout(this);
    // The window's connection badge sits in the bottom-right corner, over whatever is there.
    layout->setContentsMargins(12, 8, 12 + connectionBadgeRoom, 8);
    layout->setSpacing(8);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("selectedCount"));
    m_count->setFont(TextStyle::font(TextStyle::Role::Headline, m_count->font()));
    layout->addWidget(m_count);
    layout->addStretch(1);

    m_tag = barButton("batchTagButton", QStringLiteral("Tag"), QStringLiteral("tag"),
        QStringLiteral("Add a tag to all selected items"), this);
    connect(m_tag, &QPushButton::clicked, this, &GalleryBatchBar::askTag);
    layout->addWidget(m_tag);

    m_rate = new QToolButton(this);
    m_rate->setObjectName(QStringLiteral("batchRateMenu"));
    m_rate->setText(QStringLiteral("Rate"));
    m_rate->setIcon(Icons::paletteIcon(QStringLiteral("star")));
    m_rate->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_rate->setAutoRaise(true); // borderless
    // A click opens the rating menu at once, because the button has no action of its own.
    m_rate->setPopupMode(QToolButton::InstantPopup);
    m_rate->setFixedWidth(80);
    m_rate->setToolTip(QStringLiteral("Rate all selected items"));
    m_rate->setAccessibleDescription(m_rate->toolTip());
    auto *ratings = new QMenu(m_rate);
    ratings->setObjectName(QStringLiteral("batchRateEntries"));
    ratings->setAccessibleName(QStringLiteral("Rate"));
    // Ratings go straight to the batch with no confirmation. The menu is a child of the button, so
    // it cannot call back into a destroyed bar.
    addRatingEntries(
        ratings, QStringLiteral("batchRate%1Action"), [this](int stars) { m_batch.rate(stars); });
    m_rate->setMenu(ratings);
    layout->addWidget(m_rate);

    m_export = barButton("batchExportButton", QStringLiteral("Export"), QStringLiteral("square.and.arrow.up"),
        QStringLiteral("Export selected items to a folder"), this);
    connect(m_export, &QPushButton::clicked, this, &GalleryBatchBar::chooseFolder);
    layout->addWidget(m_export);

    m_delete = barButton("batchDeleteButton", QStringLiteral("Delete"), QStringLiteral("trash"),
        QStringLiteral("Delete all selected items"), this);
    // Replaces the palette icon that barButton set with one in a fixed red, which does not follow
    // the palette.
    m_delete->setIcon(Icons::icon(QStringLiteral("trash"), QColor(0xd7, 0x26, 0x1e)));
    connect(m_delete, &QPushButton::clicked, this, &GalleryBatchBar::confirmDelete);
    layout->addWidget(m_delete);

    m_done = barButton(
        "batchDoneButton", QStringLiteral("Done"), QString(), QStringLiteral("Exit selection mode"), this);
    m_done->setDefault(false);
    // Done is the one control updateCount never disables, so selection mode can be left with
    // nothing chosen.
    connect(m_done, &QPushButton::clicked, this, [this] { m_selection.setActive(false); });
    layout->addWidget(m_done);

    connect(&m_selection, &GallerySelection::selectionChanged, this, &GalleryBatchBar::updateCount);
    // Runs once here so the label and the enabled states are right before the first
    // selectionChanged arrives.
    updateCount();
}

void GalleryBatchBar::confirmDelete()
{
    // With nothing selected no alert opens at all, whether the request comes from the button or
    // the Delete key.
    if (m_selection.isEmpty())
        return;
    // The alert opens without waiting, so the batch object is tracked by a QPointer. The deletion
    // is dropped if that object is gone by the time "Delete All" is pressed.
    GalleryAlerts::confirmDeleteSelected(window(), [batch = QPointer(&m_batch)] {
        if (batch)
            batch->deleteSelected();
    });
}

void GalleryBatchBar::askTag()
{
    // The alert may outlive the bar, so both callbacks check this pointer before touching
    // m_tagText or m_batch.
    QPointer self(this);
    GalleryAlerts::askBatchTag(
        window(), m_tagText,
        [self](const QString &typed) {
            if (!self)
                return;
            // Emptied once a tag goes out; spaces alone send nothing and stay.
            self->m_tagText = GalleryBatchOperations::tagFrom(typed).isEmpty() ? typed : QString();
            // The batch receives the raw typed text, not the result of tagFrom.
            self->m_batch.tag(typed);
        },
        [self](const QString &typed) {
            if (self)
                self->m_tagText = typed;
        });
}

void GalleryBatchBar::chooseFolder()
{
    if (m_selection.isEmpty())
        return;
    GalleryAlerts::chooseExportFolder(
        window(), m_selection.count(), [batch = QPointer(&m_batch)](const QString &folder) {
            if (batch)
                batch->exportTo(folder);
        });
}

void GalleryBatchBar::updateCount()
{
    const qsizetype count = m_selection.count();
    m_count->setText(QStringLiteral("%1 selected").arg(count));
    const bool any = count > 0;
    for (QWidget *control : std::initializer_list<QWidget *>{ m_tag, m_rate, m_export, m_delete })
        control->setEnabled(any);
    // With 3 selected these read "Tag 3 selected items" and so on. The visible text and the
    // tooltips stay the same.
    m_tag->setAccessibleName(QStringLiteral("Tag %1 selected items").arg(count));
    m_rate->setAccessibleName(QStringLiteral("Rate %1 selected items").arg(count));
    m_export->setAccessibleName(QStringLiteral("Export %1 selected items").arg(count));
    m_delete->setAccessibleName(QStringLiteral("Delete %1 selected items").arg(count));
}

void GalleryBatchBar::paintEvent(QPaintEvent *)
{
    // A bar of its own over the content: the window colour with a line along the top.
    QPainter painter(this);
    // A plain QWidget does not fill its own background, so the bar paints the window colour itself
    // before drawing the one-pixel Mid line along its top edge.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
}
