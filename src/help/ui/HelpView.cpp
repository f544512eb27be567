/*
 * Joins the topic list and the page area. Selecting a sidebar row builds that topic's page from
 * the stored links and shortcut groups and puts it in the scroll area in place of the previous
 * page.
 */
#include "help/ui/HelpView.h"

#include "help/ui/HelpSectionView.h"
#include "kit/FlatScrollBarStyle.h"
#include "kit/SidebarList.h"
#include "kit/TextStyles.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

HelpView::HelpView(QList<ShortcutGroup> shortcuts, HelpLinks links, QWidget *parent)
    : QWidget(parent), m_shortcuts(std::move(shortcuts)), m_links(std::move(links))
{
    setObjectName(QStringLiteral("helpView"));
    setWindowTitle(QStringLiteral("Pictavia Help"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *topics = new SidebarList(QStringLiteral("Help topics"), sidebarWidth, this);
    topics->setObjectName(QStringLiteral("helpTopics"));
    // Rows are added in helpTopics() order, so row n is HelpTopic n. The handler below relies on
    // this when it casts the row number.
    for (const HelpTopicInfo &topic : helpTopics())
        topics->addEntry(topic.listIcon, topic.title);
    m_topics = topics;
    layout->addWidget(m_topics);
    layout->addWidget(TextStyle::divider(this, Qt::Vertical));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("helpPage"));
    m_scroll->setAccessibleName(QStringLiteral("Help page"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->verticalScrollBar()->setStyle(FlatScrollBarStyle::shared());
    layout->addWidget(m_scroll, 1);

    connect(m_topics, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showTopic(HelpTopic(row));
    });
    // The handler is connected before this call, so moving from no row to row 0 already builds the
    // first page.
    m_topics->setCurrentRow(int(HelpTopic::GettingStarted));
    m_topics->setFocus();
}

void HelpView::setSelectedTopic(HelpTopic topic)
{
    m_topics->setCurrentRow(int(topic));
}

QWidget *HelpView::page() const
{
    return m_scroll->widget();
}

QSize HelpView::sizeHint() const
{
    const QSize least(700, 500);
    const QWidget *over = window()->parentWidget();
    if (!over)
        return least.expandedTo(QSize(820, 580));
    // With a parent window the hint is 90% of that window's size, but no less than 700 by 500;
    // e.g. a 1000 by 800 window gives 900 by 720.
    return least.expandedTo(over->window()->size() * 0.9);
}

void HelpView::showTopic(HelpTopic topic)
{
    m_selectedTopic = topic;
    // The old page goes with the new one set.
    m_scroll->setWidget(new HelpSectionView(helpSection(topic, m_links, m_shortcuts)));
    // Returns to the top so a new page does not open at the old page's scroll offset.
    m_scroll->verticalScrollBar()->setValue(0);
}
