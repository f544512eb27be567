#pragma once

#include <QWidget>

class UpdateChecker;

// Who made Pictavia and which version runs. The links to the maker's pages are shown only when
// this build was given their addresses.
class AboutBlock : public QWidget {
    Q_OBJECT
public:
    struct Links {
        QString studioSite;
        QString buyMeACoffee;
        QString gitHubSponsors;

        static Links fromBuild();
    };

    AboutBlock(UpdateChecker &checker, QWidget *parent = nullptr, Links links = Links::fromBuild());
};
