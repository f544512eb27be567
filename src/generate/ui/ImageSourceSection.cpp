/*
 * Builds the image-to-image source panel: a chooser while the form has no source path, and a
 * chosen view (thumbnail or note, strength slider, Remove) once it has one, plus a banner offering
 * to reuse the source's settings. Clicks and slider moves go into the session's GenerationForm or
 * SettingsReuse. The form's changed and sourceChanged signals and the reuse sourceOfferChanged
 * signal all run update, which redraws every part from the form's settings. The slider writes
 * strength to the form, and update writes the form's value back with the slider's signals blocked,
 * so the round trip does not feed itself.
 */
#include "generate/ui/ImageSourceSection.h"

#include "generate/GenerateSession.h"
#include "generate/SourceFiles.h"
#include "generate/ui/FormWidgets.h"
#include "kit/InfoBanner.h"
#include "kit/TextStyles.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Logical height of the thumbnail box; updateThumbnail also uses it as the least width of that
// box.
constexpr int thumbnailHeight = 120;
constexpr int cornerRadius = 6;

// The image fitted into this box, with rounded corners, sharp at the screen's pixel ratio.
QPixmap roundedPicture(const QImage &image, QSize box, qreal dpr)
{
    // Keeps the aspect ratio inside the box: a 400x200 image in a 268x120 box becomes 240x120.
    const QSize fitted = image.size().scaled(box, Qt::KeepAspectRatio);
    // The backing store is in device pixels and the ratio makes it lay out at the logical size: at
    // a ratio of 2, a 240x120 picture gets a 480x240 pixmap.
    QPixmap pixmap(fitted * dpr);
    pixmap.setDevicePixelRatio(dpr);
    // Transparent first, so the corners cut away by the clip show the background.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(fitted)), cornerRadius, cornerRadius);
    painter.setClipPath(clip);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(fitted)), image);
    return pixmap;
}

} // namespace

// Widgets go into the column in order: caption, chooser, chosen view, banner. The closing update
// sets their visibility from the form before the first show.
ImageSourceSection::ImageSourceSection(GenerateSession &session, QWidget *parent)
    : QWidget(parent), m_session(session)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(FormWidgets::wrappedCaption(
        QStringLiteral("Start from an existing image instead of a blank canvas. The AI will transform it "
                       "based on your prompt."),
        this));

    m_chooser = new QWidget(this);
    auto *chooser = new QVBoxLayout(m_chooser);
    chooser->setContentsMargins(0, 0, 0, 0);
    chooser->setSpacing(6);
    QPushButton *choose = FormWidgets::smallButton(QStringLiteral("Choose Image..."), m_chooser);
    choose->setObjectName(QStringLiteral("chooseSourceButton"));
    choose->setToolTip(QStringLiteral("Select a source image for img2img generation"));
    choose->setAccessibleName(QStringLiteral("Choose source image for image-to-image generation"));
    chooser->addWidget(choose, 0, Qt::AlignLeft);
    chooser->addWidget(FormWidgets::wrappedCaption(
        QStringLiteral("Drop an image or click to select a source for img2img"), m_chooser));
    layout->addWidget(m_chooser);

    m_chosen = new QWidget(this);
    auto *chosen = new QVBoxLayout(m_chosen);
    chosen->setContentsMargins(0, 0, 0, 0);
    chosen->setSpacing(6);
    m_thumbnail = new QLabel(m_chosen);
    m_thumbnail->setObjectName(QStringLiteral("sourceThumbnail"));
    chosen->addWidget(m_thumbnail, 0, Qt::AlignLeft);
    m_thumbnailNote = FormWidgets::wrappedCaption(QString(), m_chosen);
    m_thumbnailNote->setObjectName(QStringLiteral("sourceNote"));
    chosen->addWidget(m_thumbnailNote);
    auto *strengthRow = new QHBoxLayout;
    m_strength = TextStyle::caption(QString(), m_chosen, false);
    m_strength->setObjectName(QStringLiteral("strengthLabel"));
    strengthRow->addWidget(m_strength);
    m_strengthSlider = new QSlider(Qt::Horizontal, m_chosen);
    m_strengthSlider->setObjectName(QStringLiteral("strengthSlider"));
    // In hundredths, so that the slider's own value is the percentage spoken.
    m_strengthSlider->setRange(10, 100);
    // A range of 10 to 100 is a strength of 0.10 to 1.00; the single step of 5 matches the 0.05
    // snapping in the valueChanged handler.
    m_strengthSlider->setSingleStep(5);
    m_strengthSlider->setPageStep(10);
    m_strengthSlider->setToolTip(
        QStringLiteral("Lower = more creative freedom; Higher = closer to source image"));
    m_strengthSlider->setAccessibleName(QStringLiteral("Image strength"));
    strengthRow->addWidget(m_strengthSlider, 1);
    chosen->addLayout(strengthRow);
    chosen->addWidget(FormWidgets::wrappedCaption(
        QStringLiteral("Low = more creative, High = closer to the source image"), m_chosen));
    QPushButton *remove = FormWidgets::smallButton(QStringLiteral("Remove"), m_chosen);
    remove->setObjectName(QStringLiteral("removeSourceButton"));
    remove->setToolTip(QStringLiteral("Remove source image"));
    remove->setAccessibleName(QStringLiteral("Remove source image"));
    chosen->addWidget(remove, 0, Qt::AlignLeft);
    layout->addWidget(m_chosen);

    // The banner's button accepts the offer held by the session's SettingsReuse; update shows the
    // banner only while that offer exists.
    m_offer = new InfoBanner(
        QStringLiteral("arrow.triangle.2.circlepath"),
        QStringLiteral("This image carries the settings it was made with."), QStringLiteral("Reuse Settings"),
        [this] { m_session.reuse().acceptSourceOffer(); }, this);
    m_offer->setObjectName(QStringLiteral("sourceSettingsOffer"));
    layout->addWidget(m_offer);

    GenerationForm &form = m_session.form();
    connect(choose, &QPushButton::clicked, this, &ImageSourceSection::pickSourceImage);
    connect(remove, &QPushButton::clicked, &form, &GenerationForm::removeSourceImage);
    // Worked values: 37 gives qRound(7.4) = 7, so 0.35; 38 gives qRound(7.6) = 8, so 0.40.
    connect(m_strengthSlider, &QSlider::valueChanged, this, [&form](int hundredths) {
        // Steps of 0.05: a value typed between steps snaps to the nearest.
        form.setImageStrength(qRound(hundredths / 5.0) * 5 / 100.0);
    });
    connect(&form, &GenerationForm::changed, this, &ImageSourceSection::update);
    // sourceChanged also runs update, so the thumbnail follows the source's state as well as the
    // settings.
    connect(&form, &GenerationForm::sourceChanged, this, &ImageSourceSection::update);
    connect(&m_session.reuse(), &SettingsReuse::sourceOfferChanged, this, &ImageSourceSection::update);
    update();
}

// open() returns at once; the path reaches the form only when fileSelected fires, and
// WA_DeleteOnClose frees the dialog after it closes.
void ImageSourceSection::pickSourceImage()
{
    auto *dialog = new QFileDialog(window(), QStringLiteral("Choose Source Image"));
    dialog->setObjectName(QStringLiteral("sourceImageDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(sourceImageDialogFilter());
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        // An empty selection leaves the current source as it is.
        if (!path.isEmpty())
            m_session.form().setSourceImage(path);
    });
    dialog->open();
}

void ImageSourceSection::update()
{
    const GenerationForm &form = m_session.form();
    const GenerationSettings &settings = form.settings();
    // The chooser and the chosen view are exclusive: exactly one shows, depending on whether
    // sourceImagePath holds a value.
    m_chooser->setVisible(!settings.sourceImagePath);
    m_chosen->setVisible(settings.sourceImagePath.has_value());
    if (settings.sourceImagePath)
        updateThumbnail();
    // Two decimals, so 0.35 reads "Strength: 0.35".
    m_strength->setText(QStringLiteral("Strength: %1").arg(settings.imageStrength, 0, 'f', 2));
    {
        // Without the blocker, setValue would emit valueChanged, which calls setImageStrength and
        // can re-enter update through changed.
        const QSignalBlocker quiet(m_strengthSlider);
        m_strengthSlider->setValue(qRound(settings.imageStrength * 100));
    }
    m_strengthSlider->setAccessibleDescription(
        QStringLiteral("%1 percent").arg(int(settings.imageStrength * 100 + 1e-9)));
    // The banner follows SettingsReuse::sourceOffer alone, whether or not a source is chosen.
    m_offer->setVisible(m_session.reuse().sourceOffer().has_value());
}

// Shows the thumbnail only in the Ready state. Otherwise it shows a note naming the file, either
// loading or unreadable.
void ImageSourceSection::updateThumbnail()
{
    const GenerationForm &form = m_session.form();
    const QString name = QFileInfo(form.settings().sourceImagePath.value_or(QString())).fileName();
    const bool ready = form.sourceState() == GenerationForm::SourceState::Ready;
    m_thumbnail->setVisible(ready);
    m_thumbnailNote->setVisible(!ready);
    if (ready) {
        // As wide as the column allows, at most 120 high.
        const int width = qMax(thumbnailHeight, m_chosen->width() > 0 ? m_chosen->width() : 268);
        m_thumbnail->setPixmap(
            roundedPicture(form.sourceImage(), QSize(width, thumbnailHeight), devicePixelRatioF()));
        m_thumbnail->setAccessibleName(QStringLiteral("Source image %1").arg(name));
    } else if (form.sourceState() == GenerationForm::SourceState::Loading) {
        // Any state other than Ready and Loading falls through to the unreadable note below.
        m_thumbnailNote->setText(QStringLiteral("Loading %1...").arg(name));
    } else {
        // The request still names this file: say which, rather than hiding it.
        m_thumbnailNote->setText(QStringLiteral("%1: no preview, the image cannot be read here").arg(name));
    }
}
