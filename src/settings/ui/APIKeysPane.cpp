/*
 * Builds the API Keys pane: a headline, a banner, one block per key, and a status line. Each block
 * holds a password field, a Save button and a link to the provider. Typing goes to the model's
 * edit methods, and Return or Save starts the model's save for that key. The model's keysChanged
 * and statusMessageChanged signals redraw the fields and the status line. The constructor calls
 * both handlers once, so the pane starts from the model's current state.
 */
#include "settings/ui/APIKeysPane.h"

#include "kit/Icons.h"
#include "kit/InfoBanner.h"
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

namespace {

constexpr int labelColumnWidth = 100;

// Shown when the field is empty and no key is loading; updateKeys swaps in the keyring message
// while a key loads.
const QString savedPlaceholder = QStringLiteral("API Key");
const QString loadingPlaceholder = QStringLiteral("Reading the keyring…");

} // namespace

APIKeysPane::APIKeysPane(SettingsViewModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("apiKeysPane"));
    GroupBox *box = GroupBox::filling(this);
    QVBoxLayout *layout = box->content();
    layout->addWidget(TextStyle::headline(QStringLiteral("API Keys"), box));
    layout->addWidget(new InfoBanner(QStringLiteral("key"),
        QStringLiteral("Only set keys for services you use. Keys are stored securely in the system keyring."),
        {}, {}, box));
    layout->addWidget(TextStyle::divider(box));

    m_openrouter = addKeyBlock(layout, QStringLiteral("OpenRouter:"), "openrouterKey",
        QStringLiteral("openrouter.ai"), QStringLiteral("https://openrouter.ai/keys"));
    // textEdited fires only for typing, not for setText, so values written back by updateKeys
    // never come back as edits.
    connect(m_openrouter, &QLineEdit::textEdited, &m_model, &SettingsViewModel::editOpenRouterKey);
    // The returned task is not kept; the save runs on its own.
    connect(m_openrouter, &QLineEdit::returnPressed, &m_model, [this] { m_model.saveOpenRouterKey(); });
    layout->addWidget(TextStyle::divider(box));
    m_bfl = addKeyBlock(layout, QStringLiteral("BFL (FLUX):"), "bflKey", QStringLiteral("dashboard.bfl.ai"),
        QStringLiteral("https://dashboard.bfl.ai/"));
    connect(m_bfl, &QLineEdit::textEdited, &m_model, &SettingsViewModel::editBFLKey);
    connect(m_bfl, &QLineEdit::returnPressed, &m_model, [this] { m_model.saveBFLKey(); });

    // updateStatus hides this row while the model has no status.
    m_status = new QWidget(box);
    m_status->setObjectName(QStringLiteral("statusLine"));
    auto *statusLayout = new QHBoxLayout(m_status);
    statusLayout->setContentsMargins(0, 4, 0, 0);
    statusLayout->setSpacing(6);
    m_statusIcon = new QLabel(m_status);
    m_statusIcon->setFixedSize(14, 14);
    statusLayout->addWidget(m_statusIcon, 0, Qt::AlignTop);
    m_statusText = TextStyle::caption(QString(), m_status, false);
    m_statusText->setObjectName(QStringLiteral("statusMessage"));
    m_statusText->setWordWrap(true);
    // Selectable so that a failure message can be copied.
    m_statusText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusLayout->addWidget(m_statusText, 1);
    layout->addWidget(m_status);

    connect(&m_model, &SettingsViewModel::keysChanged, this, &APIKeysPane::updateKeys);
    connect(&m_model, &SettingsViewModel::statusMessageChanged, this, &APIKeysPane::updateStatus);
    updateKeys();
    updateStatus();
}

QLineEdit *APIKeysPane::addKeyBlock(QLayout *layout, const QString &label, const char *name,
    const QString &siteDomain, const QString &siteAddress)
{
    auto *block = new QWidget(this);
    auto *blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    QLabel *title = new QLabel(label, block);
    title->setFixedWidth(labelColumnWidth);
    row->addWidget(title);
    auto *field = new QLineEdit(block);
    field->setObjectName(QLatin1String(name));
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(savedPlaceholder);
    // chopped(1) drops the label's last character, the colon: "BFL (FLUX):" gives "BFL (FLUX) API
    // key".
    field->setAccessibleName(label.chopped(1) + QStringLiteral(" API key"));
    title->setBuddy(field);
    row->addWidget(field, 1);
    auto *save = new QPushButton(QStringLiteral("Save"), block);
    save->setObjectName(QLatin1String(name) + QStringLiteral("Save"));
    save->setToolTip(QStringLiteral("Store API key securely in the system keyring"));
    save->setAccessibleName(QStringLiteral("Save ") + label.chopped(1) + QStringLiteral(" API key"));
    makeSmall(save);
    // Chosen by object name: only "openrouterKey" saves the OpenRouter key, and any other name
    // saves the BFL key.
    const bool openRouter = field->objectName() == QLatin1String("openrouterKey");
    // With the model as context, the connection ends if the model is destroyed first.
    connect(save, &QPushButton::clicked, &m_model, [this, openRouter] {
        if (openRouter)
            m_model.saveOpenRouterKey();
        else
            m_model.saveBFLKey();
    });
    row->addWidget(save);
    blockLayout->addLayout(row);
    // Text and address come from the caller, for example "Get a key at openrouter.ai".
    QToolButton *link = linkButton(QStringLiteral("Get a key at ") + siteDomain, QUrl(siteAddress), block);
    link->setObjectName(QLatin1String(name) + QStringLiteral("Link"));
    link->setFont(TextStyle::font(TextStyle::Role::Caption, font()));
    blockLayout->addWidget(link, 0, Qt::AlignLeft);
    layout->addWidget(block);
    return field;
}

void APIKeysPane::updateKeys()
{
    const auto show = [](QLineEdit *field, const SettingsViewModel::KeyField &key) {
        field->setPlaceholderText(key.loading ? loadingPlaceholder : savedPlaceholder);
        // Compared first because setText moves the cursor to the end and clears undo, which would
        // disturb typing when the model echoes the field's own text back.
        if (field->text() != key.value)
            field->setText(key.value);
    };
    show(m_openrouter, m_model.openrouterKey());
    show(m_bfl, m_model.bflKey());
}

void APIKeysPane::updateStatus()
{
    const std::optional<SettingsViewModel::StatusLine> &status = m_model.statusMessage();
    // Without a status the row is hidden; the old icon and text stay in place but are not seen.
    m_status->setVisible(status.has_value());
    if (!status)
        return;
    const QColor colour = status->failure ? red() : green();
    // Drawn at the label's fixed 14 pixels and scaled for the screen's pixel ratio.
    m_statusIcon->setPixmap(Icons::pixmap(
        status->failure ? QStringLiteral("exclamationmark.triangle") : QStringLiteral("checkmark.circle"),
        colour, 14, devicePixelRatioF()));
    QPalette palette = m_statusText->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_statusText->setPalette(palette);
    m_statusText->setText(status->text);
}
