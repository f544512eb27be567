/*
 * Builds the foot of the form and keeps it in step with the shared GenerateSession. The
 * constructor creates the banner, error line, both prominent buttons, progress bar and progress
 * line. It then connects every backend, form, run and error signal to one private update. That
 * update rereads the whole state each time and sets text, visibility and enabled state. Generate
 * asks the session to generate, and Cancel cancels the session's run.
 */
#include "generate/ui/GenerateBlock.h"

#include "backend/BackendViewModel.h"
#include "generate/GenerateButtonState.h"
#include "generate/GenerateSession.h"
#include "generate/ui/FormWidgets.h"
#include "kit/Icons.h"
#include "kit/InfoBanner.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor cancelRed(211, 47, 47);

QPushButton *prominentButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    // The button stays 12 pixels taller than the style's natural height, whatever font the
    // platform uses.
    button->setMinimumHeight(button->sizeHint().height() + 12); // 6 points above and below
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    return button;
}

} // namespace

GenerateBlock::GenerateBlock(GenerateSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_banner = new InfoBanner(QStringLiteral("exclamationmark.triangle"),
        QStringLiteral("Backend not connected. Check Settings to reconnect."), QString(), {}, this);
    layout->addWidget(m_banner);

    // The error line is plain text so messages from the backend are shown literally. It is
    // selectable with the mouse so the text can be copied.
    m_error = TextStyle::caption(QString(), this, false);
    m_error->setObjectName(QStringLiteral("errorLine"));
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, cancelRed);
    m_error->setPalette(red);
    layout->addWidget(m_error);

    m_generate = prominentButton(this);
    m_generate->setObjectName(QStringLiteral("generateButton"));
    FormWidgets::fill(m_generate, Theme::studioPurple());
    layout->addWidget(m_generate);

    m_cancel = prominentButton(this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setText(QStringLiteral("Cancel"));
    // The filled symbol's cross is white: on a white glyph it would vanish, so the outline here.
    m_cancel->setIcon(Icons::icon(QStringLiteral("xmark.circle"), Qt::white));
    m_cancel->setToolTip(QStringLiteral("Cancel the current generation"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel image generation"));
    FormWidgets::fill(m_cancel, cancelRed);
    layout->addWidget(m_cancel);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("generationProgress"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(8);
    m_progress->setAccessibleName(QStringLiteral("Generation progress"));
    layout->addWidget(m_progress);
    m_progressLine = TextStyle::caption(QString(), this);
    m_progressLine->setObjectName(QStringLiteral("progressLine"));
    m_progressLine->setWordWrap(true);
    layout->addWidget(m_progressLine);

    layout->addWidget(
        TextStyle::caption(QStringLiteral("Ctrl+Return to generate"), this), 0, Qt::AlignHCenter);

    connect(m_generate, &QPushButton::clicked, this, [this] { m_session.generate(); });
    // Cancel goes to the run directly, not through the session.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_session.run().cancel(); });
    BackendViewModel &backend = m_session.backend();
    // This update is the class's own private method, which hides QWidget::update. Each of these
    // signals triggers a full refresh of the block, not only the part that changed.
    connect(&backend, &BackendViewModel::isConnectedChanged, this, &GenerateBlock::update);
    connect(&backend, &BackendViewModel::isGeneratingChanged, this, &GenerateBlock::update);
    connect(&m_session.form(), &GenerationForm::changed, this, &GenerateBlock::update);
    connect(&m_session.run(), &GenerationRun::progressChanged, this, &GenerateBlock::update);
    connect(&m_session.error(), &ErrorLine::changed, this, &GenerateBlock::update);
    // Called once here so the block shows the right state before any signal arrives.
    update();
}

void GenerateBlock::update()
{
    BackendViewModel &backend = m_session.backend();
    const GenerationSettings &settings = m_session.form().settings();
    GenerationRun &run = m_session.run();

    m_banner->setVisible(!backend.isConnected());
    m_error->setText(m_session.error().text());
    m_error->setVisible(m_session.error().isSet());

    const bool cancelShown = run.showsCancel();
    // Connection, prompt presence, a generation in progress and the batch settings together decide
    // the Generate button's title, accessible name, tooltip and enabled state.
    const GenerateButtonState state = GenerateButtonState::of(backend.isConnected(),
        m_session.form().hasPrompt(), backend.isGenerating(), settings.batchMode, settings.batchCount);
    m_generate->setText(state.title);
    m_generate->setAccessibleName(state.accessibleName);
    m_generate->setToolTip(state.tooltip);
    m_generate->setEnabled(state.enabled);
    // Swapped without a gap, so the column does not jump while a batch runs.
    m_generate->setVisible(!cancelShown);
    m_cancel->setVisible(cancelShown);

    const std::optional<double> percent = run.progressBarValue();
    // The bar is hidden when the run offers no value. When a value exists it is truncated toward
    // zero, so 42.7 shows as 42 and reads "42 percent complete".
    m_progress->setVisible(percent.has_value());
    if (percent) {
        m_progress->setValue(int(*percent));
        m_progress->setAccessibleDescription(QStringLiteral("%1 percent complete").arg(int(*percent)));
    }
    const QString line = run.progressLine();
    m_progressLine->setText(line);
    // An empty progress line hides the label so it takes no layout space.
    m_progressLine->setVisible(!line.isEmpty());
}
