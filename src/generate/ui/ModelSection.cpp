/*
 * Fills a combo box with a leading "Default" entry and the backend's models, and writes the user's
 * pick into the form as a model id or none. rebuild runs when the model list changes and on every
 * form change, but refills the box only when the list or the selected model differs from what it
 * last showed. While the list is empty, the loading label shows in place of the box.
 */
#include "generate/ui/ModelSection.h"

#include "backend/BackendViewModel.h"
#include "generate/GenerateSession.h"
#include "kit/TextStyles.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

ModelSection::ModelSection(GenerateSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(TextStyle::headline(QStringLiteral("Model"), this));

    m_loading = TextStyle::caption(QStringLiteral("Loading models..."), this);
    m_loading->setObjectName(QStringLiteral("modelsLoading"));
    layout->addWidget(m_loading);

    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("modelPicker"));
    m_picker->setAccessibleName(QStringLiteral("Image generation model"));
    m_picker->setToolTip(QStringLiteral(
        "Choose the AI model for image generation. FLUX Schnell is fast; other models may produce "
        "different styles."));
    // The box sizes itself to 12 characters plus the icon instead of to its longest model name.
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_picker->setMinimumContentsLength(12);
    layout->addWidget(m_picker);

    // activated fires only for a user's choice. Entries with no data (Default, or a model without
    // an id) set the model to none.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_picker->itemData(index);
        m_session.form().setModel(id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt);
    });
    connect(&m_session.backend(), &BackendViewModel::availableModelsChanged, this, &ModelSection::rebuild);
    connect(&m_session.form(), &GenerationForm::changed, this, &ModelSection::rebuild);
    rebuild();
}

void ModelSection::rebuild()
{
    const QList<ModelEntry> models = m_session.backend().availableModels();
    m_loading->setVisible(models.isEmpty());
    m_picker->setVisible(!models.isEmpty());
    if (models.isEmpty())
        return;

    const std::optional<QString> selected = m_session.form().settings().model;
    // Skips the refill when nothing shown would change, which keeps the box and its popup stable
    // while the user types elsewhere in the form.
    if (m_built && models == m_shownModels && selected == m_shownSelection)
        return;
    m_built = true;
    m_shownModels = models;
    m_shownSelection = selected;
    // clear and addItem can move the current index; blocking keeps those moves from reaching
    // listeners.
    const QSignalBlocker quiet(m_picker);
    m_picker->clear();
    m_picker->addItem(QStringLiteral("Default"));
    // With no model selected, Default stands for the selection, so nothing needs appending.
    bool listed = !selected;
    for (const ModelEntry &model : models) {
        const QString id = model.value(QStringLiteral("id"));
        QString title = model.value(QStringLiteral("name"));
        // Title falls back from name to id to "Unknown".
        if (title.isEmpty())
            title = id.isEmpty() ? QStringLiteral("Unknown") : id;
        m_picker->addItem(title, id.isEmpty() ? QVariant() : QVariant(id));
        listed = listed || (selected && id == *selected);
    }
    // A model remembered from another backend stays chosen, and visible, until the user picks another.
    if (!listed)
        m_picker->addItem(*selected, *selected);
    // findData locates the selected id, whether listed or appended; no selection means index 0,
    // Default.
    m_picker->setCurrentIndex(selected ? m_picker->findData(*selected) : 0);
}
