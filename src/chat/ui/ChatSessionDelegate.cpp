/*
 * Paints each session row as a card inset from the list's edges: a tinted rounded fill when
 * selected or hovered, a purple outline when focused, then the elided title and, in the smaller
 * caption font, the model's message-count text. sizeHint gives the height of the same two lines
 * plus padding, so painting and layout agree.
 */
#include "chat/ui/ChatSessionDelegate.h"

#include "chat/ChatSessionListModel.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QPainter>

namespace {

constexpr int paddingH = 10;
constexpr int paddingV = 6;
constexpr int lineGap = 2;
constexpr int inset = 6; // the highlight's distance from the list's edges

QFont captionFont(const QStyleOptionViewItem &option)
{
    return TextStyle::font(TextStyle::Role::Caption, option.font);
}

} // namespace

QSize ChatSessionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const int height
        = QFontMetrics(option.font).height() + lineGap + QFontMetrics(captionFont(option)).height();
    // Example: a 16-pixel title font and a 13-pixel caption give 16 + 2 + 13 = 31, plus 12 of
    // padding and 2 for the card's 1-pixel top and bottom gaps, so 45.
    return { option.rect.width(), height + 2 * paddingV + 2 };
}

void ChatSessionDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Saved and restored around the row so pen, brush and font do not carry over into the next
    // row's painting.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(inset, 1, -inset, -1);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::withOpacity(Theme::studioPurple(), 0.18));
        painter->drawRoundedRect(card, 6, 6);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::withOpacity(option.palette.color(QPalette::Text), 0.05));
        painter->drawRoundedRect(card, 6, 6);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(Theme::studioPurple(), 1.2));
        painter->setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the 1.2-pixel stroke inside the card instead of clipping half
        // of it at the row's edge.
        painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

    // The text sits 10 − 6 + 4 = 8 pixels inside the card, 14 from the row's edge.
    const QRect text = card.adjusted(paddingH - inset + 4, paddingV, -(paddingH - inset + 4), -paddingV);
    const QFontMetrics titleMetrics(option.font);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    // simplified() turns newlines in a title into spaces, so it fits the single line that is
    // drawn.
    const QString title = index.data(Qt::DisplayRole).toString().simplified();
    painter->drawText(QRect(text.left(), text.top(), text.width(), titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, titleMetrics.elidedText(title, Qt::ElideRight, text.width()));

    const QFont caption = captionFont(option);
    painter->setFont(caption);
    painter->setPen(TextStyle::secondary(option.palette));
    painter->drawText(QRect(text.left(), text.top() + titleMetrics.height() + lineGap, text.width(),
                          QFontMetrics(caption).height()),
        Qt::AlignLeft | Qt::AlignVCenter, index.data(ChatSessionListModel::MessageCountTextRole).toString());
    painter->restore();
}
