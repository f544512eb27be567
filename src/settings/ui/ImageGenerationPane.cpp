/*
 * Builds the Image Generation section from two group boxes: the backend picker with its
 * description, remote address and Apply, and the list of available models. Picking a backend calls
 * setImageBackend, and the model's imageBackendChanged redraws the description; choicesChanged
 * rebuilds the picker options and then the description. Typing a remote address calls
 * setRemoteServerURL directly, while Apply calls applyImageBackend. The models list follows the
 * backend view model: Reload asks it to listModels, and the rows are rebuilt only when it emits
 * availableModelsChanged.
 */
#include "settings/ui/ImageGenerationPane.h"

#include "backend/BackendViewModel.h"
#include "kit/Icons.h"
#include "kit/InfoBanner.h"
#include "kit/SegmentedPicker.h"
#include "kit/TextStyles.h"
#include "settings/SettingsViewModel.h"
#include "settings/ui/SettingsWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace CommonWidgets;
using namespace SettingsWidgets;

ImageGenerationPane::ImageGenerationPane(SettingsViewModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("imageGenerationPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Both blocks are built before any update runs, because the update methods use the picker,
    // description, remote and row members that the builders create.
    layout->addWidget(buildBackendBlock());
    layout->addWidget(buildModelsBlock());

    connect(&m_model, &SettingsViewModel::choicesChanged, this, &ImageGenerationPane::updateChoices);
    connect(&m_model, &SettingsViewModel::imageBackendChanged, this, &ImageGenerationPane::updateDescription);
    connect(&m_model.backend(), &BackendViewModel::availableModelsChanged, this,
        &ImageGenerationPane::updateModels);
    // Fills the picker, description and model rows once so the pane is complete before any signal
    // arrives.
    updateChoices();
    updateModels();
}

QWidget *ImageGenerationPane::buildBackendBlock()
{
    auto *box = new GroupBox(this);
    box->setObjectName(QStringLiteral("imageBackendBlock"));
    QVBoxLayout *layout = box->content();
    layout->addWidget(TextStyle::headline(QStringLiteral("Image Generation Backend"), box));

    m_picker = new SegmentedPicker(QStringLiteral("Backend"), box);
    m_picker->setObjectName(QStringLiteral("imageBackendPicker"));
    connect(m_picker, &SegmentedPicker::activated, &m_model, &SettingsViewModel::setImageBackend);
    layout->addWidget(m_picker);

    m_description = new QWidget(box);
    m_descriptionLayout = new QVBoxLayout(m_description);
    m_descriptionLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_description);

    m_remote = new QWidget(box);
    m_remote->setObjectName(QStringLiteral("remoteServerBlock"));
    auto *remoteLayout = new QVBoxLayout(m_remote);
    remoteLayout->setContentsMargins(0, 0, 0, 0);
    remoteLayout->setSpacing(6);
    // The field takes the model's address once; afterwards it only sends user edits to the model.
    m_remoteURL = new QLineEdit(m_model.remoteServerURL(), m_remote);
    m_remoteURL->setObjectName(QStringLiteral("remoteServerURL"));
    m_remoteURL->setPlaceholderText(QStringLiteral("Remote Server URL"));
    m_remoteURL->setToolTip(QStringLiteral("URL of a remote server running the Artwork HTTP API"));
    m_remoteURL->setAccessibleName(QStringLiteral("Remote Server URL"));
    connect(m_remoteURL, &QLineEdit::textEdited, &m_model, &SettingsViewModel::setRemoteServerURL);
    remoteLayout->addWidget(m_remoteURL);
    // The remote caption comes from the static "remote" choice and is dereferenced directly, so
    // that choice has to exist.
    QLabel *remoteCaption
        = TextStyle::caption(imageBackendChoice(QStringLiteral("remote"))->description, m_remote);
    remoteCaption->setWordWrap(true);
    remoteLayout->addWidget(remoteCaption);
    layout->addWidget(m_remote);

    layout->addWidget(TextStyle::divider(box));
    auto *apply = new QPushButton(QStringLiteral("Apply"), box);
    apply->setObjectName(QStringLiteral("applyImageBackend"));
    apply->setToolTip(QStringLiteral("Save and apply the selected image backend"));
    makeProminent(apply);
    // Apply is the step that saves and applies; picking a backend alone only changes the model's
    // selection.
    connect(apply, &QPushButton::clicked, &m_model, [this] { m_model.applyImageBackend(); });
    layout->addWidget(apply, 0, Qt::AlignLeft);
    return box;
}

QWidget *ImageGenerationPane::buildModelsBlock()
{
    auto *box = new GroupBox(this);
    box->setObjectName(QStringLiteral("availableModelsBlock"));
    QVBoxLayout *layout = box->content();
    auto *header = new QHBoxLayout;
    header->addWidget(TextStyle::headline(QStringLiteral("Available Models"), box));
    header->addStretch(1);
    auto *reload = new QToolButton(box);
    reload->setObjectName(QStringLiteral("reloadModels"));
    reload->setIcon(Icons::paletteIcon(QStringLiteral("arrow.clockwise")));
    reload->setToolTip(QStringLiteral("Reload the list of available models from the backend"));
    reload->setAccessibleName(QStringLiteral("Reload models"));
    // Reload does not touch the rows itself; they change when the backend reports its new list.
    connect(reload, &QToolButton::clicked, &m_model, [this] { m_model.backend().listModels(); });
    header->addWidget(reload);
    layout->addLayout(header);
    layout->addWidget(TextStyle::divider(box));
    // A bare layout inside the box, which updateModels empties and refills on each change.
    m_modelRows = new QVBoxLayout;
    m_modelRows->setSpacing(6);
    layout->addLayout(m_modelRows);
    return box;
}

void ImageGenerationPane::updateChoices()
{
    QList<SegmentedPicker::Option> options;
    for (const ImageBackendChoice &choice : m_model.imageBackendChoices())
        options.append({ choice.identifier, choice.label });
    m_picker->setOptions(options);
    updateDescription();
}

void ImageGenerationPane::updateDescription()
{
    const QString identifier = m_model.imageBackend();
    m_picker->setCurrentValue(identifier);
    // The old description row is removed first, so at most one is ever shown.
    removeAll(m_descriptionLayout);
    // The remote backend shows the URL field and its caption in place of the description: for
    // "remote", m_remote is shown and the description stays hidden even when "remote" is offered.
    const bool remote = identifier == QLatin1String("remote");
    m_remote->setVisible(remote);
    bool offered = false;
    for (const ImageBackendChoice &choice : m_model.imageBackendChoices())
        offered = offered || choice.identifier == identifier;
    const ImageBackendChoice *choice = imageBackendChoice(identifier);
    // A non-remote backend gets a description only if it is both offered and known to
    // imageBackendChoice; otherwise the area is hidden and left empty.
    m_description->setVisible(offered && !remote && choice);
    if (offered && !remote && choice) {
        QWidget *row = captionWithIcon(choice->icon, choice->description, QColor(), m_description);
        row->setObjectName(QStringLiteral("imageBackendDescription"));
        m_descriptionLayout->addWidget(row);
    }
}

void ImageGenerationPane::updateModels()
{
    // Clearing first means each call rebuilds the list from scratch, whether it is longer, shorter
    // or empty.
    removeAll(m_modelRows);
    const QList<ModelEntry> models = m_model.backend().availableModels();
    // An empty list shows the download banner in place of rows and stops there.
    if (models.isEmpty()) {
        auto *banner = new InfoBanner(QStringLiteral("arrow.down.circle"),
            QStringLiteral("Models download automatically on first generation. Requires ~4GB disk space "
                           "for FLUX Schnell."),
            {}, {}, this);
        banner->setObjectName(QStringLiteral("modelsDownloadBanner"));
        m_modelRows->addWidget(banner);
        return;
    }
    for (const ModelEntry &entry : models) {
        // The rows are created with the pane as parent; adding them to m_modelRows moves them into
        // the models box.
        auto *row = new Tile(this);
        row->setObjectName(QStringLiteral("modelRow"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(10, 8, 10, 8);
        auto *names = new QVBoxLayout;
        names->setSpacing(2);
        // Falls back from "name" to "id" to "Unknown": an entry with only an id shows that id.
        const QString name = entry.value(
            QStringLiteral("name"), entry.value(QStringLiteral("id"), QStringLiteral("Unknown")));
        QLabel *title = TextStyle::label(name, TextStyle::Role::Body, row);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setObjectName(QStringLiteral("modelName"));
        names->addWidget(title);
        // The license caption appears only when the key exists; a present but empty value still
        // adds an empty caption.
        if (entry.contains(QStringLiteral("license"))) {
            QLabel *license = TextStyle::caption(entry.value(QStringLiteral("license")), row);
            license->setObjectName(QStringLiteral("modelLicense"));
            names->addWidget(license);
        }
        layout->addLayout(names, 1);
        // The value is shown as text with " steps" appended: "4" becomes "4 steps".
        if (entry.contains(QStringLiteral("default_steps"))) {
            QLabel *steps = TextStyle::caption(
                entry.value(QStringLiteral("default_steps")) + QStringLiteral(" steps"), row);
            steps->setObjectName(QStringLiteral("modelSteps"));
            layout->addWidget(steps);
        }
        // Every listed model gets the same green checkmark; nothing here checks the entry's state.
        layout->addWidget(icon(QStringLiteral("checkmark.circle.fill"), green(), 16, row));
        m_modelRows->addWidget(row);
    }
}
