/*
 * Lists the form's LoRA files as rows, each with its own remove button, under one scale slider
 * that applies to all of them. New files come from a multi-select dialog. Every form change runs
 * update, which rebuilds the rows only when the path list differs from m_shownPaths and always
 * refreshes the scale label and slider. The slider writes loraScale in tenths, and update writes
 * the form's value back with the slider's signals blocked.
 */
#include "generate/ui/LoRASection.h"

#include "generate/GenerateSession.h"
#include "generate/ui/FormWidgets.h"
#include "kit/Icons.h"
#include "kit/TextStyles.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

LoRASection::LoRASection(GenerateSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(FormWidgets::wrappedCaption(
        QStringLiteral(
            "LoRA adapters apply custom art styles on top of the base model. Use .safetensors files "
            "from HuggingFace or Civitai."),
        this));

    // Container for one row per path; update empties and refills its layout.
    m_rows = new QWidget(this);
    m_rowLayout = new QVBoxLayout(m_rows);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(2);
    layout->addWidget(m_rows);

    m_scaleRow = new QWidget(this);
    auto *scaleRow = new QHBoxLayout(m_scaleRow);
    scaleRow->setContentsMargins(0, 0, 0, 0);
    m_scale = TextStyle::caption(QString(), m_scaleRow, false);
    scaleRow->addWidget(m_scale);
    m_scaleSlider = new QSlider(Qt::Horizontal, m_scaleRow);
    m_scaleSlider->setObjectName(QStringLiteral("loraScaleSlider"));
    // 1 to 20 tenths is a scale of 0.1 to 2.0; the page step of 2 moves it by 0.2.
    m_scaleSlider->setRange(1, 20); // tenths
    m_scaleSlider->setPageStep(2);
    m_scaleSlider->setToolTip(QStringLiteral("Style intensity — 0.5 = subtle influence, 1.0 = full effect"));
    m_scaleSlider->setAccessibleName(QStringLiteral("LoRA scale"));
    scaleRow->addWidget(m_scaleSlider, 1);
    layout->addWidget(m_scaleRow);

    auto *addRow = new QHBoxLayout;
    QPushButton *add = FormWidgets::smallButton(QStringLiteral("Add LoRA..."), this);
    add->setObjectName(QStringLiteral("addLoRAButton"));
    add->setToolTip(QStringLiteral("Add a LoRA style file (.safetensors) to influence the generation style"));
    add->setAccessibleName(QStringLiteral("Add LoRA style file"));
    addRow->addWidget(add);
    addRow->addWidget(FormWidgets::wrappedCaption(
                          QStringLiteral("Add .safetensors LoRA files for custom art styles"), this),
        1);
    layout->addLayout(addRow);

    GenerationForm &form = m_session.form();
    connect(add, &QPushButton::clicked, this, &LoRASection::pickLoRA);
    connect(m_scaleSlider, &QSlider::valueChanged, this,
        [&form](int tenths) { form.setLoRAScale(tenths / 10.0); });
    connect(&form, &GenerationForm::changed, this, &LoRASection::update);
    update();
}

// ExistingFiles allows several files at once; the whole list goes to addLoRAFiles in one call, and
// the accept button reads "Add".
void LoRASection::pickLoRA()
{
    auto *dialog = new QFileDialog(window(), QStringLiteral("Select .safetensors LoRA files"));
    dialog->setObjectName(QStringLiteral("loraDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Add"));
    connect(dialog, &QFileDialog::filesSelected, this,
        [this](const QStringList &paths) { m_session.form().addLoRAFiles(paths); });
    dialog->open();
}

void LoRASection::update()
{
    const GenerationSettings &settings = m_session.form().settings();
    // Other form changes also emit changed; comparing the lists keeps those from tearing down and
    // recreating every row.
    if (settings.loraPaths != m_shownPaths) {
        m_shownPaths = settings.loraPaths;
        // Later: the remove button that asked for this is still inside its click.
        while (QLayoutItem *item = m_rowLayout->takeAt(0)) {
            // Hiding removes the row from view at once, while deleteLater waits for the event
            // loop; delete frees only the layout item, not the widget.
            item->widget()->hide();
            item->widget()->deleteLater();
            delete item;
        }
        for (int index = 0; index < m_shownPaths.size(); ++index) {
            auto *row = new QWidget(m_rows);
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            const QString name = QFileInfo(m_shownPaths[index]).fileName();
            QLabel *label = TextStyle::caption(name, row, false);
            label->setToolTip(m_shownPaths[index]);
            label->setMinimumWidth(0);
            // An ignored horizontal policy with no minimum width lets a long file name be cut
            // short instead of widening the column; the tooltip keeps the full path.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            rowLayout->addWidget(label, 1);
            auto *remove = new QToolButton(row);
            // Names run removeLoRA0, removeLoRA1, and so on, in list order.
            remove->setObjectName(QStringLiteral("removeLoRA%1").arg(index));
            remove->setAutoRaise(true);
            remove->setIcon(
                Icons::icon(QStringLiteral("xmark.circle.fill"), TextStyle::secondary(palette())));
            remove->setAccessibleName(QStringLiteral("Remove %1").arg(name));
            remove->setToolTip(QStringLiteral("Remove %1").arg(name));
            connect(
                remove, &QToolButton::clicked, this, [this, index] { m_session.form().removeLoRA(index); });
            rowLayout->addWidget(remove);
            m_rowLayout->addWidget(row);
        }
    }
    m_rows->setVisible(!m_shownPaths.isEmpty());
    m_scaleRow->setVisible(!m_shownPaths.isEmpty());
    // One decimal, so 1.0 reads "Scale: 1.0".
    m_scale->setText(QStringLiteral("Scale: %1").arg(settings.loraScale, 0, 'f', 1));
    // Blocks valueChanged while the form's value is written back, so the slider does not set the
    // scale again.
    const QSignalBlocker quiet(m_scaleSlider);
    m_scaleSlider->setValue(qRound(settings.loraScale * 10));
    m_scaleSlider->setAccessibleDescription(QString::number(settings.loraScale, 'f', 1));
}
