/*
 * Shows one image file full size: a header with the file name, zoom out, zoom percentage, zoom in,
 * Fit and close, above a PreviewImageArea. The image comes from the ImageCache under the key
 * (path, 0). The constructor asks the cache once and shows a ready or failed result at once;
 * otherwise the cache's imageReady or imageFailed signal for that key fills the area later. The
 * zoom label follows the area's zoomChanged signal. Close and Escape only emit dismissRequested,
 * leaving the owner to remove the view.
 */
#include "kit/ImageViewerView.h"

#include "imaging/ImageCache.h"
#include "kit/Icons.h"
#include "kit/PreviewImageArea.h"
#include "kit/TextStyles.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

ImageViewerView::ImageViewerView(QString path, ImageCache &cache, QWidget *parent)
    : QWidget(parent), m_path(std::move(path)), m_cache(cache)
{
    setObjectName(QStringLiteral("imageViewer"));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_area = new PreviewImageArea(this);
    m_area->setAccessibleName(tr("Image"));
    layout->addWidget(buildHeader());
    layout->addWidget(TextStyle::divider(this));
    layout->addWidget(m_area, 1);

    // The cache handlers are connected before the request further down, so an answer to that
    // request reaches them.
    connect(m_area, &PreviewImageArea::zoomChanged, this, &ImageViewerView::updateZoomText);
    connect(&m_cache, &ImageCache::imageReady, this, [this](const QString &ready, double maxSize) {
        // The cache also serves other files and other sizes; only the full-size entry (maxSize 0)
        // for this path applies here.
        if (ready == m_path && maxSize == 0)
            showImage();
    });
    connect(&m_cache, &ImageCache::imageFailed, this, [this](const QString &failed, double maxSize) {
        if (failed == m_path && maxSize == 0)
            m_area->setMissing(m_path);
    });
    // A pending picture leaves the area empty until one of the two cache handlers above runs.
    const Picture picture = m_cache.picture({ m_path, 0 }); // asks for it when missing
    if (picture.state == Picture::State::Ready)
        m_area->setImage(picture.image);
    else if (picture.state == Picture::State::Failed)
        m_area->setMissing(m_path);
    // Fills the label with the starting zoom, since zoomChanged has not fired yet.
    updateZoomText();
}

void ImageViewerView::setReduceMotion(bool reduce)
{
    m_area->setReduceMotion(reduce);
}

QWidget *ImageViewerView::buildHeader()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("viewerHeader"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(4);
    QLabel *title = TextStyle::headline(QFileInfo(m_path).fileName(), bar);
    title->setObjectName(QStringLiteral("viewerTitle"));
    title->setToolTip(m_path);
    row->addWidget(title, 1);

    // Each call adds an auto-raised icon button to the row in call order, using the one label as
    // both accessible name and tooltip.
    const auto button = [&](const char *name, const QString &icon, const QString &label) {
        auto *control = new QToolButton(bar);
        control->setObjectName(QLatin1String(name));
        control->setIcon(Icons::paletteIcon(icon));
        control->setAutoRaise(true);
        control->setAccessibleName(label);
        control->setToolTip(label);
        row->addWidget(control);
        return control;
    };
    connect(button("viewerZoomOut", QStringLiteral("minus.magnifyingglass"), tr("Zoom out")),
        &QToolButton::clicked, m_area, &PreviewImageArea::zoomOut);
    m_zoomText = TextStyle::caption(QString(), bar);
    m_zoomText->setObjectName(QStringLiteral("viewerZoomText"));
    m_zoomText->setMinimumWidth(40);
    m_zoomText->setAlignment(Qt::AlignCenter);
    m_zoomText->setAccessibleName(tr("Zoom level"));
    row->addWidget(m_zoomText);
    connect(button("viewerZoomIn", QStringLiteral("plus.magnifyingglass"), tr("Zoom in")),
        &QToolButton::clicked, m_area, &PreviewImageArea::zoomIn);
    auto *fit = new QPushButton(tr("Fit"), bar);
    fit->setObjectName(QStringLiteral("viewerFit"));
    fit->setToolTip(tr("Fit image to window"));
    connect(fit, &QPushButton::clicked, m_area, &PreviewImageArea::fit);
    row->addWidget(fit);

    QToolButton *close = button("viewerClose", QStringLiteral("xmark.circle.fill"), tr("Close"));
    // The close button swaps the palette icon for one tinted in the secondary text colour, drawn
    // larger at 22 px.
    close->setIcon(Icons::icon(QStringLiteral("xmark.circle.fill"), TextStyle::secondary(palette())));
    close->setIconSize(QSize(22, 22));
    close->setToolTip(tr("Close (Esc)"));
    // Escape clicks this button, so it too ends in dismissRequested.
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QToolButton::clicked, this, &ImageViewerView::dismissRequested);
    return bar;
}

void ImageViewerView::showImage()
{
    // The image is read back from the cache, because the signal carries only the path and size.
    m_area->setImage(m_cache.cachedImage(m_path));
}

void ImageViewerView::updateZoomText()
{
    m_zoomText->setText(m_area->zoom().percentText());
}
