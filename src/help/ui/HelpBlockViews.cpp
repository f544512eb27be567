/*
 * Turns each kind of help block into a widget. helpBlockView dispatches on the block's variant
 * type to a builder function or a view class, and each widget is parented to the page it is given.
 * Text is set as plain text, so markup in a help string shows literally. The tip, code and key
 * widgets each style themselves with a style sheet selected by their own object name.
 */
#include "help/ui/HelpBlockViews.h"

#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Fixed width of the keys cell in a shortcut row, so every row's action text starts at the same x
// however long its keys are.
constexpr int keysColumnWidth = 120;

QLabel *bodyText(const QString &text, QWidget *parent)
{
    QLabel *label = TextStyle::label(text, TextStyle::Role::Body, parent);
    label->setWordWrap(true);
    // Plain text stops QLabel from rendering as rich text a string that happens to look like
    // markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString rgba(const QColor &colour)
{
    // Writes the colour in style-sheet form with the alpha as a fraction. For example, the accent
    // at 0.08 opacity gives rgba(r, g, b, 0.08), which is the tip background.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF());
}

QFont monospaced(const QFont &base)
{
    // Takes the system's fixed-pitch font at 95% of the given font's point size, e.g. 13 pt body
    // text gives 12.35 pt.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(base.pointSizeF() * 0.95);
    return font;
}

QWidget *tipView(const HelpTip &tip, QWidget *parent)
{
    QLabel *label = TextStyle::label(tip.text, TextStyle::Role::Callout, parent);
    // The object name makes the style-sheet rule below match only this label.
    label->setObjectName(QStringLiteral("helpTip"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(
        QStringLiteral("QLabel#helpTip { background: %1; border-radius: 8px; padding: 12px; }")
            .arg(rgba(Theme::withOpacity(Theme::studioPurple(), 0.08))));
    return label;
}

QWidget *codeView(const HelpCode &code, QWidget *parent)
{
    auto *label = new QLabel(code.text, parent);
    label->setObjectName(QStringLiteral("helpCode"));
    label->setFont(monospaced(parent->font()));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true); // a narrow sheet wraps a long line rather than widen the page
    label->setStyleSheet(QStringLiteral(
        "QLabel#helpCode { background: rgba(128, 128, 128, 0.12); border-radius: 6px; padding: 10px; }"));
    return label;
}

QWidget *linkRowView(const HelpLinkRow &row, QWidget *parent)
{
    auto *container = new QWidget(parent);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    for (const HelpLink &link : row.links) {
        auto *button = new QToolButton(container);
        button->setText(link.text);
        button->setAccessibleName(link.text);
        button->setToolTip(link.address);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        if (!link.icon.isEmpty()) {
            button->setIcon(Icons::icon(link.icon, Theme::studioPurple()));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, Theme::studioPurple());
        button->setPalette(palette);
        // The address is captured by value, so the handler does not depend on the HelpLinkRow it
        // came from. Using the button as the context object ends the connection when the button is
        // destroyed.
        QObject::connect(button, &QToolButton::clicked, button,
            [address = link.address] { QDesktopServices::openUrl(QUrl(address)); });
        layout->addWidget(button);
    }
    // The stretch keeps the buttons packed to the left instead of spreading them across the row.
    layout->addStretch(1);
    return container;
}

QWidget *subheadingView(const HelpSubheading &heading, QWidget *parent)
{
    QLabel *label = TextStyle::label(heading.text, TextStyle::Role::Title3, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setContentsMargins(0, 6, 0, 0);
    return label;
}

} // namespace

HelpItemView::HelpItemView(const HelpItem &item, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(TextStyle::headline(item.title, this));
    layout->addWidget(bodyText(item.content, this));
}

HelpStepView::HelpStepView(const HelpStep &step, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel *number = TextStyle::headline(QString::number(step.number), this);
    number->setObjectName(QStringLiteral("helpStepNumber"));
    number->setAlignment(Qt::AlignCenter);
    // A fixed square with a border radius of half its side draws a circle; at 28 pixels the radius
    // is 14.
    number->setFixedSize(circleSide, circleSide);
    number->setStyleSheet(
        QStringLiteral("QLabel#helpStepNumber { background: %1; color: white; border-radius: %2px; }")
            .arg(Theme::studioPurple().name())
            .arg(circleSide / 2));
    // Top alignment keeps the number level with the title when the content wraps to several lines.
    layout->addWidget(number, 0, Qt::AlignTop);
    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(TextStyle::headline(step.title, this));
    text->addWidget(bodyText(step.content, this));
    layout->addLayout(text, 1);
}

ShortcutRowView::ShortcutRowView(const ShortcutRow &row, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *keys = new QLabel(row.keys, this);
    keys->setObjectName(QStringLiteral("shortcutKeys"));
    keys->setFont(monospaced(font()));
    keys->setStyleSheet(QStringLiteral("QLabel#shortcutKeys { background: rgba(128, 128, 128, 0.15); "
                                       "border-radius: 4px; padding: 2px 6px; }"));
    auto *keysColumn = new QHBoxLayout;
    keysColumn->addWidget(keys);
    keysColumn->addStretch(1);
    auto *keysCell = new QWidget(this);
    keysCell->setLayout(keysColumn);
    keysColumn->setContentsMargins(0, 0, 0, 0);
    keysCell->setFixedWidth(keysColumnWidth);
    layout->addWidget(keysCell);
    // Stretch factor 1 gives the action text all the width left after the fixed keys column.
    layout->addWidget(bodyText(row.action, this), 1);
}

QWidget *helpBlockView(const HelpBlock &block, QWidget *parent)
{
    struct Visitor {
        QWidget *parent;
        QWidget *operator()(const HelpParagraph &paragraph) const { return bodyText(paragraph.text, parent); }
        QWidget *operator()(const HelpItem &item) const { return new HelpItemView(item, parent); }
        QWidget *operator()(const HelpStep &step) const { return new HelpStepView(step, parent); }
        QWidget *operator()(const HelpTip &tip) const { return tipView(tip, parent); }
        QWidget *operator()(const HelpCode &code) const { return codeView(code, parent); }
        QWidget *operator()(const HelpLinkRow &row) const { return linkRowView(row, parent); }
        QWidget *operator()(const HelpSubheading &heading) const { return subheadingView(heading, parent); }
        QWidget *operator()(const ShortcutRow &row) const { return new ShortcutRowView(row, parent); }
    };
    // std::visit needs an overload in Visitor for each alternative of HelpBlock or the code does
    // not compile, so a new block kind needs a view here.
    return std::visit(Visitor{ parent }, block);
}
