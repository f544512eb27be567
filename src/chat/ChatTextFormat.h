#pragma once

#include <QList>
#include <QString>

// The light Markdown of the persona's replies as it reads on screen: "**bold**" becomes bold
// text, "- " and "* " list items become bullets and "#" headings bold lines. Anything else is
// shown as written.
struct ChatDisplayText {
    struct Span {
        int start = 0;
        int length = 0;
        friend bool operator==(const Span &, const Span &) = default;
    };
    QString text;
    QList<Span> bold;

    static ChatDisplayText from(const QString &content);
};
