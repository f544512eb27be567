/*
 * Shows the system-check page. One panel holds four status rows (backend, chip, free disk,
 * memory), a busy bar while system info loads, and a red error line if loading failed. update
 * redraws everything from the flow. It runs at construction and on connectionChanged and
 * systemInfoChanged. The chip and memory rows stay hidden until the flow has system info, and the
 * disk row also needs a free-disk value. Continue follows canContinueSystemCheck, and keyboard
 * focus is sent to whichever button is usable.
 */
#include "onboarding/ui/SystemCheckStep.h"

#include "kit/CommonWidgets.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/SystemCheck.h"
#include "onboarding/ui/StatusRow.h"
#include "onboarding/ui/StepParts.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int listWidth = 340;
// One icon name shared by the disk and memory warnings.
const QString warningIcon = QStringLiteral("exclamationmark.triangle.fill");

// A status row with its captions under it.
QWidget *rowWithCaption(
    StatusRow *row, const QString &caption, const QString &warning, QWidget **warningWidget, QWidget *parent)
{
    // Places the row in a block with a caption and a warning below it, both indented 26 px to sit
    // under the row's text (18 px icon plus 8 px spacing). The row is reparented into the block,
    // and the warning is handed back through the pointer so the caller can show or hide it on its
    // own.
    auto *block = new QWidget(parent);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    row->setParent(block);
    layout->addWidget(row);
    QLabel *note = TextStyle::caption(caption, block);
    note->setWordWrap(true);
    note->setContentsMargins(26, 0, 0, 0);
    layout->addWidget(note);
    *warningWidget = CommonWidgets::captionWithIcon(warningIcon, warning, CommonWidgets::orange(), block);
    (*warningWidget)->setContentsMargins(26, 0, 0, 0);
    layout->addWidget(*warningWidget);
    return block;
}

} // namespace

SystemCheckStep::SystemCheckStep(OnboardingFlow &flow, QWidget *parent) : QWidget(parent), m_flow(flow)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 8, 40, 24);
    layout->setSpacing(12);
    layout->addStretch();
    StepParts::addHeader(
        layout, QStringLiteral("cpu"), 40, Theme::studioPurple(), QStringLiteral("System Check"), this);

    // A faint tint of the text colour, at 5% opacity.
    auto *panel = new StepParts::Panel(Theme::withOpacity(palette().color(QPalette::WindowText), 0.05), this);
    panel->setFixedWidth(listWidth);
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(14, 12, 14, 12);
    rows->setSpacing(10);

    m_backend = new StatusRow(QStringLiteral("Backend"), panel);
    m_backend->setObjectName(QStringLiteral("backendRow"));
    rows->addWidget(m_backend);
    m_chip = new StatusRow(QStringLiteral("Chip"), panel);
    m_chip->setObjectName(QStringLiteral("chipRow"));
    rows->addWidget(m_chip);

    // Created without a parent; rowWithCaption reparents it into its block.
    m_diskRow = new StatusRow(QStringLiteral("Free Disk"));
    m_diskRow->setObjectName(QStringLiteral("diskRow"));
    m_disk = rowWithCaption(m_diskRow, QStringLiteral("AI models require 5–10 GB of disk space to download"),
        QStringLiteral("Models need disk space — consider freeing up storage."), &m_diskWarning, panel);
    m_diskWarning->setObjectName(QStringLiteral("diskWarning"));
    rows->addWidget(m_disk);

    m_memoryRow = new StatusRow(QStringLiteral("RAM"));
    m_memoryRow->setObjectName(QStringLiteral("memoryRow"));
    m_memory = rowWithCaption(m_memoryRow, QStringLiteral("Local LLM needs 8–16 GB of memory"),
        QStringLiteral("16 GB+ recommended for local LLM."), &m_memoryWarning, panel);
    m_memoryWarning->setObjectName(QStringLiteral("memoryWarning"));
    rows->addWidget(m_memory);

    m_spinner = new QProgressBar(panel);
    m_spinner->setObjectName(QStringLiteral("systemInfoSpinner"));
    // A 0 to 0 range makes the bar show an indefinite busy animation instead of a percentage.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setMaximumSize(120, 6);
    m_spinner->setAccessibleName(QStringLiteral("Checking the system"));
    rows->addWidget(m_spinner, 0, Qt::AlignHCenter);

    m_error = TextStyle::caption(QString(), panel, false);
    m_error->setObjectName(QStringLiteral("systemInfoError"));
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, CommonWidgets::red());
    m_error->setPalette(red);
    rows->addWidget(m_error);

    layout->addWidget(panel, 0, Qt::AlignHCenter);
    layout->addSpacing(4);

    StepParts::addSkipAndContinue(layout, this, &m_skip, &m_continue);
    connect(m_skip, &QPushButton::clicked, &flow, &OnboardingFlow::skip);
    connect(m_continue, &QPushButton::clicked, &flow, &OnboardingFlow::continueFromSystemCheck);
    layout->addStretch();

    connect(&flow, &OnboardingFlow::connectionChanged, this, &SystemCheckStep::update);
    connect(&flow, &OnboardingFlow::systemInfoChanged, this, &SystemCheckStep::update);
    update();
}

void SystemCheckStep::update()
{
    const bool connected = m_flow.isConnected();
    // Until the flow reports a connection, the row shows "Starting..." in orange.
    if (connected)
        m_backend->setStatus(
            QStringLiteral("checkmark.circle.fill"), CommonWidgets::green(), QStringLiteral("Connected"));
    else
        m_backend->setStatus(
            QStringLiteral("circle.dotted"), CommonWidgets::orange(), QStringLiteral("Starting..."));
    m_continue->setEnabled(m_flow.canContinueSystemCheck());
    // Keyboard focus lands on a button that works.
    setFocusProxy(m_continue->isEnabled() ? m_continue : m_skip);

    const std::optional<JSONObject> &info = m_flow.systemInfo();
    m_chip->setVisible(bool(info));
    // Hidden first on every update and shown below only when a free-disk value exists, so a
    // reading that loses the value hides the row again.
    m_disk->setVisible(false);
    m_memory->setVisible(bool(info));
    // The spinner needs loading in progress and the error line needs it finished, so the two never
    // show together.
    m_spinner->setVisible(!info && m_flow.loadingSystemInfo());
    m_error->setVisible(!info && !m_flow.loadingSystemInfo() && !m_flow.systemInfoError().isEmpty());
    m_error->setText(m_flow.systemInfoError());
    // Without info, the chip and memory rows keep their last statuses but stay hidden.
    if (!info)
        return;

    m_chip->setStatus(QStringLiteral("desktopcomputer"), Theme::studioPurple(), SystemCheck::chipName(*info));
    const SystemCheck::Reading reading = SystemCheck::Reading::from(*info);
    // The disk row is filled only when the reading carries a free-disk value; it turns orange when
    // disk is low.
    if (reading.freeDiskGB) {
        m_disk->setVisible(true);
        m_diskRow->setStatus(QStringLiteral("internaldrive"),
            reading.diskIsLow() ? CommonWidgets::orange() : CommonWidgets::green(), reading.freeDiskText());
    }
    // Updated even without a disk value, but it sits inside the disk block, which then stays
    // hidden.
    m_diskWarning->setVisible(reading.diskIsLow());
    m_memoryRow->setStatus(QStringLiteral("memorychip"), Theme::studioPurple(), reading.memoryText());
    m_memoryWarning->setVisible(reading.memoryIsLow());
}
