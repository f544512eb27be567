/*
 * Shows one gallery item in a large preview: a header with the prompt as title, zoom controls, the
 * sidebar toggle and close, the image area (or an original/upscaled comparison) beside a scrolling
 * info sidebar, and a footer with seed, tags, size and model. The constructor builds every
 * section, then starts loading the image and fills the zoom text, stars and favourite switch.
 * Rating and favourite go through GalleryItemActions to the store, and the store's itemChanged
 * signal brings the new values back into m_item and the controls. Export, upscale and copy report
 * back through the sidebar's status line, an error alert or toasts, and their async steps check a
 * QPointer before touching the view.
 */
#include "gallery/ui/ImagePreviewView.h"

#include "backend/BackendViewModel.h"
#include "backend/RPCModels.h"
#include "gallery/GalleryItemActions.h"
#include "gallery/GalleryStore.h"
#include "gallery/PreviewShortcuts.h"
#include "gallery/ui/ArtworkFileActions.h"
#include "gallery/ui/GalleryAlerts.h"
#include "imaging/ImageCache.h"
#include "kit/FlatScrollBarStyle.h"
#include "kit/FlowLayout.h"
#include "kit/Icons.h"
#include "kit/ImageComparisonView.h"
#include "kit/PreviewImageArea.h"
#include "kit/ShareMenu.h"
#include "kit/TextStyles.h"
#include "platform/DesktopFiles.h"
#include "shell/ToastManager.h"
#include "shell/UserFriendlyError.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// How long the upscale success and failure toasts stay up.
constexpr double toastSeconds = 2.0;

using TextStyle::caption;
using TextStyle::divider;
using TextStyle::sectionTitle;

// The palette's secondary text colour, used for muted icons and, with lowered alpha, for the
// footer tags and tag chips.
QColor secondaryText(const QWidget *widget)
{
    return TextStyle::secondary(widget->palette());
}

// Shared by the footer and the Details section; a 1024 by 768 item gives "1024 x 768".
QString sizeText(const ArtworkItem &item)
{
    return QString::number(item.width) + QStringLiteral(" x ") + QString::number(item.height);
}

// Converts to local time, writes the date in a fixed "MMM d, yyyy" pattern and the time in the
// locale's short format; a short format of "h:mm:ss AP" loses ":ss" and becomes "h:mm AP".
QString createdText(const QDateTime &created)
{
    const QLocale locale;
    const QDateTime local = created.toLocalTime();
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("[:.]ss?"))); // some locales' short form has seconds
    return locale.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(", ")
        + locale.toString(local.time(), timeFormat);
}

// Auto-raised icon button that has an accessible name but no tooltip; callers add the object name,
// tooltip and click handler.
QToolButton *headerButton(const QString &icon, const QString &label, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(Icons::paletteIcon(icon));
    button->setAutoRaise(true);
    button->setAccessibleName(label);
    return button;
}

} // namespace

// The order matters: buildSidebar creates m_upscaleButton, m_stars and m_favorite, which the
// connections and update calls below use. m_actions is parented to this view, so it goes away with
// it.
ImagePreviewView::ImagePreviewView(
    ArtworkItem item, GalleryStore &store, BackendViewModel &backend, ImageCache &cache, QWidget *parent)
    : QWidget(parent), m_item(std::move(item)), m_store(store), m_backend(backend), m_cache(cache),
      m_actions(new GalleryItemActions(store, ToastManager::shared(), this))
{
    setObjectName(QStringLiteral("imagePreview"));
    setMinimumSize(800, 600);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(divider(this));

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    m_imageStack = new QStackedWidget(this);
    m_imageArea = new PreviewImageArea(m_imageStack);
    m_imageStack->addWidget(m_imageArea);
    row->addWidget(m_imageStack, 1);
    m_sidebarDivider = divider(this, Qt::Vertical);
    row->addWidget(m_sidebarDivider);
    m_sidebar = buildSidebar();
    row->addWidget(m_sidebar);
    layout->addLayout(row, 1);

    layout->addWidget(divider(this));
    layout->addWidget(buildFooter());

    // Zooming from the buttons, the Fit button or the image area itself all end up here, so the
    // label always matches the area.
    connect(m_imageArea, &PreviewImageArea::zoomChanged, this, &ImagePreviewView::updateZoomText);
    connect(&m_backend, &BackendViewModel::isGeneratingChanged, this,
        [this](bool generating) { m_upscaleButton->setEnabled(!generating); });
    // The signal only reports changes, so the current state is applied once here.
    m_upscaleButton->setEnabled(!m_backend.isGenerating());
    // The shown rating and favourite follow the store, which changes them optimistically and puts
    // them back when the backend refuses.
    connect(&m_store, &GalleryStore::itemChanged, this, [this](qsizetype row) {
        const QList<ArtworkItem> &items = m_store.items();
        // The row is checked against the store's list and the item id, so updates to other items
        // and stale rows are ignored.
        if (row >= 0 && row < items.size() && items[row].id == m_item.id) {
            m_item.rating = items[row].rating;
            m_item.favorite = items[row].favorite;
            updateRatingAndFavorite();
        }
    });
    // The coroutine runs up to its first await and returns, so the view is shown before decoding
    // finishes.
    loadImage();
    updateZoomText();
    updateRatingAndFavorite();
}

// Kept here for the status fade and passed to the image area for its zoom animation.
void ImagePreviewView::setReduceMotion(bool reduce)
{
    m_reduceMotion = reduce;
    m_imageArea->setReduceMotion(reduce);
}

// The prompt is collapsed to single spaces and cut at 420 pixels with an ellipsis; the tooltip
// keeps the full text.
QWidget *ImagePreviewView::buildHeader()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("previewHeader"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 8, 12, 8);
    auto *title = new QLabel(bar);
    title->setObjectName(QStringLiteral("previewTitle"));
    title->setFont(TextStyle::font(TextStyle::Role::Headline, font()));
    title->setText(title->fontMetrics().elidedText(m_item.prompt.simplified(), Qt::ElideRight, 420));
    title->setToolTip(m_item.prompt);
    layout->addWidget(title, 1);

    auto *zoomOut = headerButton(QStringLiteral("minus.magnifyingglass"), tr("Zoom out"), bar);
    zoomOut->setObjectName(QStringLiteral("zoomOutButton"));
    connect(zoomOut, &QToolButton::clicked, this, [this] { m_imageArea->zoomOut(); });
    // Left empty here; updateZoomText in the constructor gives it its first value.
    m_zoomText = caption({}, bar, false);
    m_zoomText->setObjectName(QStringLiteral("zoomText"));
    m_zoomText->setFixedWidth(40);
    m_zoomText->setAlignment(Qt::AlignCenter);
    m_zoomText->setToolTip(tr("Current zoom level"));
    m_zoomText->setAccessibleName(tr("Zoom level"));
    auto *zoomIn = headerButton(QStringLiteral("plus.magnifyingglass"), tr("Zoom in"), bar);
    zoomIn->setObjectName(QStringLiteral("zoomInButton"));
    connect(zoomIn, &QToolButton::clicked, this, [this] { m_imageArea->zoomIn(); });
    auto *fit = new QPushButton(tr("Fit"), bar);
    fit->setObjectName(QStringLiteral("fitButton"));
    fit->setToolTip(tr("Fit image to window"));
    connect(fit, &QPushButton::clicked, this, [this] { m_imageArea->fit(); });
    auto *zoomGroup = new QHBoxLayout;
    zoomGroup->setSpacing(4);
    for (QWidget *control : std::initializer_list<QWidget *>{ zoomOut, m_zoomText, zoomIn, fit })
        zoomGroup->addWidget(control);
    layout->addLayout(zoomGroup);

    // toggleInfo rewrites this accessible name on every toggle; the shortcut set below also
    // triggers the click.
    m_sidebarButton = headerButton(QStringLiteral("sidebar.trailing"), tr("Hide info sidebar"), bar);
    m_sidebarButton->setObjectName(QStringLiteral("sidebarButton"));
    m_sidebarButton->setAutoRaise(false);
    m_sidebarButton->setToolTip(tr("Toggle info sidebar (Ctrl+I)"));
    m_sidebarButton->setShortcut(PreviewShortcuts::toggleInfo());
    connect(m_sidebarButton, &QToolButton::clicked, this, &ImagePreviewView::toggleInfo);
    layout->addWidget(m_sidebarButton);

    auto *close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("closePreviewButton"));
    close->setAutoRaise(true);
    close->setIcon(Icons::icon(QStringLiteral("xmark.circle.fill"), secondaryText(this)));
    close->setIconSize(QSize(22, 22));
    close->setToolTip(tr("Close preview (Esc)"));
    close->setAccessibleName(tr("Close preview"));
    close->setShortcut(PreviewShortcuts::close());
    // The view only asks to be dismissed; whoever presents it does the closing.
    connect(close, &QToolButton::clicked, this, &ImagePreviewView::dismissRequested);
    layout->addWidget(close);
    return bar;
}

// Seed and tags appear only when present; the stretch pushes size and model to the right edge.
QWidget *ImagePreviewView::buildFooter()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("previewFooter"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 6, 12, 6);
    if (m_item.seed) {
        auto *icon = new QLabel(bar);
        icon->setPixmap(
            Icons::pixmap(QStringLiteral("number"), secondaryText(this), 12, devicePixelRatioF()));
        layout->addWidget(icon);
        QLabel *seed = caption(tr("Seed: %1").arg(*m_item.seed), bar);
        seed->setObjectName(QStringLiteral("footerSeed"));
        layout->addWidget(seed);
    }
    if (!m_item.tags.isEmpty()) {
        QLabel *tags = caption(m_item.tags.join(QStringLiteral(", ")), bar);
        tags->setObjectName(QStringLiteral("footerTags"));
        QPalette palette = tags->palette();
        QColor tertiary = secondaryText(this);
        // Tags are dimmed to 60% of the secondary colour's opacity so they sit below the seed.
        tertiary.setAlphaF(0.6f);
        palette.setColor(QPalette::WindowText, tertiary);
        tags->setPalette(palette);
        layout->addWidget(tags);
    }
    layout->addStretch(1);
    QLabel *size = caption(sizeText(m_item), bar);
    size->setObjectName(QStringLiteral("footerSize"));
    layout->addWidget(size);
    QLabel *model = caption(m_item.model, bar);
    model->setObjectName(QStringLiteral("footerModel"));
    layout->addWidget(model);
    return bar;
}

// Fixed-width column that scrolls only vertically; widgetResizable lets the content take the full
// width so wrapped labels fit. Sections are separated by dividers, and the status line at the
// bottom stays hidden until setStatusMessage.
QScrollArea *ImagePreviewView::buildSidebar()
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("previewSidebar"));
    scroll->setFixedWidth(sidebarWidth);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->verticalScrollBar()->setStyle(FlatScrollBarStyle::shared());
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(16);

    column->addWidget(buildRatingSection());
    column->addWidget(divider(content));
    m_favorite = new QCheckBox(tr("Favorite"), content);
    m_favorite->setObjectName(QStringLiteral("favoriteSwitch"));
    m_favorite->setToolTip(tr("Mark as favorite for quick access in Gallery"));
    // clicked fires only on user interaction, not on setChecked, so updateRatingAndFavorite can
    // set the box without starting another toggle.
    connect(m_favorite, &QCheckBox::clicked, this, [this] { toggleFavorite(); });
    column->addWidget(m_favorite);
    column->addWidget(divider(content));
    column->addWidget(buildDetailsSection());
    column->addWidget(divider(content));

    auto *prompt = new QWidget(content);
    auto *promptColumn = new QVBoxLayout(prompt);
    promptColumn->setContentsMargins(0, 0, 0, 0);
    promptColumn->setSpacing(4);
    promptColumn->addWidget(sectionTitle(tr("Prompt"), prompt));
    QLabel *promptText = caption(m_item.prompt, prompt, false);
    promptText->setObjectName(QStringLiteral("promptText"));
    promptText->setWordWrap(true);
    promptText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    promptColumn->addWidget(promptText);
    column->addWidget(prompt);
    column->addWidget(divider(content));
    column->addWidget(buildTagsSection());
    column->addWidget(divider(content));
    column->addWidget(buildActions());

    m_status = caption({}, content, false);
    m_status->setObjectName(QStringLiteral("statusMessage"));
    m_status->setWordWrap(true);
    QPalette green = m_status->palette();
    // The status line is tinted green for every message, failures included.
    green.setColor(QPalette::WindowText, QColor(0x28, 0xa7, 0x45));
    m_status->setPalette(green);
    m_status->hide();
    column->addWidget(m_status);
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

// Five buttons, where star n rates n; their icons are filled in later by updateRatingAndFavorite,
// which walks m_stars in the order they are added here.
QWidget *ImagePreviewView::buildRatingSection()
{
    auto *section = new QWidget(this);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(sectionTitle(tr("Rating"), section));
    m_starRow = new QWidget(section);
    m_starRow->setObjectName(QStringLiteral("ratingStars"));
    m_starRow->setToolTip(tr("Rate this artwork 1–5 stars"));
    auto *row = new QHBoxLayout(m_starRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (int stars = 1; stars <= 5; ++stars) {
        auto *star = new QToolButton(m_starRow);
        star->setObjectName(QStringLiteral("star%1").arg(stars));
        star->setAutoRaise(true);
        star->setIconSize(QSize(20, 20));
        star->setAccessibleName(stars == 1 ? tr("Rate 1 star") : tr("Rate %1 stars").arg(stars));
        connect(star, &QToolButton::clicked, this, [this, stars] { rate(stars); });
        row->addWidget(star);
        m_stars.append(star);
    }
    row->addStretch(1);
    column->addWidget(m_starRow);
    return section;
}

// The Created row is always present; Seed is added only when the item has one.
QWidget *ImagePreviewView::buildDetailsSection()
{
    auto *section = new QWidget(this);
    section->setObjectName(QStringLiteral("detailsSection"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(sectionTitle(tr("Details"), section));
    // Each row has a right-aligned 60-pixel label and wrapping, selectable value text, and an
    // accessible name that joins both.
    auto addRow = [&](const QString &label, const QString &value) {
        auto *row = new QWidget(section);
        row->setObjectName(QStringLiteral("infoRow"));
        row->setAccessibleName(label + QStringLiteral(": ") + value);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        QLabel *name = caption(label, row);
        name->setFixedWidth(60);
        name->setAlignment(Qt::AlignRight | Qt::AlignTop);
        QLabel *text = caption(value, row, false);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(name);
        layout->addWidget(text, 1);
        column->addWidget(row);
    };
    addRow(tr("Model"), m_item.model);
    addRow(tr("Size"), sizeText(m_item));
    if (m_item.seed)
        addRow(tr("Seed"), QString::number(*m_item.seed));
    addRow(tr("Created"), createdText(m_item.createdAt));
    return section;
}

QWidget *ImagePreviewView::buildTagsSection()
{
    auto *section = new QWidget(this);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(sectionTitle(tr("Tags"), section));
    // With no tags, a "No tags" caption is shown and no chip container is made.
    if (m_item.tags.isEmpty()) {
        QLabel *none = caption(tr("No tags"), section);
        none->setObjectName(QStringLiteral("noTags"));
        column->addWidget(none);
        return section;
    }
    auto *chips = new QWidget(section);
    chips->setObjectName(QStringLiteral("tagChips"));
    auto *flow = new FlowLayout(chips, 4);
    QColor capsule = secondaryText(this);
    capsule.setAlphaF(0.15f);
    for (const QString &tag : m_item.tags) {
        auto *chip = new QLabel(tag, chips);
        chip->setFont(TextStyle::font(TextStyle::Role::Caption2, font()));
        // The radius is half the chip's height, the font height plus the 3-pixel top and bottom
        // padding, so each chip is a pill; a 14-pixel font gives (14 + 6) / 2 = 10.
        chip->setStyleSheet(
            QStringLiteral("QLabel { background: %1; border-radius: %2px; padding: 3px 8px; }")
                .arg(capsule.name(QColor::HexArgb))
                .arg((chip->fontMetrics().height() + 6) / 2));
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    return section;
}

// Buttons stack full width; the helper returns each one so the upscale and compare buttons can be
// kept for later enabling, hiding and relabelling.
QWidget *ImagePreviewView::buildActions()
{
    auto *actions = new QWidget(this);
    auto *column = new QVBoxLayout(actions);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto add = [&](const char *name, const QString &title, const QString &icon, const QString &tooltip,
                   void (ImagePreviewView::*action)()) {
        auto *button = new QPushButton(Icons::paletteIcon(icon), title, actions);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(tooltip);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A null action leaves the wiring to the caller: Share opens a menu and Reuse Settings
        // emits a signal with the image path.
        if (action)
            connect(button, &QPushButton::clicked, this, action);
        column->addWidget(button);
        return button;
    };
    add("exportButton", tr("Export As..."), QStringLiteral("square.and.arrow.up"),
        tr("Save a copy to a custom location"), &ImagePreviewView::exportImage);
    QPushButton *share = add("shareButton", tr("Share"), QStringLiteral("square.and.arrow.up.on.square"),
        tr("Share by e-mail, open in another app, or copy the file"), nullptr);
    share->setMenu(createShareMenu(m_item.imagePath, share));
    m_upscaleButton
        = add("upscaleButton", tr("Upscale to 3K"), QStringLiteral("arrow.up.left.and.arrow.down.right"),
            tr("Upscale to 3000x3000 using AI — takes ~30 seconds"), &ImagePreviewView::upscaleItem);
    m_compareButton
        = add("compareButton", tr("Compare Original"), QStringLiteral("slider.horizontal.below.rectangle"),
            tr("Toggle before/after comparison slider"), &ImagePreviewView::toggleComparison);
    m_compareButton->hide(); // only once there is an upscaled image
    add("copyButton", tr("Copy Image"), QStringLiteral("doc.on.doc"), tr("Copy image to clipboard"),
        &ImagePreviewView::copyImage);
    add("revealButton", tr("Reveal in File Manager"), QStringLiteral("folder"),
        tr("Open the folder containing this image"), &ImagePreviewView::revealImage);
    QPushButton *reuse
        = add("reuseSettingsButton", tr("Reuse Settings"), QStringLiteral("arrow.uturn.backward"),
            tr("Fill the Generate form with this image's prompt and settings"), nullptr);
    connect(reuse, &QPushButton::clicked, this, [this] { emit reuseSettingsRequested(m_item.imagePath); });
    return actions;
}

// The QPointer matters because the view may be destroyed while the decode is awaited. A null image
// makes the area show the path as missing.
QCoro::Task<> ImagePreviewView::loadImage()
{
    QPointer self(this);
    // Decoded off the main thread; a file that cannot be read (also on a second opening) says so.
    auto loading = m_cache.loadImage(m_item.imagePath);
    const QImage image = co_await std::move(loading);
    if (!self)
        co_return;
    if (image.isNull())
        m_imageArea->setMissing(m_item.imagePath);
    else
        m_imageArea->setImage(image);
}

// The label gets the formatted text, and screen readers get the bare number read as a percent.
void ImagePreviewView::updateZoomText()
{
    const PreviewZoom &zoom = m_imageArea->zoom();
    m_zoomText->setText(zoom.percentText());
    m_zoomText->setAccessibleDescription(tr("%1 percent").arg(zoom.percent()));
}

// Star i is filled when i + 1 is at most the rating: a rating of 3 fills the first three, and 0
// leaves all outlined. The favourite box and its heart icon follow m_item.favorite.
void ImagePreviewView::updateRatingAndFavorite()
{
    const QColor yellow(0xf5, 0xc2, 0x18);
    for (int i = 0; i < m_stars.size(); ++i) {
        const bool filled = i + 1 <= m_item.rating;
        m_stars[i]->setIcon(filled ? Icons::icon(QStringLiteral("star.fill"), yellow)
                                   : Icons::icon(QStringLiteral("star"), secondaryText(this)));
    }
    m_starRow->setAccessibleDescription(tr("Currently rated %1 out of 5 stars").arg(m_item.rating));
    m_favorite->setChecked(m_item.favorite);
    m_favorite->setIcon(Icons::icon(
        m_item.favorite ? QStringLiteral("heart.fill") : QStringLiteral("heart"), QColor(0xe5, 0x39, 0x35)));
}

// The sidebar and its divider are hidden together so no stray line is left beside the image.
void ImagePreviewView::toggleInfo()
{
    m_showInfo = !m_showInfo;
    m_sidebar->setVisible(m_showInfo);
    m_sidebarDivider->setVisible(m_showInfo);
    m_sidebarButton->setAccessibleName(m_showInfo ? tr("Hide info sidebar") : tr("Show info sidebar"));
}

// Nothing is redrawn here; the stars change when the store's itemChanged reaches the constructor's
// connection.
void ImagePreviewView::rate(int stars)
{
    m_actions->setRating(m_item.id, stars);
}

// The click has already flipped the box, so it is set back, and the store's change then flips it
// through itemChanged.
void ImagePreviewView::toggleFavorite()
{
    // The switch shows the store's value, which the optimistic toggle changes at once.
    m_favorite->setChecked(m_item.favorite);
    m_actions->toggleFavorite(m_item.id);
}

// The completion callback may run after the preview is closed, so it only touches the view through
// the QPointer. An error opens an alert; success shows a status line.
void ImagePreviewView::exportImage()
{
    QPointer<ImagePreviewView> self(this);
    ArtworkFileActions::exportAs(this, m_cache, m_item.imagePath, GalleryItemActions::exportName(m_item.id),
        [self](const std::optional<QString> &error) {
            if (!self)
                return;
            if (error)
                self->setExportError(*error);
            else
                self->setStatusMessage(tr("Exported successfully"));
        });
}

// Plain void slot for the button; the returned task is not kept and runs on its own.
void ImagePreviewView::upscaleItem()
{
    runUpscale();
}

// Backend, cache and path are copied into locals before the first await, so the request and the
// decodes after it do not depend on this view still existing.
QCoro::Task<> ImagePreviewView::runUpscale()
{
    QPointer<ImagePreviewView> self(this);
    setStatusMessage(tr("Upscaling..."));
    BackendViewModel &backend = m_backend;
    ImageCache &cache = m_cache;
    const QString path = m_item.imagePath;
    const QString method = QStringLiteral("auto");
    UpscaleResultData result;
    QString failure;
    // An exception from the backend call becomes failure text, and the failure branch reports it
    // through the status line, a toast and an error alert.
    try {
        // upscaleTarget is passed as both width and height, with the "auto" method.
        auto upscale = backend.upscaleImage(path, upscaleTarget, upscaleTarget, method);
        result = co_await std::move(upscale);
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (!self)
        co_return;
    if (!failure.isNull()) {
        setStatusMessage(tr("Upscale failed"));
        ToastManager::shared().show(tr("Upscale failed: %1").arg(failure), ToastStyle::Error, toastSeconds);
        setExportError(userFriendlyError(failure));
        co_return;
    }
    // Both pictures are waited for (decoded off the main thread) so the pair always shows; a file
    // of the upscaled name may have been shown before, so it is read afresh.
    cache.remove(result.imagePath);
    auto loadingOriginal = cache.loadImage(path);
    const QImage original = co_await std::move(loadingOriginal);
    auto loadingUpscaled = cache.loadImage(result.imagePath);
    const QImage upscaled = co_await std::move(loadingUpscaled);
    if (!self)
        co_return;
    // This upscale's pair replaces any earlier one.
    m_originalImage = original.isNull() ? std::nullopt : std::optional<QImage>(original);
    m_upscaledImage = upscaled.isNull() ? std::nullopt : std::optional<QImage>(upscaled);
    if (m_comparison) {
        m_imageStack->removeWidget(m_comparison);
        m_comparison->deleteLater();
        m_comparison = nullptr;
    }
    // Set so the comparison appears at once when both images decoded; otherwise the stack stays on
    // the plain image area.
    m_showComparison = true;
    updateComparison();
    setStatusMessage(tr("Upscale complete"));
    ToastManager::shared().show(tr("Upscale complete"), ToastStyle::Success, toastSeconds);
}

// The compare button shows only when an upscaled image exists. The comparison widget is built only
// when asked for and both images are there, starting with its divider at 0.5, and the stack then
// shows it or the plain image area.
void ImagePreviewView::updateComparison()
{
    m_compareButton->setVisible(m_upscaledImage.has_value());
    m_compareButton->setText(m_showComparison ? tr("Hide Comparison") : tr("Compare Original"));
    const bool comparing = m_showComparison && m_originalImage && m_upscaledImage;
    if (comparing && !m_comparison) {
        m_comparison = new ImageComparisonView(
            *m_originalImage, *m_upscaledImage, tr("Original"), tr("Upscaled"), 0.5, m_imageStack);
        m_comparison->setObjectName(QStringLiteral("comparisonView"));
        m_imageStack->addWidget(m_comparison);
    }
    m_imageStack->setCurrentWidget(comparing ? static_cast<QWidget *>(m_comparison) : m_imageArea);
}

// Turning the comparison off deletes its widget, so the next updateComparison builds a fresh one.
void ImagePreviewView::toggleComparison()
{
    m_showComparison = !m_showComparison;
    if (m_comparison && !m_showComparison) {
        // Showing it again starts with the divider in the middle.
        m_imageStack->removeWidget(m_comparison);
        m_comparison->deleteLater();
        m_comparison = nullptr;
    }
    updateComparison();
}

// The coroutine lambda has no captures and takes its state as parameters, which are copied into
// the coroutine frame; captures would dangle once the temporary lambda is gone after the first
// suspension. A failed copy shows no message.
void ImagePreviewView::copyImage()
{
    [](QPointer<ImagePreviewView> self, ImageCache &cache, QString path) -> QCoro::Task<> {
        auto copying = ArtworkFileActions::copy(cache, path);
        const bool copied = co_await std::move(copying);
        if (copied && self)
            self->setStatusMessage(tr("Copied to clipboard"));
    }(this, m_cache, m_item.imagePath);
}

void ImagePreviewView::revealImage()
{
    revealInFileManager(m_item.imagePath);
}

// A fade runs only when the line goes from hidden to shown with motion allowed: "Upscaling..."
// fades in, and "Upscale complete" after it just swaps the text.
void ImagePreviewView::setStatusMessage(const QString &message)
{
    m_statusMessage = message;
    m_status->setText(message);
    const bool appearing = m_status->isHidden();
    m_status->show();
    if (!appearing || m_reduceMotion)
        return;
    auto *effect = new QGraphicsOpacityEffect(m_status);
    m_status->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", m_status);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(250);
    // Removing the effect deletes it, so the finished label paints without it; the animation
    // deletes itself when it stops.
    connect(fade, &QPropertyAnimation::finished, m_status, [this] { m_status->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Used for both export and upscale failures. m_exportError stays set while the alert is open and
// is cleared when the alert is dismissed, if the view still exists.
void ImagePreviewView::setExportError(const QString &error)
{
    m_exportError = error;
    QPointer self(this);
    GalleryAlerts::showError(this, "previewErrorAlert", tr("Error"), error, [self] {
        if (self)
            self->m_exportError.reset();
    });
}
