#pragma once

#include "help/HelpTopics.h"
#include "help/KeyboardShortcuts.h"

#include <QList>
#include <QString>

#include <variant>

// The help centre's pages as data: each topic is a HelpSection of blocks, drawn by the views in
// help/ui. All text is compiled in; the only addresses are the maker's pages, given at build time.

struct HelpParagraph {
    QString text;
};

struct HelpItem {
    QString title;
    QString content;
};

struct HelpStep {
    int number;
    QString title;
    QString content;
};

// Advice set apart on a tinted background.
struct HelpTip {
    QString text;
};

// Text to type or paste (a command), in a monospaced font.
struct HelpCode {
    QString text;
};

struct HelpLink {
    QString text;
    QString icon; // empty: none
    QString address;
};

struct HelpLinkRow {
    QList<HelpLink> links;
};

struct HelpSubheading {
    QString text;
};

using HelpBlock = std::variant<HelpParagraph, HelpItem, HelpStep, HelpTip, HelpCode, HelpLinkRow,
    HelpSubheading, ShortcutRow>;

struct HelpSection {
    QString title;
    QString icon;
    QList<HelpBlock> content;
};

// Addresses of the maker's pages; each link is left out while its address is empty.
struct HelpLinks {
    QString studioSite;
    QString buyMeACoffee;
    QString gitHubSponsors;

    static HelpLinks fromBuild();
};

// The page of a topic. The shortcut page shows the groups it is given.
HelpSection helpSection(HelpTopic topic, const HelpLinks &links, const QList<ShortcutGroup> &shortcuts = {});
