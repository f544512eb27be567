/*
 * Builds the save panel's accessory: a format combo box filled from allExportFormats in their
 * order, and a quality row with a slider and a percentage label. Edits reach the model through the
 * combo's row and the slider's value. The model's change signals call showModel, which sets every
 * control from the model. When showModel moves the combo or slider, their own change signals pass
 * those values back to the model.
 */
#include "kit/ExportAccessoryContentView.h"

#include "imaging/ExportAccessoryModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

ExportAccessoryContentView::ExportAccessoryContentView(ExportAccessoryModel *model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("exportAccessory"));
    setFixedWidth(300);
    setMinimumHeight(80);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(QStringLiteral("Format:"), this));
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("exportFormatPicker"));
    m_format->setAccessibleName(QStringLiteral("Format"));
    m_format->setFixedWidth(100);
    // Row i holds allExportFormats[i]; the lambda below relies on this order to turn a row back
    // into a format.
    for (ExportFormat format : allExportFormats)
        m_format->addItem(exportFormatName(format));
    formatRow->addWidget(m_format);
    formatRow->addStretch();
    layout->addLayout(formatRow);

    // Its own widget so that the whole row comes and goes with the format.
    m_qualityRow = new QWidget(this);
    m_qualityRow->setObjectName(QStringLiteral("exportQualityRow"));
    auto *qualityRow = new QHBoxLayout(m_qualityRow);
    qualityRow->setContentsMargins(0, 0, 0, 0);
    qualityRow->addWidget(new QLabel(QStringLiteral("Quality:"), m_qualityRow));
    m_quality = new QSlider(Qt::Horizontal, m_qualityRow);
    m_quality->setObjectName(QStringLiteral("exportQualitySlider"));
    m_quality->setAccessibleName(QStringLiteral("Quality"));
    m_quality->setRange(ExportAccessoryModel::minimumQuality, ExportAccessoryModel::maximumQuality);
    m_quality->setSingleStep(1);
    qualityRow->addWidget(m_quality, 1);
    m_qualityText = new QLabel(m_qualityRow);
    m_qualityText->setObjectName(QStringLiteral("exportQualityText"));
    m_qualityText->setFixedWidth(35);
    m_qualityText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    qualityRow->addWidget(m_qualityText);
    layout->addWidget(m_qualityRow);
    layout->addStretch();

    connect(m_format, &QComboBox::currentIndexChanged, m_model,
        [this](int row) { m_model->setSelectedFormat(allExportFormats[row]); });
    connect(m_quality, &QSlider::valueChanged, m_model, &ExportAccessoryModel::setQuality);
    connect(
        m_model, &ExportAccessoryModel::selectedFormatChanged, this, &ExportAccessoryContentView::showModel);
    connect(m_model, &ExportAccessoryModel::qualityChanged, this, &ExportAccessoryContentView::showModel);
    // Without this first pass the combo shows its first row and the slider the low end of its
    // range, whatever the model holds.
    showModel();
}

void ExportAccessoryContentView::showModel()
{
    // The row is found by the format's name; findText gives -1 for a name not listed, which leaves
    // the combo with no selection.
    m_format->setCurrentIndex(m_format->findText(exportFormatName(m_model->selectedFormat())));
    // Hiding the container hides the label, slider and percentage together, and only JPEG shows
    // them.
    m_qualityRow->setVisible(m_model->selectedFormat() == ExportFormat::jpeg);
    m_quality->setValue(m_model->quality());
    // A quality of 85 reads "85%".
    m_qualityText->setText(QStringLiteral("%1%").arg(m_model->quality()));
}
