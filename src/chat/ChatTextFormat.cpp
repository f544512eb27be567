/*
 * Converts the light Markdown of a reply into plain display text plus bold spans, one line at a
 * time. A list marker becomes a bullet with its indent kept, a heading marker is removed and the
 * whole line made bold, and paired "**" runs are unwrapped with their inner text recorded as bold.
 * Span offsets are QString code units in the joined output text.
 */
#include "chat/ChatTextFormat.h"

#include <QRegularExpression>

namespace {

const QRegularExpression listItem(QStringLiteral("^(\\s*)[-*]\\s+"));
const QRegularExpression heading(QStringLiteral("^#{1,6}\\s+"));
// The lookarounds require non-space just inside both markers, so "** x **" stays as written. The
// lazy .+? pairs each opening "**" with the nearest closing one.
const QRegularExpression strong(QStringLiteral("\\*\\*(?=\\S)(.+?)(?<=\\S)\\*\\*"));

} // namespace

ChatDisplayText ChatDisplayText::from(const QString &content)
{
    ChatDisplayText result;
    result.text.reserve(content.size());
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result.text.append(QLatin1Char('\n'));
        QString line = lines[i];
        bool boldLine = false;
        if (const QRegularExpressionMatch item = listItem.match(line); item.hasMatch()) {
            // The captured indent is kept, so "  - item" becomes "  • item".
            line.replace(0, item.capturedLength(), item.captured(1) + QStringLiteral("• "));
        } else if (const QRegularExpressionMatch title = heading.match(line); title.hasMatch()) {
            line.remove(0, title.capturedLength());
            boldLine = true;
        }
        const int lineStart = int(result.text.size());
        qsizetype copied = 0;
        for (auto matches = strong.globalMatch(line); matches.hasNext();) {
            const QRegularExpressionMatch match = matches.next();
            result.text.append(QStringView(line).mid(copied, match.capturedStart() - copied));
            const int start = int(result.text.size());
            result.text.append(match.capturedView(1));
            // Inside a heading the whole line becomes one span afterwards, so inner spans are not
            // added and spans never overlap.
            if (!boldLine)
                result.bold.append({ start, int(match.capturedLength(1)) });
            copied = match.capturedEnd();
        }
        result.text.append(QStringView(line).mid(copied));
        // A heading line that ends up empty adds no zero-length span.
        if (boldLine && result.text.size() > lineStart)
            result.bold.append({ lineStart, int(result.text.size()) - lineStart });
    }
    return result;
}
