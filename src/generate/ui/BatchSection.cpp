/*
 * Builds the batch controls and mirrors them with the form: user changes go straight to the form's
 * setters, and the form's changed signal pushes every value back into the controls while their
 * signals are blocked. The count and vary-seed options are shown only while batch mode is on.
 */
#include "generate/ui/BatchSection.h"

#include "generate/GenerateSession.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

BatchSection::BatchSection(GenerateSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_batchMode = new QCheckBox(QStringLiteral("Batch Mode"), this);
    m_batchMode->setObjectName(QStringLiteral("batchModeSwitch"));
    m_batchMode->setToolTip(QStringLiteral("Enable batch generation mode"));
    layout->addWidget(m_batchMode);

    m_options = new QWidget(this);
    auto *options = new QVBoxLayout(m_options);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(8);
    m_count = new QSpinBox(m_options);
    m_count->setObjectName(QStringLiteral("batchCountStepper"));
    // The spin box clamps to this range, so it shows the clamped value when the settings hold one
    // outside it.
    m_count->setRange(GenerationSettings::minimumBatchCount, GenerationSettings::maximumBatchCount);
    m_count->setPrefix(QStringLiteral("Count: "));
    m_count->setAccessibleName(QStringLiteral("Number of images to generate"));
    m_count->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    options->addWidget(m_count, 0, Qt::AlignLeft);
    m_varySeed = new QCheckBox(QStringLiteral("Vary Seed"), m_options);
    m_varySeed->setObjectName(QStringLiteral("varySeedToggle"));
    m_varySeed->setToolTip(QStringLiteral("Each image uses a different random seed for variety"));
    m_varySeed->setAccessibleName(QStringLiteral("Vary seed between images"));
    options->addWidget(m_varySeed);
    layout->addWidget(m_options);

    GenerationForm &form = m_session.form();
    connect(m_batchMode, &QCheckBox::toggled, &form, &GenerationForm::setBatchMode);
    connect(m_count, &QSpinBox::valueChanged, &form, &GenerationForm::setBatchCount);
    connect(m_varySeed, &QCheckBox::toggled, &form, &GenerationForm::setVarySeed);
    connect(&form, &GenerationForm::changed, this, &BatchSection::update);
    update();
}

void BatchSection::update()
{
    const GenerationSettings &settings = m_session.form().settings();
    // Without the blockers, setChecked and setValue would emit toggled and valueChanged, calling
    // the form's setters again from inside its own change notification.
    const QSignalBlocker quietMode(m_batchMode);
    const QSignalBlocker quietCount(m_count);
    const QSignalBlocker quietVary(m_varySeed);
    m_batchMode->setChecked(settings.batchMode);
    m_count->setValue(settings.batchCount);
    m_varySeed->setChecked(settings.varySeed);
    // The count and vary-seed controls are hidden, not disabled, while batch mode is off.
    m_options->setVisible(settings.batchMode);
}
