/*
 * Builds the Size section and keeps it in step with the session's generation form. The
 * aspect-ratio combo, the preset buttons and the width and height spin boxes write into the form.
 * The form's changed signal calls update(), which rereads the settings and refreshes every
 * control. Presets and editable fields apply only to Custom; for any other ratio a caption shows
 * the size, and the fields are disabled and drawn at half opacity. update() also runs once at the
 * end of construction so the controls start out matching the form.
 */
#include "generate/ui/SizeSection.h"

#include "generate/GenerateSession.h"
#include "generate/ui/FormWidgets.h"
#include "kit/FlowLayout.h"
#include "kit/TextStyles.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

// Makes a bare spin box with no arrow buttons and a minimum width of 70.
QSpinBox *sideField(const QString &name, const QString &tooltip, QWidget *parent)
{
    auto *field = new QSpinBox(parent);
    // The backend validates sizes; the field takes any whole number, shown in the user's locale.
    field->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    field->setGroupSeparatorShown(true);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Uses the application's default locale, so digit grouping follows the user's settings.
    field->setLocale(QLocale());
    field->setAccessibleName(name);
    field->setToolTip(tooltip);
    field->setMinimumWidth(70);
    return field;
}

} // namespace

SizeSection::SizeSection(GenerateSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(TextStyle::headline(QStringLiteral("Size"), this));

    auto *ratioRow = new QHBoxLayout;
    ratioRow->addWidget(new QLabel(QStringLiteral("Aspect Ratio"), this));
    m_aspectRatio = new QComboBox(this);
    m_aspectRatio->setObjectName(QStringLiteral("aspectRatioPicker"));
    // Combo indexes follow the order of allAspectRatioPresets. Both the activated handler and
    // update() rely on that order to map between an index and a preset.
    for (AspectRatioPreset preset : allAspectRatioPresets)
        m_aspectRatio->addItem(rawValue(preset));
    m_aspectRatio->setToolTip(
        QStringLiteral("Choose a standard aspect ratio or Custom for manual dimensions"));
    ratioRow->addWidget(m_aspectRatio, 1);
    layout->addLayout(ratioRow);

    m_sizeLine = TextStyle::caption(QString(), this);
    m_sizeLine->setObjectName(QStringLiteral("sizeLine"));
    layout->addWidget(m_sizeLine);

    m_presetRow = new QWidget(this);
    auto *presets = new FlowLayout(m_presetRow, 6);
    presets->setContentsMargins(0, 0, 0, 0);
    for (const SizePreset &preset : sizePresets()) {
        const QString label = QString::fromUtf8(preset.label);
        QPushButton *button = FormWidgets::smallButton(label, m_presetRow);
        // Gives names such as sizePreset1024x1024, built from the preset's own numbers.
        button->setObjectName(QStringLiteral("sizePreset%1x%2").arg(preset.width).arg(preset.height));
        button->setToolTip(sizePresetHelp(label));
        button->setAccessibleName(QStringLiteral("%1 by %2 pixels, %3")
                                      .arg(preset.width)
                                      .arg(preset.height)
                                      .arg(sizePresetAccessibilityLabel(label)));
        connect(button, &QPushButton::clicked, this,
            [this, size = QSize(preset.width, preset.height)] { m_session.form().setSize(size); });
        presets->addWidget(button);
        m_presets.append(button);
    }
    layout->addWidget(m_presetRow);

    m_fields = new QWidget(this);
    auto *fields = new QHBoxLayout(m_fields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(new QLabel(QStringLiteral("W:"), m_fields));
    m_width = sideField(QStringLiteral("Width"), QStringLiteral("Image width in pixels"), m_fields);
    m_width->setObjectName(QStringLiteral("widthField"));
    fields->addWidget(m_width, 1);
    fields->addSpacing(8);
    fields->addWidget(new QLabel(QStringLiteral("H:"), m_fields));
    m_height = sideField(QStringLiteral("Height"), QStringLiteral("Image height in pixels"), m_fields);
    m_height->setObjectName(QStringLiteral("heightField"));
    fields->addWidget(m_height, 1);
    // update() casts this effect back to QGraphicsOpacityEffect, so it must be installed before
    // the first update() call.
    m_fields->setGraphicsEffect(new QGraphicsOpacityEffect(m_fields));
    layout->addWidget(m_fields);

    layout->addWidget(FormWidgets::wrappedCaption(
        QStringLiteral("Larger sizes take longer to generate and use more memory."), this));

    // The lambdas below capture the form by reference. The connections use this widget as context,
    // so the form must live at least as long as the section.
    GenerationForm &form = m_session.form();
    // activated fires only on user choice, not on the setCurrentIndex call in update(), so
    // refreshing the combo does not write back into the form.
    connect(m_aspectRatio, &QComboBox::activated, this,
        [&form](int index) { form.setAspectRatio(allAspectRatioPresets.value(index)); });
    // valueChanged fires while the user types, so each edit reaches the form at once.
    connect(m_width, &QSpinBox::valueChanged, this, [&form](int width) { form.setWidth(width); });
    connect(m_height, &QSpinBox::valueChanged, this, [&form](int height) { form.setHeight(height); });
    connect(&form, &GenerationForm::changed, this, &SizeSection::update);
    update();
}

void SizeSection::update()
{
    const GenerationSettings &settings = m_session.form().settings();
    const bool custom = settings.aspectRatio == AspectRatioPreset::Custom;
    // If the preset is not in allAspectRatioPresets, indexOf gives -1 and the combo shows no
    // selection.
    m_aspectRatio->setCurrentIndex(int(allAspectRatioPresets.indexOf(settings.aspectRatio)));
    m_aspectRatio->setAccessibleName(QStringLiteral("Aspect ratio: %1").arg(rawValue(settings.aspectRatio)));
    m_sizeLine->setText(QStringLiteral("%1 x %2 px").arg(settings.width).arg(settings.height));
    m_sizeLine->setVisible(!custom);
    m_presetRow->setVisible(custom);
    // m_presets was filled in the same order as sizePresets(), so index i names the same preset in
    // both.
    for (std::size_t i = 0; i < sizePresets().size(); ++i) {
        const SizePreset &preset = sizePresets()[i];
        // A preset is highlighted only when both width and height match exactly.
        FormWidgets::tint(
            m_presets[qsizetype(i)], settings.width == preset.width && settings.height == preset.height);
    }
    {
        // The blockers keep setValue from emitting valueChanged. Without them, the form would be
        // written with its own values and update() would run again.
        const QSignalBlocker quietWidth(m_width);
        const QSignalBlocker quietHeight(m_height);
        m_width->setValue(int(settings.width));
        m_height->setValue(int(settings.height));
    }
    m_fields->setEnabled(custom);
    // At 0.5 opacity the disabled fields still show the current size but look inactive.
    static_cast<QGraphicsOpacityEffect *>(m_fields->graphicsEffect())->setOpacity(custom ? 1.0 : 0.5);
}
