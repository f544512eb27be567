#include "kit/SegmentedPicker.h"

#include "kit/Theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

QString segmentStyle(bool first, bool last)
{
    const QColor accent = Theme::studioPurple();
    const QString left = first ? QStringLiteral("6px") : QStringLiteral("0px");
    const QString right = last ? QStringLiteral("6px") : QStringLiteral("0px");
    return QStringLiteral("QToolButton { border: 1px solid palette(mid); %1 padding: 4px 12px;"
                          " border-top-left-radius: %2; border-bottom-left-radius: %2;"
                          " border-top-right-radius: %3; border-bottom-right-radius: %3;"
                          " background: palette(button); }"
                          "QToolButton:checked { background: %4; color: white; border-color: %4; }"
                          "QToolButton:focus { border: 2px solid %5; }")
        .arg(first ? QString() : QStringLiteral("border-left: none;"), left, right, accent.name(),
            accent.darker(140).name());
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
        m_current = m_options.value(id).value;
        updateChecked();
        emit activated(m_current);
    });
    setAccessibleName(label);
}

void SegmentedPicker::setOptions(const QList<Option> &options)
{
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
        button->setStyleSheet(segmentStyle(i == 0, i == options.size() - 1));
        m_group->addButton(button, i);
        m_segments->addWidget(button);
    }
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
