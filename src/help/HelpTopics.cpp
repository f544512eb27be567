/*
 * Holds the help centre's fixed list of topics and looks up a topic's entry by its enum value.
 * Each entry gives the topic's title and icon for the list, and its heading and icon for the page.
 * The list is built once, on the first call, and every later call returns the same list by
 * reference.
 */
#include "help/HelpTopics.h"

const QList<HelpTopicInfo> &helpTopics()
{
    // Keep these entries in the same order as the HelpTopic enumerators. helpTopicInfo indexes
    // this list by the enum's integer value, and HelpView turns list rows back into topics the
    // same way. Swapping two entries would show the wrong page for both.
    static const QList<HelpTopicInfo> topics{
        { HelpTopic::GettingStarted, QStringLiteral("Getting Started"), QStringLiteral("star"),
            QStringLiteral("Welcome to Pictavia"), QStringLiteral("star.fill") },
        { HelpTopic::ThePalettor, QStringLiteral("The Palettor"), QStringLiteral("paintbrush"),
            QStringLiteral("The Palettor"), QStringLiteral("paintbrush") },
        { HelpTopic::Generating, QStringLiteral("Generating Images"), QStringLiteral("wand.and.stars"),
            QStringLiteral("Generating Images"), QStringLiteral("wand.and.stars") },
        { HelpTopic::Gallery, QStringLiteral("Gallery"), QStringLiteral("photo.on.rectangle.angled"),
            QStringLiteral("Gallery"), QStringLiteral("photo.on.rectangle.angled") },
        { HelpTopic::Backends, QStringLiteral("Image Backends"), QStringLiteral("cpu"),
            QStringLiteral("Image Generation Backends"), QStringLiteral("cpu") },
        { HelpTopic::LLMProviders, QStringLiteral("Chat LLM Providers"), QStringLiteral("brain"),
            QStringLiteral("Chat LLM Providers"), QStringLiteral("brain") },
        { HelpTopic::StudioIntegration, QStringLiteral("Studio Integration"), QStringLiteral("link"),
            QStringLiteral("Studio Integration & Ecosystem"), QStringLiteral("link") },
        { HelpTopic::Shortcuts, QStringLiteral("Keyboard Shortcuts"), QStringLiteral("keyboard"),
            QStringLiteral("Keyboard Shortcuts"), QStringLiteral("keyboard") },
    };
    return topics;
}

const HelpTopicInfo &helpTopicInfo(HelpTopic topic)
{
    // Indexes by the enum's integer value, e.g. HelpTopic::Backends is 4, which gives the fifth
    // entry, "Image Backends".
    return helpTopics().at(int(topic));
}
