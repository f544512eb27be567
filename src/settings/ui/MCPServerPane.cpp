/*
 * Shows the state of the MCP server from MCPStatusModel, whose available() is an optional bool: no
 * value means the check is still running, false means not installed, and true means ready. The
 * three states switch between a busy bar, an install hint, and a configuration block with the
 * client snippet, a copy button and the server's program path. The pane calls the model's load
 * each time it is shown, and the model's statusChanged and configCopiedChanged signals drive the
 * two update methods. The copy button only asks the model to copy; its label changes when the
 * model reports configCopied.
 */
#include "settings/ui/MCPServerPane.h"

#include "kit/FlatScrollBarStyle.h"
#include "kit/Icons.h"
#include "kit/InfoBanner.h"
#include "kit/TextStyles.h"
#include "settings/MCPStatusModel.h"
#include "settings/ui/SettingsWidgets.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace CommonWidgets;
using namespace SettingsWidgets;

MCPServerPane::MCPServerPane(MCPStatusModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("mcpServerPane"));
    GroupBox *box = GroupBox::filling(this);
    QVBoxLayout *layout = box->content();
    layout->addWidget(TextStyle::headline(QStringLiteral("MCP Server"), box));
    QLabel *about = TextStyle::caption(
        QStringLiteral(
            "The MCP (Model Context Protocol) server lets AI agents like Claude use Pictavia's tools — "
            "generating images, searching the gallery, managing styles, and more."),
        box);
    about->setWordWrap(true);
    layout->addWidget(about);

    auto *status = new QHBoxLayout;
    status->setSpacing(6);
    m_checking = new QProgressBar(box);
    // A range of 0 to 0 makes the bar an indeterminate busy indicator with no value to update.
    m_checking->setRange(0, 0);
    m_checking->setFixedSize(40, 6);
    m_checking->setTextVisible(false);
    m_checking->setAccessibleName(QStringLiteral("Checking"));
    status->addWidget(m_checking);
    m_statusIcon = new QLabel(box);
    m_statusIcon->setFixedSize(16, 16);
    status->addWidget(m_statusIcon);
    m_statusText = new QLabel(box);
    m_statusText->setObjectName(QStringLiteral("mcpStatus"));
    status->addWidget(m_statusText);
    status->addStretch(1);
    layout->addLayout(status);

    m_notInstalled = new QWidget(box);
    m_notInstalled->setObjectName(QStringLiteral("mcpInstallHint"));
    auto *hint = new QVBoxLayout(m_notInstalled);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->setSpacing(6);
    hint->addWidget(new InfoBanner(QStringLiteral("exclamationmark.triangle"),
        QStringLiteral("Install the MCP server to enable it: run this in the Pictavia source folder, or "
                       "install Pictavia with cmake --install."),
        {}, {}, m_notInstalled));
    // The command to run is shown as a code block under the hint.
    hint->addWidget(codeBlock(QStringLiteral("scripts/setup"), 1.0, m_notInstalled));
    layout->addWidget(m_notInstalled);

    m_configuration = new QWidget(box);
    m_configuration->setObjectName(QStringLiteral("mcpConfiguration"));
    auto *config = new QVBoxLayout(m_configuration);
    config->setContentsMargins(0, 0, 0, 0);
    config->setSpacing(8);
    config->addWidget(TextStyle::divider(m_configuration));
    QLabel *subheading = new QLabel(QStringLiteral("Configuration"), m_configuration);
    QFont bold = subheading->font();
    bold.setBold(true);
    subheading->setFont(bold);
    config->addWidget(subheading);
    QLabel *instructions = TextStyle::caption(
        QStringLiteral(
            "Add this to your MCP client config (e.g. Claude Desktop, claude_desktop_config.json):"),
        m_configuration);
    instructions->setWordWrap(true);
    config->addWidget(instructions);
    // Its own horizontal scrolling, so that a long path never widens the pane.
    auto *tile = new Tile(m_configuration);
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(6, 4, 6, 4);
    m_snippet = new QPlainTextEdit(tile);
    m_snippet->setObjectName(QStringLiteral("mcpConfigSnippet"));
    m_snippet->setAccessibleName(QStringLiteral("MCP client configuration"));
    m_snippet->setReadOnly(true);
    m_snippet->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_snippet->setFrameShape(QFrame::NoFrame);
    // Transparent so the tile's background shows behind the text.
    m_snippet->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // No vertical bar; the fixed height below fits the snippet's lines instead.
    m_snippet->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_snippet->horizontalScrollBar()->setStyle(FlatScrollBarStyle::shared());
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(font().pointSizeF() * 0.9);
    m_snippet->setFont(mono);
    // Seven line spacings, the document margin at top and bottom, room for the flat horizontal
    // scroll bar so it does not cover the last line, and 4 pixels of slack. With a line spacing of
    // 15 and a margin of 4 that gives 105 + 8 + the bar's extent + 4.
    const int lines = 7;
    m_snippet->setFixedHeight(QFontMetrics(mono).lineSpacing() * lines
        + int(2 * m_snippet->document()->documentMargin()) + FlatScrollBarStyle::extent + 4);
    tileLayout->addWidget(m_snippet);
    config->addWidget(tile);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    m_copy = new QPushButton(m_configuration);
    m_copy->setObjectName(QStringLiteral("copyMCPConfig"));
    m_copy->setToolTip(QStringLiteral("Copy the MCP config JSON to your clipboard"));
    makeSmall(m_copy);
    // Copying is left to the model; the pane only relabels the button when configCopiedChanged
    // fires.
    connect(m_copy, &QPushButton::clicked, &m_model, &MCPStatusModel::copyConfiguration);
    actions->addWidget(m_copy);
    // Read-only and frameless: selectable, and a long path scrolls instead of widening the pane.
    m_binary = new QLineEdit(m_configuration);
    m_binary->setObjectName(QStringLiteral("mcpBinaryPath"));
    m_binary->setAccessibleName(QStringLiteral("MCP server program"));
    m_binary->setReadOnly(true);
    m_binary->setFrame(false);
    m_binary->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_binary->setFont(TextStyle::font(TextStyle::Role::Caption, font()));
    TextStyle::makeSecondary(m_binary);
    {
        QPalette palette = m_binary->palette();
        palette.setColor(QPalette::Text, TextStyle::secondary(palette));
        m_binary->setPalette(palette);
    }
    actions->addWidget(m_binary, 1);
    config->addLayout(actions);
    layout->addWidget(m_configuration);

    connect(&m_model, &MCPStatusModel::statusChanged, this, &MCPServerPane::updateStatus);
    connect(&m_model, &MCPStatusModel::configCopiedChanged, this, &MCPServerPane::updateCopyButton);
    updateStatus();
    updateCopyButton();
}

void MCPServerPane::showEvent(QShowEvent *event)
{
    // The base handler runs first, then the status is asked for again on every show, not only the
    // first.
    QWidget::showEvent(event);
    m_model.load();
}

void MCPServerPane::updateStatus()
{
    const std::optional<bool> available = m_model.available();
    m_checking->setVisible(!available);
    m_statusIcon->setVisible(available.has_value());
    // An empty optional compares unequal to both false and true, so while checking both the hint
    // and the configuration stay hidden.
    m_notInstalled->setVisible(available == false);
    m_configuration->setVisible(available == true);
    // While checking, only the text changes; the icon, snippet and path keep whatever they last
    // showed.
    if (!available) {
        m_statusText->setText(QStringLiteral("Checking…"));
        return;
    }
    m_statusIcon->setPixmap(Icons::pixmap(
        *available ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"),
        *available ? green() : orange(), 16, devicePixelRatioF()));
    m_statusText->setText(*available ? QStringLiteral("MCP Available") : QStringLiteral("MCP Not Installed"));
    // The text is set only when it differs, because setPlainText resets the scroll position and
    // any selection the user made.
    if (m_snippet->toPlainText() != m_model.configSnippet())
        m_snippet->setPlainText(m_model.configSnippet());
    const std::optional<QString> path = m_model.binaryPath();
    // With no path from the model the field is hidden and its text cleared.
    m_binary->setVisible(path.has_value());
    m_binary->setText(path ? QStringLiteral("Binary: ") + *path : QString());
    // Moves to the start so a long path shows its beginning rather than its end.
    m_binary->setCursorPosition(0);
}

void MCPServerPane::updateCopyButton()
{
    const bool copied = m_model.configCopied();
    m_copy->setText(copied ? QStringLiteral("Copied!") : QStringLiteral("Copy to Clipboard"));
    // Both the text and the icon follow the same flag, so the button shows either the copy state
    // or the copied state, never a mix.
    m_copy->setIcon(Icons::paletteIcon(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc")));
}
