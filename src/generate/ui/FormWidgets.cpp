/*
 * Shared helpers that create or restyle the form's small buttons and captions. fill and tint work
 * only through the button's palette.
 */
#include "generate/ui/FormWidgets.h"

#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace FormWidgets {

QPushButton *smallButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // The font comes from parent->font(), so parent must not be null here.
    button->setFont(TextStyle::font(TextStyle::Role::Subheadline, parent->font()));
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The style's minimum button width is wide for a narrow column; the text sets the least.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(text) + 20);
    return button;
}

QLabel *wrappedCaption(const QString &text, QWidget *parent)
{
    QLabel *label = TextStyle::caption(text, parent);
    label->setWordWrap(true);
    // Plain text, so a caption holding a file name with '<' or '&' is shown literally and not read
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void fill(QPushButton *button, const QColor &colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::ButtonText, Qt::white);
    // The disabled face is the same colour at 45% opacity and the text is translucent white, so a
    // disabled filled button still reads as the same button.
    palette.setColor(QPalette::Disabled, QPalette::Button, Theme::withOpacity(colour, 0.45));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 170));
    button->setPalette(palette);
}

void tint(QPushButton *button, bool tinted)
{
    // Starting from the parent's palette and not the button's own means tint(button, false) drops
    // any earlier tint and restores the inherited colours.
    QPalette palette = button->parentWidget() ? button->parentWidget()->palette() : QApplication::palette();
    if (tinted) {
        // Opaque, so the style's bevel keeps its look: the button face mixed with a little accent.
        const QColor accent = Theme::studioPurple();
        const QColor face = palette.color(QPalette::Button);
        const double share = 0.18;
        // Each channel is blended 82% face to 18% accent. A face channel of 1.0 with an accent
        // channel of 0.5 gives 0.91.
        palette.setColor(QPalette::Button,
            QColor::fromRgbF(face.redF() * (1 - share) + accent.redF() * share,
                face.greenF() * (1 - share) + accent.greenF() * share,
                face.blueF() * (1 - share) + accent.blueF() * share));
        palette.setColor(QPalette::ButtonText,
            Theme::currentAppearance() == Theme::Appearance::Dark ? accent.lighter(140) : accent.darker(135));
    }
    button->setPalette(palette);
}

} // namespace FormWidgets
