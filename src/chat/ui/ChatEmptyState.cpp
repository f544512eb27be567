/*
 * Builds what a session without messages shows. A vertical column with stretches above and below
 * centres the avatar, a bold heading, two wrapped fixed-width texts and a flow of suggestion
 * chips. Each chip's click is re-emitted as suggestionChosen with that chip's text. The chips are
 * kept in m_chips so chips() can hand them out.
 */
#include "chat/ui/ChatEmptyState.h"

#include "chat/ChatSendFlow.h"
#include "chat/ui/ChatAvatar.h"
#include "kit/FlowLayout.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Logical sizes: the avatar is 48 pixels, and the wrapped texts are 400 pixels wide.
constexpr int avatarSize = 48;
constexpr int textWidth = 400;

QPushButton *suggestionChip(const QString &text, QWidget *parent)
{
    auto *chip = new QPushButton(text, parent);
    chip->setObjectName(QStringLiteral("suggestionChip"));
    chip->setFont(TextStyle::font(TextStyle::Role::Caption, parent->font()));
    chip->setToolTip(QObject::tr("Put this in the message field as your first message"));
    chip->setAccessibleName(QStringLiteral("Suggestion: ") + text);
    chip->setCursor(Qt::PointingHandCursor);
    const QColor accent = Theme::studioPurple();
    // The height is one text line plus 12, matching the 6-pixel padding above and below.
    const int height = chip->fontMetrics().height() + 12;
    chip->setFixedHeight(height);
    // The radius is half the height, so the chip is a pill. The first arg() fills %1 (text colour)
    // and %2 (10% background), then the radius fills %3 and the 18% hover colour fills %4.
    chip->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: %3px;"
                       " padding: 6px 12px; }"
                       "QPushButton:hover { background: %4; }"
                       "QPushButton:focus { border: 1px solid %1; }")
            .arg(accent.name(), Theme::withOpacity(accent, 0.10).name(QColor::HexArgb))
            .arg(height / 2)
            .arg(Theme::withOpacity(accent, 0.18).name(QColor::HexArgb)));
    return chip;
}

// A row holding the widget in its middle. (An alignment flag would let the column give a wrapped
// label the height of its text at the column's whole width.)
QHBoxLayout *centred(QWidget *widget)
{
    // Equal stretches on both sides keep the widget in the middle at its own width.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    return row;
}

QLabel *centredText(const QString &text, TextStyle::Role role, QWidget *parent)
{
    QLabel *label = TextStyle::label(text, role, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    // A fixed width lets the layout ask the wrapped text for its height.
    label->setFixedWidth(textWidth);
    return label;
}

} // namespace

ChatEmptyState::ChatEmptyState(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chatEmptyState"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);

    auto *avatar = new QLabel(this);
    avatar->setObjectName(QStringLiteral("emptyStateAvatar"));
    // The avatar is rendered once, at the widget's device ratio when it is built.
    avatar->setPixmap(ChatAvatar::pixmap(avatarSize, devicePixelRatioF()));
    avatar->setAccessibleName(QStringLiteral("The Palettor"));
    column->addWidget(avatar, 0, Qt::AlignHCenter);

    QLabel *heading
        = TextStyle::label(QStringLiteral("Chat with The Palettor"), TextStyle::Role::Title3, this);
    heading->setObjectName(QStringLiteral("emptyStateHeading"));
    QFont bold = heading->font();
    bold.setWeight(QFont::DemiBold);
    heading->setFont(bold);
    column->addWidget(heading, 0, Qt::AlignHCenter);

    QLabel *invitation
        = centredText(QStringLiteral("Describe what you want — album art, track covers, visual "
                                     "concepts. I'll help refine your ideas and generate artwork."),
            TextStyle::Role::Body, this);
    invitation->setObjectName(QStringLiteral("emptyStateInvitation"));
    TextStyle::makeSecondary(invitation);
    column->addLayout(centred(invitation));

    QLabel *abilities = centredText(
        QStringLiteral(
            "I can brainstorm ideas, refine prompts, and generate images directly in our conversation."),
        TextStyle::Role::Caption, this);
    abilities->setObjectName(QStringLiteral("emptyStateAbilities"));
    // The tertiary colour is applied through the label's WindowText role.
    QPalette tertiary = abilities->palette();
    tertiary.setColor(QPalette::WindowText, TextStyle::tertiary(tertiary));
    abilities->setPalette(tertiary);
    column->addLayout(centred(abilities));

    auto *chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("suggestionChips"));
    // The chips are capped at 520 pixels wide, so they wrap into rows not much wider than the
    // texts.
    chips->setMaximumWidth(textWidth + 120);
    auto *flow = new FlowLayout(chips, 8);
    for (const QString &text : ChatSendFlow::suggestionChips()) {
        QPushButton *chip = suggestionChip(text, chips);
        // The text is captured by value, so each chip emits its own suggestion.
        connect(chip, &QPushButton::clicked, this, [this, text] { emit suggestionChosen(text); });
        flow->addWidget(chip);
        m_chips.append(chip);
    }
    column->addSpacing(8);
    column->addWidget(chips, 0, Qt::AlignHCenter);
    column->addStretch(1);
}
