/*
 * Shows a label followed by a row of checkable tool buttons, one per option, joined by one style
 * sheet that rounds only the outer ends. The button group is not exclusive; m_current holds the
 * chosen value. updateChecked checks each button whose option value equals it, so setOptions,
 * setCurrentValue and clicks all reach the checked state the same way. A click stores the option's
 * value and emits activated with it.
 */
#include "kit/SegmentedPicker.h"

#include "kit/Theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// One style sheet for the whole row; each segment says where it sits.
QString segmentsStyle()
{
    const QColor accent = Theme::studioPurple();
    // Only a first or only segment draws a left border, so neighbours share a single 1 px line;
    // checked fills with the accent, and focus draws a 2 px border in a darker accent.
    return QStringLiteral(
        "QToolButton { border: 1px solid palette(mid); border-left: none; padding: 4px 12px;"
        " border-radius: 0px; background: palette(button); }"
        "QToolButton[segment=\"first\"] { border-left: 1px solid palette(mid);"
        " border-top-left-radius: 6px; border-bottom-left-radius: 6px; }"
        "QToolButton[segment=\"last\"] { border-top-right-radius: 6px;"
        " border-bottom-right-radius: 6px; }"
        "QToolButton[segment=\"only\"] { border-left: 1px solid palette(mid); border-radius: 6px; }"
        "QToolButton:checked { background: %1; color: white; border-color: %1; }"
        "QToolButton:focus { border: 2px solid %2; }")
        .arg(accent.name(), accent.darker(140).name());
}

// For three options this gives first, middle, last; for one option it gives only.
const char *position(int index, int count)
{
    if (count == 1)
        return "only";
    if (index == 0)
        return "first";
    return index == count - 1 ? "last" : "middle";
}

} // namespace

SegmentedPicker::SegmentedPicker(const QString &label, QWidget *parent) : QWidget(parent), m_label(label)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_title = new QLabel(label, this);
    layout->addWidget(m_title);
    m_segments = new QHBoxLayout;
    m_segments->setSpacing(0);
    layout->addLayout(m_segments);
    layout->addStretch(1);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(false); // so that no segment can be checked
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // After a click on an already checked segment, updateChecked checks it again, so the
        // segment stays selected.
        m_current = m_options.value(id).value;
        updateChecked();
        emit activated(m_current);
    });
    setAccessibleName(label);
    setStyleSheet(segmentsStyle());
}

void SegmentedPicker::setOptions(const QList<Option> &options)
{
    // The old buttons are removed and deleted first, so the button ids stay equal to the indexes
    // of the new options.
    for (QAbstractButton *button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    m_options = options;
    for (int i = 0; i < options.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("segment-") + options[i].value);
        button->setText(options[i].label);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAccessibleName(QStringLiteral("%1: %2").arg(m_label, options[i].label));
        // Read by the style sheet's segment selectors to pick the border and corners for this
        // position.
        button->setProperty("segment", QLatin1String(position(i, int(options.size()))));
        m_group->addButton(button, i);
        m_segments->addWidget(button);
    }
    // The current value carries over: it checks a segment only if one of the new options has that
    // value.
    updateChecked();
}

void SegmentedPicker::setCurrentValue(const QString &value)
{
    m_current = value;
    updateChecked();
}

void SegmentedPicker::updateChecked()
{
    for (int i = 0; i < m_options.size(); ++i)
        m_group->button(i)->setChecked(m_options[i].value == m_current);
}
