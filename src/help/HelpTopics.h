#pragma once

#include <QList>
#include <QString>

// The help centre's topics, in the order of its list.
enum class HelpTopic {
    GettingStarted,
    ThePalettor,
    Generating,
    Gallery,
    Backends,
    LLMProviders,
    StudioIntegration,
    Shortcuts
};

struct HelpTopicInfo {
    HelpTopic topic;
    QString title; // in the list
    QString listIcon;
    QString heading; // over the page
    QString headingIcon;
};

const QList<HelpTopicInfo> &helpTopics();
const HelpTopicInfo &helpTopicInfo(HelpTopic topic);
