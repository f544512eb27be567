/*
 * Builds the System section as three stacked blocks (machine information, backend actions, About)
 * and keeps the information block in step with the model. Whenever the model reports new system
 * information, the content inside the information block is thrown away and built again from the
 * model's current object: a key/value grid, then a disk bar and a memory row when their figures
 * exist. Show and hide events are passed on to the model. The buttons only call into the model and
 * never touch the widgets themselves.
 */
#include "settings/ui/SystemPane.h"

#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "settings/SystemInfoFormatting.h"
#include "settings/SystemInfoModel.h"
#include "settings/ui/AboutBlock.h"
#include "settings/ui/SettingsWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace CommonWidgets;
using namespace SettingsWidgets;
using SystemInfoFormatting::DiskUsage;

namespace {

constexpr int labelColumnWidth = 140;

// Plenty, and any level not listed, falls through to green; Low is orange and Critical red.
QColor diskColour(DiskUsage::Level level)
{
    switch (level) {
    case DiskUsage::Level::Critical:
        return red();
    case DiskUsage::Level::Low:
        return orange();
    case DiskUsage::Level::Plenty:
        break;
    }
    return green();
}

QLabel *boldCaption(const QString &text, QWidget *parent)
{
    QLabel *label = TextStyle::caption(text, parent, false);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

SystemPane::SystemPane(SystemInfoModel &model, UpdateChecker &checker, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("systemPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(buildInformationBlock());
    layout->addWidget(buildActionsBlock());
    layout->addWidget(new AboutBlock(checker, this));
    connect(&m_model, &SystemInfoModel::systemInfoChanged, this, &SystemPane::updateInformation);
    // The first build runs here, so the pane has content, at least the Load button, before the
    // model ever signals.
    updateInformation();
}

void SystemPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each show and hide is forwarded to the model, which decides what to do while the pane is
    // visible.
    m_model.paneShown();
}

void SystemPane::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model.paneHidden();
}

QWidget *SystemPane::buildInformationBlock()
{
    auto *box = new GroupBox(this);
    box->setObjectName(QStringLiteral("systemInformationBlock"));
    QVBoxLayout *layout = box->content();
    auto *header = new QHBoxLayout;
    header->addWidget(TextStyle::headline(QStringLiteral("System Information"), box));
    header->addStretch(1);
    auto *refresh = new QPushButton(QStringLiteral("Refresh"), box);
    refresh->setObjectName(QStringLiteral("refreshSystemInfo"));
    refresh->setToolTip(QStringLiteral("Refresh GPU, memory, and disk usage information"));
    makeSmall(refresh);
    // The model is the connection's context, so the button stops acting if the model is destroyed
    // first.
    connect(refresh, &QPushButton::clicked, &m_model, [this] { m_model.refresh(); });
    header->addWidget(refresh);
    layout->addLayout(header);
    // m_information keeps a fixed place in the box; updateInformation only swaps what is inside
    // its layout.
    m_information = new QWidget(box);
    m_informationLayout = new QVBoxLayout(m_information);
    m_informationLayout->setContentsMargins(0, 0, 0, 0);
    m_informationLayout->setSpacing(10);
    layout->addWidget(m_information);
    return box;
}

QWidget *SystemPane::buildActionsBlock()
{
    auto *box = new GroupBox(this);
    box->setObjectName(QStringLiteral("actionsBlock"));
    QVBoxLayout *layout = box->content();
    layout->addWidget(TextStyle::headline(QStringLiteral("Actions"), box));
    layout->addWidget(TextStyle::caption(
        QStringLiteral("Unload frees GPU and system memory. Reconnect restarts the Python backend."), box));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto *unload = new QPushButton(
        Icons::paletteIcon(QStringLiteral("memorychip")), QStringLiteral("Unload Model"), box);
    unload->setObjectName(QStringLiteral("unloadModel"));
    unload->setToolTip(QStringLiteral("Free GPU and system memory by unloading the currently loaded image "
                                      "generation model"));
    connect(unload, &QPushButton::clicked, &m_model, [this] { m_model.unloadModel(); });
    buttons->addWidget(unload);
    auto *reconnect = new QPushButton(Icons::paletteIcon(QStringLiteral("arrow.triangle.2.circlepath")),
        QStringLiteral("Reconnect Backend"), box);
    reconnect->setObjectName(QStringLiteral("reconnectBackend"));
    reconnect->setToolTip(
        QStringLiteral("Restart the Python backend process. Use if the backend becomes unresponsive."));
    connect(reconnect, &QPushButton::clicked, &m_model, &SystemInfoModel::reconnectBackend);
    buttons->addWidget(reconnect);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return box;
}

void SystemPane::updateInformation()
{
    // Deleting the previous content widget also deletes every label, grid and bar built inside it,
    // since they are its children.
    removeAll(m_informationLayout);
    auto *content = new QWidget(m_information);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_informationLayout->addWidget(content);

    const std::optional<JSONObject> &info = m_model.systemInfo();
    // Without information there is only a Load button, and the early return keeps addDiskBlock and
    // addMemoryRow, which dereference systemInfo(), from running.
    if (!info) {
        auto *load = new QPushButton(QStringLiteral("Load System Info"), content);
        load->setObjectName(QStringLiteral("loadSystemInfo"));
        load->setToolTip(QStringLiteral("Fetch system information (chip, RAM, disk space) from the backend"));
        makeSmall(load);
        connect(load, &QPushButton::clicked, &m_model, [this] { m_model.refresh(); });
        layout->addWidget(load, 0, Qt::AlignLeft);
        return;
    }

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("systemInfoGrid"));
    grid->setVerticalSpacing(8);
    grid->setHorizontalSpacing(12);
    // Labels get a column at least 140 pixels wide and the values take all the remaining width.
    grid->setColumnMinimumWidth(0, labelColumnWidth);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const auto &[key, value] : *info) { // ordered by key
        const QString label = SystemInfoFormatting::label(key);
        const QString text = SystemInfoFormatting::value(value);
        auto *name = new QLabel(label, content);
        name->setAlignment(Qt::AlignRight | Qt::AlignTop);
        TextStyle::makeSecondary(name);
        auto *shown = new QLabel(text, content);
        // Each value label is named after its raw key, e.g. key ram_gb gives value-ram_gb.
        shown->setObjectName(QStringLiteral("value-") + key);
        shown->setTextFormat(Qt::PlainText);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        shown->setWordWrap(true);
        shown->setMinimumWidth(10);
        // Screen readers hear the label and value as one phrase, joined by a space.
        shown->setAccessibleName(label + u' ' + text);
        grid->addWidget(name, row, 0);
        grid->addWidget(shown, row, 1);
        ++row;
    }
    layout->addLayout(grid);
    // Disk and memory follow the grid in this order, each after its own divider, and each adds
    // nothing when its figures are missing.
    addDiskBlock(content, layout);
    addMemoryRow(content, layout);
}

void SystemPane::addDiskBlock(QWidget *content, QVBoxLayout *layout)
{
    // Only reached with information present; when DiskUsage::from gives no value, the whole block,
    // divider included, is skipped.
    const std::optional<DiskUsage> disk = DiskUsage::from(*m_model.systemInfo());
    if (!disk)
        return;
    layout->addWidget(TextStyle::divider(content));
    auto *header = new QHBoxLayout;
    header->addWidget(boldCaption(QStringLiteral("Disk Usage"), content));
    header->addStretch(1);
    QLabel *figures = TextStyle::caption(disk->text(), content);
    figures->setObjectName(QStringLiteral("diskFigures"));
    header->addWidget(figures);
    layout->addLayout(header);

    auto *bar = new QProgressBar(content);
    bar->setObjectName(QStringLiteral("diskUsageBar"));
    // The bar counts in thousandths, finer than a percent: a used fraction of 0.7346 becomes 734,
    // the int cast truncating.
    bar->setRange(0, 1000);
    bar->setValue(int(disk->usedFraction() * 1000));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    // The level colours the filled part through the Highlight role and is also stored as the tint
    // property on the bar.
    const QColor tint = diskColour(disk->level());
    QPalette tinted = bar->palette();
    tinted.setColor(QPalette::Highlight, tint);
    bar->setPalette(tinted);
    bar->setProperty("tint", tint);
    bar->setAccessibleName(QStringLiteral("Disk usage"));
    bar->setAccessibleDescription(disk->accessibilityValue());
    // The text is hidden, but the format carries the same wording as the accessible description.
    bar->setFormat(disk->accessibilityValue());
    layout->addWidget(bar);

    // The warning line appears only at the Critical level; Low only turns the bar orange.
    if (disk->level() == DiskUsage::Level::Critical) {
        QWidget *warning = captionWithIcon(QStringLiteral("exclamationmark.triangle.fill"),
            QStringLiteral("Low disk space — generation may fail"), red(), content);
        warning->setObjectName(QStringLiteral("lowDiskWarning"));
        layout->addWidget(warning);
    }
}

void SystemPane::addMemoryRow(QWidget *content, QVBoxLayout *layout)
{
    // Memory comes from the ram_gb entry; without a number there, the row and its divider are
    // skipped.
    const std::optional<double> ram
        = SystemInfoFormatting::number(*m_model.systemInfo(), QStringLiteral("ram_gb"));
    if (!ram)
        return;
    layout->addWidget(TextStyle::divider(content));
    auto *row = new QWidget(content);
    row->setObjectName(QStringLiteral("memoryRow"));
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    const QString figure = SystemInfoFormatting::formatNumber(*ram);
    rowLayout->addWidget(boldCaption(QStringLiteral("System Memory"), row));
    rowLayout->addStretch(1);
    rowLayout->addWidget(TextStyle::caption(figure + QStringLiteral(" GB"), row));
    // Spoken as gigabytes rather than GB, e.g. a figure of 16 reads "System memory: 16 gigabytes".
    row->setAccessibleName(QStringLiteral("System memory: %1 gigabytes").arg(figure));
    layout->addWidget(row);
}
