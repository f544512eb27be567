/*
 * Edits the form's overlay settings and triggers compositing of the text onto the previewed image.
 * A row of checkable segments, with button ids in overlayLayouts() order, picks the layout; four
 * line edits hold the text. Any user edit or segment click calls store(), which rebuilds the whole
 * OverlaySettings from the controls and writes it to the form. update() runs on form, preview,
 * edit-busy and run-progress changes. It copies the settings back into the controls, shows Album
 * only for the track layout and Genre only for the album layout, and gates the Apply button.
 */
#include "generate/ui/TextOverlaySection.h"

#include "generate/GenerateSession.h"
#include "generate/ui/FormWidgets.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes a line edit whose object name, placeholder and accessible name all come from name, for
// example overlayTitle for "Title".
QLineEdit *overlayField(const QString &name, const QString &tooltip, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("overlay") + name);
    field->setPlaceholderText(name);
    field->setAccessibleName(name);
    field->setToolTip(tooltip);
    field->setClearButtonEnabled(true);
    return field;
}

// update() can run while the user is typing in a field. Skipping unchanged text avoids resetting
// that field under them.
void setTextIfChanged(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

} // namespace

TextOverlaySection::TextOverlaySection(GenerateSession &session, QWidget *parent)
    : QWidget(parent), m_session(session)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *segments = new QWidget(this);
    segments->setObjectName(QStringLiteral("overlayLayoutPicker"));
    segments->setAccessibleName(QStringLiteral("Overlay layout"));
    segments->setToolTip(QStringLiteral(
        "Track: song cover with title. Album: full cover with artist + title. Artist: profile image."));
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    m_layouts = new QButtonGroup(this);
    // Each button id equals its index in overlayLayouts(). store() and update() both rely on that.
    int id = 0;
    for (const OverlayLayout &entry : overlayLayouts()) {
        QPushButton *segment = FormWidgets::smallButton(QString::fromUtf8(entry.label), segments);
        segment->setObjectName(QStringLiteral("overlayLayout_") + QLatin1String(entry.id));
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The minimum width is the label's text advance plus 12 pixels, so an expanding segment
        // never squeezes its label.
        segment->setMinimumWidth(segment->fontMetrics().horizontalAdvance(segment->text()) + 12);
        // Every segment repeats the row's tooltip, so hovering any one of them explains all the
        // layouts.
        segment->setToolTip(segments->toolTip());
        m_layouts->addButton(segment, id++);
        segmentRow->addWidget(segment);
    }
    layout->addWidget(segments);

    m_title
        = overlayField(QStringLiteral("Title"), QStringLiteral("Title text to display on the artwork"), this);
    m_artist = overlayField(
        QStringLiteral("Artist"), QStringLiteral("Artist name to display on the artwork"), this);
    m_album = overlayField(QStringLiteral("Album"), QStringLiteral("Album name for track covers"), this);
    m_genre = overlayField(QStringLiteral("Genre"), QStringLiteral("Genre label for album covers"), this);
    for (QLineEdit *field : { m_title, m_artist, m_album, m_genre }) {
        layout->addWidget(field);
        // textEdited fires only for user edits, so update()'s setText calls never call store()
        // back.
        connect(field, &QLineEdit::textEdited, this, &TextOverlaySection::store);
    }

    m_apply = FormWidgets::smallButton(QStringLiteral("Apply Text Overlay"), this);
    m_apply->setObjectName(QStringLiteral("applyOverlayButton"));
    m_apply->setToolTip(QStringLiteral("Composite text onto the generated image"));
    m_apply->setAccessibleName(QStringLiteral("Apply text overlay to generated image"));
    layout->addWidget(m_apply, 0, Qt::AlignLeft);
    layout->addWidget(FormWidgets::wrappedCaption(
        QStringLiteral("Adds title, artist, and metadata text to the generated image"), this));

    // idClicked fires only on user clicks, not on setChecked in update().
    connect(m_layouts, &QButtonGroup::idClicked, this, &TextOverlaySection::store);
    connect(m_apply, &QPushButton::clicked, this,
        [this] { m_session.edits().applyOverlay(m_session.form().overlay()); });
    connect(&m_session.form(), &GenerationForm::changed, this, &TextOverlaySection::update);
    connect(&m_session.preview(), &ResultPreview::previewChanged, this, &TextOverlaySection::update);
    connect(&m_session.edits(), &ResultEdits::busyChanged, this, &TextOverlaySection::update);
    connect(&m_session.run(), &GenerationRun::progressChanged, this, &TextOverlaySection::update);
    update();
}

void TextOverlaySection::store()
{
    OverlaySettings overlay;
    const int layout = m_layouts->checkedId();
    // With nothing checked, checkedId() is -1. qMax turns that into 0, so the first layout is
    // stored.
    overlay.layout = QString::fromLatin1(overlayLayouts()[std::size_t(qMax(0, layout))].id);
    overlay.title = m_title->text();
    overlay.artist = m_artist->text();
    overlay.album = m_album->text();
    overlay.genre = m_genre->text();
    m_session.form().setOverlay(overlay);
}

void TextOverlaySection::update()
{
    const OverlaySettings &overlay = m_session.form().overlay();
    for (std::size_t i = 0; i < overlayLayouts().size(); ++i) {
        // The group is exclusive by default, so checking the match unchecks the others. A layout
        // matching no id leaves the previous check in place.
        if (overlay.layout == QLatin1String(overlayLayouts()[i].id))
            m_layouts->button(int(i))->setChecked(true);
    }
    setTextIfChanged(m_title, overlay.title);
    setTextIfChanged(m_artist, overlay.artist);
    setTextIfChanged(m_album, overlay.album);
    setTextIfChanged(m_genre, overlay.genre);
    // Album shows only for the "track" layout and Genre only for "album". Any other layout hides
    // both.
    m_album->setVisible(overlay.layout == QLatin1String("track"));
    m_genre->setVisible(overlay.layout == QLatin1String("album"));
    // Apply needs a title, a previewed file, no run currently showing Cancel, and no overlay
    // already being applied.
    m_apply->setEnabled(!overlay.title.isEmpty() && !m_session.preview().path().isEmpty()
        && !m_session.run().showsCancel() && !m_session.edits().isApplyingOverlay());
}
