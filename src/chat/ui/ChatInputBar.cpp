/*
 * Builds the chat's input column, an error caption above a framed message field and a send button,
 * and binds it both ways to a ChatSendFlow. Typing pushes the text into the flow, and the flow's
 * inputTextChanged comes back through showInput, which skips text already shown so the cursor is
 * not moved while typing. Return in the field, the button and its Ctrl+Return shortcut all call
 * sendMessage; the flow's canSend enables the button and its error fills the caption. An event
 * filter on the field repaints the frame's border on focus changes.
 */
#include "chat/ui/ChatInputBar.h"

#include "chat/ChatSendFlow.h"
#include "chat/ui/ChatInputField.h"
#include "kit/FlatScrollBarStyle.h"
#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int sendIconSize = 28;
constexpr int bottomMargin = 34;

} // namespace

ChatInputBar::ChatInputBar(ChatSendFlow &flow, QWidget *parent) : QWidget(parent), m_flow(flow)
{
    setObjectName(QStringLiteral("chatInputBar"));
    auto *column = new QVBoxLayout(this);
    // The bottom margin leaves the window's corner to the connection badge.
    column->setContentsMargins(16, 10, 16, bottomMargin);
    column->setSpacing(6);

    // Hidden until the flow reports an error, and selectable so the message can be copied.
    m_error = TextStyle::caption(QString(), this, false);
    m_error->setObjectName(QStringLiteral("chatError"));
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, QColor(0xd9, 0x30, 0x25));
    m_error->setPalette(red);
    m_error->hide();
    column->addWidget(m_error);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("messageFieldFrame"));
    auto *framed = new QHBoxLayout(m_frame);
    framed->setContentsMargins(6, 3, 6, 3);
    m_field = new ChatInputField(m_frame);
    m_field->setObjectName(QStringLiteral("messageField"));
    m_field->setPlaceholderText(QStringLiteral("Describe your artwork..."));
    m_field->setAccessibleName(QStringLiteral("Message"));
    m_field->setAccessibleDescription(QStringLiteral("Describe your artwork..."));
    m_field->verticalScrollBar()->setStyle(FlatScrollBarStyle::shared());
    QPalette clear = m_field->palette();
    // A transparent base lets the frame's stylesheet background show through the field, so field
    // and frame read as one rounded box.
    clear.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(clear);
    // The filter exists only to see the field's focus changes, which drive the border colour.
    m_field->installEventFilter(this);
    framed->addWidget(m_field);
    row->addWidget(m_frame, 1, Qt::AlignVCenter);
    // Gives the frame its unfocused border before any focus event has arrived.
    paintFrame(false);

    m_send = new QToolButton(this);
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setAutoRaise(true);
    m_send->setIconSize(QSize(sendIconSize, sendIconSize));
    QIcon icon = Icons::icon(QStringLiteral("arrow.up.circle.fill"), Theme::studioPurple());
    QColor faded = TextStyle::tertiary(palette());
    // The disabled look is drawn here in the tertiary text colour at 28 and 56 pixels, so a
    // disabled button shows a faded arrow at scale 1 and 2 instead of the style's own disabled
    // rendering.
    for (int size : { sendIconSize, sendIconSize * 2 })
        icon.addPixmap(
            Icons::pixmap(QStringLiteral("arrow.up.circle.fill"), faded, size, 1.0), QIcon::Disabled);
    m_send->setIcon(icon);
    m_send->setToolTip(QStringLiteral("Send message (Ctrl+Return)"));
    m_send->setAccessibleName(QStringLiteral("Send message"));
    m_send->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    row->addWidget(m_send, 0, Qt::AlignBottom);
    column->addLayout(row);

    connect(
        m_field, &QPlainTextEdit::textChanged, this, [this] { m_flow.setInputText(m_field->toPlainText()); });
    connect(m_field, &ChatInputField::submitted, &m_flow, &ChatSendFlow::sendMessage);
    connect(m_send, &QToolButton::clicked, &m_flow, &ChatSendFlow::sendMessage);
    connect(&m_flow, &ChatSendFlow::inputTextChanged, this, &ChatInputBar::showInput);
    connect(&m_flow, &ChatSendFlow::canSendChanged, m_send, &QWidget::setEnabled);
    connect(&m_flow, &ChatSendFlow::errorChanged, this, &ChatInputBar::showError);
    // Signals only report changes, so the current send state and text are applied once by hand.
    m_send->setEnabled(m_flow.canSend());
    showInput(m_flow.inputText());
}

bool ChatInputBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        paintFrame(event->type() == QEvent::FocusIn);
    // The base result is returned, so focus events still reach the field.
    return QWidget::eventFilter(watched, event);
}

void ChatInputBar::paintFrame(bool focused)
{
    const QColor border = focused ? Theme::studioPurple() : palette().color(QPalette::Mid);
    // The ID selector matters because the field itself is also a QFrame; a plain QFrame rule would
    // draw a second border inside.
    m_frame->setStyleSheet(QStringLiteral("QFrame#messageFieldFrame { background: %1; border: 1px solid %2;"
                                          " border-radius: 10px; }")
                               .arg(palette().color(QPalette::Base).name(), border.name()));
}

void ChatInputBar::showInput(const QString &text)
{
    // Without this check every keystroke echoed back from the flow would reset the text and move
    // the cursor.
    if (m_field->toPlainText() == text)
        return;
    m_field->setPlainText(text);
    // After an outside replacement, such as the flow clearing the text after a send, the cursor
    // goes to the end.
    m_field->moveCursor(QTextCursor::End);
}

void ChatInputBar::showError()
{
    const std::optional<QString> error = m_flow.error();
    m_error->setText(error.value_or(QString()));
    // An empty optional clears and hides the caption, so it takes no space in the column.
    m_error->setVisible(error.has_value());
}
