/*
 * Builds the Generate tab around one GenerateSession, which every section, the Generate block and
 * the preview pane share by reference. The constructor lays the form column and preview into a
 * splitter, then adds the drop overlay, shortcuts and event filters; each step needs widgets made
 * by the one before it. Local files dragged onto the view, any text field or any scroll viewport
 * are routed through takesFiles and takeDroppedFiles to become the source image. The first show
 * sizes the split, restores the form and loads templates. Run signals bring up the disk-space
 * alert and desktop notifications.
 */
#include "generate/ui/GenerateView.h"

#include "backend/BackendViewModel.h"
#include "generate/CompletionNotice.h"
#include "generate/SourceFiles.h"
#include "generate/ui/AdvancedSection.h"
#include "generate/ui/BatchResultsStrip.h"
#include "generate/ui/BatchSection.h"
#include "generate/ui/DisclosureGroup.h"
#include "generate/ui/DropOverlay.h"
#include "generate/ui/GenerateBlock.h"
#include "generate/ui/ImageSourceSection.h"
#include "generate/ui/LoRASection.h"
#include "generate/ui/ModelSection.h"
#include "generate/ui/PreviewPane.h"
#include "generate/ui/PromptSection.h"
#include "generate/ui/SizeSection.h"
#include "generate/ui/TemplateFillSheet.h"
#include "generate/ui/TextOverlaySection.h"
#include "generate/ui/WorkflowStrip.h"
#include "kit/FlatScrollBarStyle.h"
#include "kit/SheetPresenter.h"
#include "kit/TextStyles.h"
#include "platform/DesktopNotifications.h"
#include "shell/MotionPreference.h"
#include "shell/Tabs.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int columnMinimum = 300;
constexpr int columnIdeal = 380;
constexpr int columnMaximum = 450;

// Keeps only local-file URLs, in their dropped order. Null mime data or data without URLs gives an
// empty list.
QList<QUrl> localFiles(const QMimeData *data)
{
    QList<QUrl> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

} // namespace

GenerateView::GenerateView(BackendViewModel &backend, ImageCache &cache, ToastManager &toasts,
    const QString &windowStateGroup, QWidget *parent)
    : QWidget(parent), m_session(backend, cache, toasts, windowStateGroup)
{
    setObjectName(QStringLiteral("generateView"));
    setAcceptDrops(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("generateSplit"));
    // Neither pane can be dragged to zero width, so each keeps its minimum width.
    m_split->setChildrenCollapsible(false);
    m_formScroll = new QScrollArea(m_split);
    m_formScroll->setObjectName(QStringLiteral("formScroll"));
    m_formScroll->setFrameShape(QFrame::NoFrame);
    m_formScroll->setWidgetResizable(true);
    m_formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_formScroll->verticalScrollBar()->setStyle(FlatScrollBarStyle::shared());
    m_formScroll->setMinimumWidth(columnMinimum);
    m_formScroll->setMaximumWidth(columnMaximum);
    m_formScroll->setWidget(buildForm());
    m_split->addWidget(m_formScroll);
    m_preview = new PreviewPane(m_session, m_split);
    m_preview->setMinimumWidth(300);
    m_split->addWidget(m_preview);
    // With stretch 0 for the column and 1 for the preview, any change in the view's width goes
    // entirely to the preview.
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    layout->addWidget(m_split);

    // Created after the splitter so it is stacked above it. resizeEvent keeps it the full size of
    // the view.
    m_dropOverlay = new DropOverlay(this);
    // Must follow buildForm, since the generate shortcut reads m_block, and the save and copy
    // shortcuts use m_preview.
    buildShortcuts();

    // Text fields would take a dropped file as its path in text; on this screen a file is a source.
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->installEventFilter(this);
    // Only children that exist at this point are filtered. A text field or scroll area added later
    // would handle drops itself.
    for (QAbstractScrollArea *area : findChildren<QAbstractScrollArea *>())
        area->viewport()->installEventFilter(this);

    // A new source image, however it came, opens its group: the thumbnail and the offer to reuse
    // its settings are there.
    connect(&m_session.form(), &GenerationForm::sourceChanged, this, [this] {
        // Only a non-empty path that differs from the last one seen opens the group. Clearing the
        // source, or a signal for the same path, leaves the group as the user set it.
        const QString path = m_session.form().settings().sourceImagePath.value_or(QString());
        if (!path.isEmpty() && path != m_shownSourcePath)
            m_groups.first()->setExpanded(true);
        m_shownSourcePath = path;
    });
    connect(&m_session.run(), &GenerationRun::diskWarning, this, &GenerateView::showDiskWarning);
    connect(&m_session.run(), &GenerationRun::finished, this, &GenerateView::announce);
    // A screen first shown before the backend connected loads its templates once it does.
    connect(&backend, &BackendViewModel::isConnectedChanged, this, [this](bool connected) {
        // Only a view already shown once reloads here, and only while its template list is still
        // empty. The first load itself happens in showEvent.
        if (connected && m_shownBefore && m_session.templates().templates().isEmpty())
            loadTemplates();
    });
}

GenerateView::~GenerateView() = default;

QWidget *GenerateView::buildForm()
{
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("generateForm"));
    auto *layout = new QVBoxLayout(column);
    // Narrow side margins: at its minimum the column still holds the widest row.
    layout->setContentsMargins(12, 16, 12, 16);
    layout->setSpacing(14);

    layout->addWidget(new WorkflowStrip(column));
    m_prompt = new PromptSection(m_session, column);
    connect(m_prompt, &PromptSection::templateChosen, this, &GenerateView::presentTemplateSheet);
    layout->addWidget(m_prompt);
    layout->addWidget(TextStyle::divider(column));
    layout->addWidget(new ModelSection(m_session, column));
    layout->addWidget(new SizeSection(m_session, column));
    layout->addWidget(TextStyle::divider(column));

    m_source = new ImageSourceSection(m_session, column);
    m_lora = new LoRASection(m_session, column);
    const struct {
        const char *title;
        const char *icon;
        QWidget *content;
    } groups[] = {
        { "Image Source", "photo.on.rectangle", m_source },
        { "LoRA Styles", "paintpalette", m_lora },
        { "Text Overlay", "textformat", new TextOverlaySection(m_session, column) },
        { "Advanced", "slider.horizontal.3", new AdvancedSection(m_session, column) },
        { "Batch Generation", "square.grid.2x2", new BatchSection(m_session, column) },
    };
    // Each group gets a disclosure header, an object name made from its title without spaces (for
    // example "disclosure_ImageSource"), a place in m_groups and a divider below it.
    for (const auto &group : groups) {
        auto *disclosure = new DisclosureGroup(
            QLatin1String(group.title), QLatin1String(group.icon), group.content, column);
        disclosure->header()->setObjectName(
            QStringLiteral("disclosure_") + QString::fromLatin1(group.title).remove(u' '));
        m_groups.append(disclosure);
        layout->addWidget(disclosure);
        layout->addWidget(TextStyle::divider(column));
    }

    // The block is created here, inside the scroll column, so it scrolls with the form and is
    // ready before buildShortcuts reads it.
    m_block = new GenerateBlock(m_session, column);
    layout->addWidget(m_block);
    m_batchStrip = new BatchResultsStrip(m_session, column);
    layout->addWidget(m_batchStrip);
    // The stretch keeps the sections packed at the top when the column is taller than its content.
    layout->addStretch(1);
    return column;
}

void GenerateView::buildShortcuts()
{
    // Each shortcut belongs to the view and gets an object name, so it can be found by name.
    const auto shortcut = [this](const QKeySequence &keys, const char *name, auto action) {
        auto *entry = new QShortcut(keys, this);
        entry->setObjectName(QLatin1String(name));
        connect(entry, &QShortcut::activated, this, action);
    };
    // Ctrl+Return is the Generate button's own key: it does what the button would, when it is there.
    const auto generate = [this] {
        QPushButton *button = m_block->generateButton();
        // When Cancel replaces the button during a run, or the button is disabled, the shortcut
        // does nothing. It never starts what the button could not.
        if (button->isVisible() && button->isEnabled())
            m_session.generate();
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), "generateShortcut", generate);
    // Ctrl+Enter covers the keypad Enter key as well as Return.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), "generateEnterShortcut", generate);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), "saveAsShortcut", [this] { m_preview->saveAs(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), "copyShortcut", [this] { m_preview->copy(); });
}

void GenerateView::setMotionPreference(const MotionPreference &motion)
{
    // The current setting is applied at once, and the connection keeps the strip following later
    // changes.
    m_batchStrip->setReduceMotion(motion.reduceMotion());
    connect(
        &motion, &MotionPreference::reduceMotionChanged, m_batchStrip, &BatchResultsStrip::setReduceMotion);
}

void GenerateView::setDesktopNotifications(DesktopNotifications *notifications)
{
    m_notifications = notifications;
    connect(notifications, &DesktopNotifications::activated, this, [this](quint64 number) {
        // take removes the entry, so a second click on the same notification, or an unknown
        // number, gives an empty path. The window is still raised and switched to this tab, but no
        // result is previewed.
        const QString path = m_announced.take(number);
        emit switchTabRequested(int(Tabs::Generate));
        emit raiseRequested();
        if (!path.isEmpty())
            m_session.previewResult(path);
    });
}

void GenerateView::useAsSource(const QString &path)
{
    m_session.form().setSourceImage(path);
    emit switchTabRequested(int(Tabs::Generate));
}

void GenerateView::reuseSettings(const QString &path)
{
    // The coroutine starts at once and its task is not kept. The QPointer lets the code after
    // co_await see whether the view was destroyed while reuseFrom ran.
    [](QPointer<GenerateView> self, QString path) -> QCoro::Task<> {
        const bool reused = co_await self->m_session.reuse().reuseFrom(path);
        if (self && reused)
            emit self->switchTabRequested(int(Tabs::Generate));
    }(this, path);
}

void GenerateView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Everything below runs only on the first show, when the view first has its real width.
    if (m_shownBefore)
        return;
    m_shownBefore = true;
    // The column starts at its ideal width; the preview takes the rest and every later resize.
    m_split->setSizes({ columnIdeal, qMax(0, width() - columnIdeal) });
    m_session.form().restoreWindowMemory();
    loadTemplates();
}

void GenerateView::loadTemplates()
{
    m_session.templates().load();
}

void GenerateView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_dropOverlay->setGeometry(rect());
}

void GenerateView::presentTemplateSheet(const PromptTemplate &entry)
{
    m_session.templates().select(entry);
    // A presenter given through setSheetPresenter is used as is. Otherwise one is made lazily on
    // the top-level window the first time a template is chosen.
    if (!m_sheets)
        m_sheets = new SheetPresenter(window());
    auto *sheet = new TemplateFillSheet(m_session.templates());
    connect(sheet, &TemplateFillSheet::promptApplied, &m_session.form(), &GenerationForm::setPrompt);
    connect(sheet, &TemplateFillSheet::finished, m_sheets, &SheetPresenter::close);
    // The sheet writes the filled prompt into the form, and its finished signal closes it through
    // the presenter.
    m_sheets->present(sheet, {});
}

void GenerateView::showDiskWarning(const DiskStatus &status)
{
    // Free space is shown with one decimal, so 2.345 reads "2.3".
    auto *alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Low Disk Space"),
        QStringLiteral("Only %1 GB of disk space remaining. Generation may fail if space runs out.")
            .arg(status.freeGb, 0, 'f', 1),
        QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("lowDiskSpaceAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    QPushButton *anyway = alert->addButton(QStringLiteral("Generate Anyway"), QMessageBox::AcceptRole);
    anyway->setObjectName(QStringLiteral("generateAnywayButton"));
    alert->addButton(QMessageBox::Cancel);
    connect(anyway, &QPushButton::clicked, this, [this] { m_session.generateSkippingDiskCheck(); });
    // open() returns immediately. The alert is window-modal and deletes itself on close. Only
    // Generate Anyway starts a generation, and Cancel just closes the alert.
    alert->open();
}

void GenerateView::announce(const RunOutcome &outcome)
{
    if (!m_notifications)
        return;
    // noticeFor decides from the outcome and whether the window is active. When it returns
    // nothing, no notification is sent.
    const std::optional<CompletionNotice::Notice> notice
        = CompletionNotice::noticeFor(outcome, isActiveWindow());
    if (!notice)
        return;
    const quint64 number = m_notifications->send({ notice->summary, notice->body, notice->imagePath });
    // The notification's number is remembered with its image path so that clicking it later can
    // preview that result.
    m_announced.insert(number, notice->imagePath);
}

bool GenerateView::takesFiles(const QMimeData *data) const
{
    // Any local file counts here, image or not. This lets the overlay show for every file drag,
    // and takeDroppedFiles filters by extension afterwards.
    return !localFiles(data).isEmpty();
}

void GenerateView::takeDroppedFiles(const QMimeData *data)
{
    // Other files are ignored; of several images, the last one is the source.
    for (const QUrl &url : localFiles(data)) {
        // Each accepted image calls useAsSource in turn, overwriting the previous one and
        // requesting the tab switch again.
        if (isAcceptedSourceImage(url.toLocalFile()))
            useAsSource(url.toLocalFile());
    }
}

void GenerateView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!takesFiles(event->mimeData()))
        return; // image data and the like: the window's importer takes it
    event->acceptProposedAction();
    // raise keeps the overlay above any widget stacked later.
    m_dropOverlay->raise();
    m_dropOverlay->show();
}

void GenerateView::dragMoveEvent(QDragMoveEvent *event)
{
    // Without accepting each move, the drag would be refused as the cursor moves over the view.
    if (takesFiles(event->mimeData()))
        event->acceptProposedAction();
}

void GenerateView::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dropOverlay->hide();
}

void GenerateView::dropEvent(QDropEvent *event)
{
    // The overlay is hidden before the check so it never stays up after a refused drop.
    m_dropOverlay->hide();
    if (!takesFiles(event->mimeData()))
        return;
    event->acceptProposedAction();
    takeDroppedFiles(event->mimeData());
}

bool GenerateView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // DragEnter events are handled through the DragMove type. The enter event type derives
        // from it, so both expose mimeData and acceptProposedAction.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!takesFiles(drag->mimeData()))
            break;
        drag->acceptProposedAction();
        m_dropOverlay->raise();
        m_dropOverlay->show();
        // Returning true keeps the text field or viewport from taking the drag itself, for example
        // a line edit inserting the file's path as text.
        return true;
    }
    case QEvent::DragLeave:
        m_dropOverlay->hide();
        // The leave event is not consumed, so the watched widget still gets it.
        break;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Drags that are not files fall through to the widget, so text dragged into a field still
        // works.
        if (!takesFiles(drop->mimeData()))
            break;
        m_dropOverlay->hide();
        drop->acceptProposedAction();
        takeDroppedFiles(drop->mimeData());
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
