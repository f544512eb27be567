/*
 * The right-hand pane: a stacked widget that shows the empty canvas or the result page, with the
 * image view above a wrapping row of action buttons. previewChanged from the session's
 * ResultPreview switches the page and the image. Progress from GenerationRun only enables or
 * disables Upscale. Save As runs the export panel with a callback guarded by QPointer, and a
 * failure shows a window-modal alert whose text stays in m_exportError until it closes. An image
 * dropped on the empty canvas becomes the form's source image.
 */
#include "generate/ui/PreviewPane.h"

#include "generate/GenerateSession.h"
#include "generate/ui/EmptyCanvas.h"
#include "generate/ui/ResultImageView.h"
#include "kit/FlowLayout.h"
#include "kit/Icons.h"
#include "kit/ImageExportPanel.h"
#include "kit/ImageTransfer.h"
#include "platform/DesktopFiles.h"
#include "shell/ToastManager.h"
#include "shell/UserFriendlyError.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Builds an action button; an empty icon name leaves it without an icon.
QPushButton *actionButton(const QString &text, const QString &icon, const QString &tooltip, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    if (!icon.isEmpty())
        button->setIcon(Icons::paletteIcon(icon));
    button->setToolTip(tooltip);
    return button;
}

} // namespace

PreviewPane::PreviewPane(GenerateSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("previewPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    m_empty = new EmptyCanvas(m_pages);
    m_pages->addWidget(m_empty);

    m_result = new QWidget(m_pages);
    auto *result = new QVBoxLayout(m_result);
    // The bottom margin leaves the window's connection badge clear of the buttons.
    result->setContentsMargins(16, 16, 16, 40);
    result->setSpacing(12);
    m_image = new ResultImageView(m_session.cache(), m_result);
    result->addWidget(m_image, 1);

    auto *actions = new QWidget(m_result);
    // FlowLayout with spacing 8 wraps the buttons onto more lines when the pane is narrow.
    auto *row = new FlowLayout(actions, 8);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton *save = actionButton(QStringLiteral("Save As..."), QStringLiteral("square.and.arrow.down"),
        QStringLiteral("Export image to a custom location (Ctrl+S)"), actions);
    save->setObjectName(QStringLiteral("saveAsButton"));
    QPushButton *copy = actionButton(QStringLiteral("Copy"), QStringLiteral("doc.on.doc"),
        QStringLiteral("Copy image to clipboard (Ctrl+Shift+C)"), actions);
    copy->setObjectName(QStringLiteral("copyButton"));
    m_upscale
        = actionButton(QStringLiteral("Upscale 3K"), QStringLiteral("arrow.up.left.and.arrow.down.right"),
            QStringLiteral("Upscale the image to 3000x3000 for print-quality output"), actions);
    m_upscale->setObjectName(QStringLiteral("upscaleButton"));
    QPushButton *useAsSource
        = actionButton(QStringLiteral("Use as Source"), QStringLiteral("photo.on.rectangle"),
            QStringLiteral("Use this image as the starting point for img2img generation"), actions);
    useAsSource->setObjectName(QStringLiteral("useAsSourceButton"));
    QPushButton *reuse
        = actionButton(QStringLiteral("Reuse Settings"), QStringLiteral("arrow.triangle.2.circlepath"),
            QStringLiteral("Fill the form with the settings this image was made with"), actions);
    reuse->setObjectName(QStringLiteral("reuseSettingsButton"));
    // This button has only an icon, so its accessible name is set separately.
    QPushButton *reveal = actionButton(
        QString(), QStringLiteral("folder"), QStringLiteral("Show image file in the file manager"), actions);
    reveal->setObjectName(QStringLiteral("revealButton"));
    reveal->setAccessibleName(QStringLiteral("Show in File Manager"));
    for (QPushButton *button : { save, copy, m_upscale, useAsSource, reuse, reveal })
        row->addWidget(button);
    result->addWidget(actions, 0, Qt::AlignHCenter);
    m_pages->addWidget(m_result);

    connect(save, &QPushButton::clicked, this, &PreviewPane::saveAs);
    connect(copy, &QPushButton::clicked, this, &PreviewPane::copy);
    // Upscale goes straight to the session's ResultEdits and bypasses this pane.
    connect(m_upscale, &QPushButton::clicked, &m_session.edits(), &ResultEdits::upscale);
    connect(useAsSource, &QPushButton::clicked, this, [this] { m_session.useResultAsSource(); });
    connect(reuse, &QPushButton::clicked, this, [this] {
        // Reuse Settings and Reveal both need a file path; with an empty path the click does
        // nothing.
        if (!m_session.preview().path().isEmpty())
            m_session.reuse().reuseFrom(m_session.preview().path());
    });
    connect(reveal, &QPushButton::clicked, this, [this] {
        if (!m_session.preview().path().isEmpty())
            revealInFileManager(m_session.preview().path());
    });
    connect(m_empty, &EmptyCanvas::sourceDropped, &m_session.form(), &GenerationForm::setSourceImage);
    connect(&m_session.preview(), &ResultPreview::previewChanged, this, &PreviewPane::showPreview);
    // Progress arrives many times a second: it touches the buttons, never the picture.
    connect(&m_session.run(), &GenerationRun::progressChanged, this, &PreviewPane::updateActions);
    // Brings the page and the Upscale state into line with the session before the first show.
    showPreview();
    updateActions();
}

void PreviewPane::showPreview()
{
    const ResultPreview &preview = m_session.preview();
    // The image view gets the preview's image and path even while the empty page is showing.
    m_pages->setCurrentWidget(preview.hasImage() ? m_result : m_empty);
    m_image->setImage(preview.image(), preview.path());
}

void PreviewPane::updateActions()
{
    // Not while an image job runs, a batch included (between its images the backend is idle).
    m_upscale->setEnabled(!m_session.run().showsCancel());
}

void PreviewPane::saveAs()
{
    const QImage image = m_session.preview().image();
    if (image.isNull())
        return;
    // The export finishes later; if the pane is destroyed first, self becomes null and the error
    // is dropped.
    QPointer<PreviewPane> self(this);
    exportImageWithFormatPanel(
        this, image, QStringLiteral("artwork"), [self](const std::optional<QString> &error) {
            // An empty optional means no error, so nothing is shown.
            if (self && error)
                self->showExportError(*error);
        });
}

void PreviewPane::copy()
{
    const ResultPreview &preview = m_session.preview();
    if (!preview.hasImage())
        return;
    copyImageAndFile(preview.image(), preview.path());
    // The success toast follows the call unconditionally.
    m_session.toasts().show(QStringLiteral("Copied to clipboard"), ToastStyle::Success);
}

void PreviewPane::showExportError(const QString &error)
{
    // Stored before the alert opens, so exportError() reports it for as long as the alert is up;
    // finished clears it.
    m_exportError = error;
    auto *alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Export Failed"),
        userFriendlyError(error.isEmpty() ? QStringLiteral("Unknown error") : error), QMessageBox::Ok, this);
    alert->setObjectName(QStringLiteral("exportFailedAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal and opened with open(), so only this window is blocked and the call returns at
    // once.
    alert->setWindowModality(Qt::WindowModal);
    connect(alert, &QMessageBox::finished, this, [this] { m_exportError.reset(); });
    alert->open();
}
