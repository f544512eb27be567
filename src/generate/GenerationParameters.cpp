/*
 * Parses image-tool parameters text into prompt, negative prompt and settings, and reads that text
 * from a file on a worker thread. A trailing settings line is split into fields by settingsFields,
 * accepted by isSettingsLine and copied by readField; the lines left are split at the first
 * negative-prompt line.
 */
#include "generate/GenerationParameters.h"

#include "generate/PngTextChunk.h"

#include <QList>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

const QString negativePrefix = QStringLiteral("Negative prompt:");

struct Field {
    QString key;
    QString value;
};

// "Key: value, Key: "quoted, value", ..." covering the whole line, or none. A line of prose
// with a colon in it ("portrait: moody, dark") fails, because not every part is a key and value.
std::optional<QList<Field>> settingsFields(const QString &line)
{
    QList<Field> fields;
    qsizetype at = 0;
    const qsizetype end = line.size();
    while (at < end) {
        while (at < end && line[at].isSpace())
            ++at;
        const qsizetype colon = line.indexOf(u':', at);
        if (colon < 0)
            return std::nullopt;
        const QString key = line.mid(at, colon - at).trimmed();
        // A key must start with a letter and hold no comma or quote; "3: a, b" fails here, so the
        // whole line is treated as prompt.
        if (key.isEmpty() || !key[0].isLetter() || key.contains(u',') || key.contains(u'"'))
            return std::nullopt;
        at = colon + 1;
        while (at < end && line[at] == u' ')
            ++at;
        QString value;
        if (at < end && line[at] == u'"') {
            // A quoted value may hold commas and colons; backslash escapes the next character.
            ++at;
            bool closed = false;
            while (at < end) {
                const QChar c = line[at++];
                if (c == u'\\' && at < end) {
                    value += line[at++];
                } else if (c == u'"') {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed)
                return std::nullopt;
            while (at < end && line[at].isSpace())
                ++at;
            // After the closing quote only white space may come before the comma, so a value like
            // "a"b fails the line.
            if (at < end && line[at] != u',')
                return std::nullopt;
        } else {
            // An unquoted value runs to the next comma, so "Sampler: Euler a, Seed: 42" gives
            // "Euler a" and "42".
            const qsizetype comma = line.indexOf(u',', at);
            const qsizetype stop = comma < 0 ? end : comma;
            value = line.mid(at, stop - at).trimmed();
            at = stop;
        }
        fields.append({ key, value });
        if (at < end)
            ++at; // the comma
    }
    if (fields.isEmpty())
        return std::nullopt;
    return fields;
}

bool isSettingsLine(const QString &line, const QList<Field> &fields)
{
    // A line starting with "Steps: " counts even if none of its keys is known; otherwise one known
    // key suffices, so "Title: x, Seed: 1" is a settings line.
    if (line.startsWith(QLatin1String("Steps: ")))
        return true;
    static const QStringList known{ QStringLiteral("Steps"), QStringLiteral("Seed"), QStringLiteral("Size"),
        QStringLiteral("Model"), QStringLiteral("Sampler") };
    return std::any_of(
        fields.begin(), fields.end(), [](const Field &field) { return known.contains(field.key); });
}

std::optional<QSize> sizeFrom(const QString &value)
{
    // "1024x768" splits into two sides; "1024 x 768" works because each side is trimmed, but
    // "1024X768" or a third side fails.
    const QStringList sides = value.split(u'x');
    if (sides.size() != 2)
        return std::nullopt;
    bool okWidth = false, okHeight = false;
    const int width = sides[0].trimmed().toInt(&okWidth);
    const int height = sides[1].trimmed().toInt(&okHeight);
    if (!okWidth || !okHeight || width <= 0 || height <= 0)
        return std::nullopt;
    return QSize(width, height);
}

void readField(GenerationParameters &parameters, const Field &field)
{
    if (field.key == QLatin1String("Steps")) {
        bool ok = false;
        const qint64 steps = field.value.toLongLong(&ok);
        if (ok && steps > 0)
            parameters.steps = steps;
    } else if (field.key == QLatin1String("Seed")) {
        bool ok = false;
        // The seed must parse as a 64-bit integer but is kept as written; a number too large for
        // qint64 fails to parse and is dropped.
        field.value.toLongLong(&ok);
        if (ok)
            parameters.seed = field.value;
    } else if (field.key == QLatin1String("Size")) {
        parameters.size = sizeFrom(field.value);
    } else if (field.key == QLatin1String("Model") && !field.value.isEmpty()) {
        parameters.model = field.value;
    }
}

} // namespace

std::optional<GenerationParameters> parseGenerationParameters(const QString &text)
{
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    normalised = normalised.trimmed();
    // Text starting with "{" is taken as another tool's JSON and yields nothing.
    if (normalised.isEmpty() || normalised.startsWith(u'{'))
        return std::nullopt;

    QStringList lines = normalised.split(u'\n');
    GenerationParameters parameters;
    // A single line is checked as settings only if it starts with "Steps: ", so a one-line prompt
    // such as "Size: large" stays prompt.
    if (lines.size() > 1 || lines.last().startsWith(QLatin1String("Steps: "))) {
        const QString last = lines.last().trimmed();
        if (const auto fields = settingsFields(last); fields && isSettingsLine(last, *fields)) {
            for (const Field &field : *fields)
                readField(parameters, field);
            // Only a recognised settings line is removed; any other last line stays part of the
            // prompt or negative prompt.
            lines.removeLast();
        }
    }

    QStringList prompt, negative;
    bool inNegative = false;
    for (const QString &line : std::as_const(lines)) {
        // Only the first "Negative prompt:" line switches; every later line, even another such
        // line, goes to the negative prompt.
        if (!inNegative && line.startsWith(negativePrefix)) {
            inNegative = true;
            negative.append(line.mid(negativePrefix.size()).trimmed());
        } else {
            (inNegative ? negative : prompt).append(line);
        }
    }
    parameters.prompt = prompt.join(u'\n').trimmed();
    parameters.negativePrompt = negative.join(u'\n').trimmed();
    // A settings line alone, or only a negative prompt, leaves the prompt empty and so gives no
    // result.
    if (parameters.prompt.isEmpty())
        return std::nullopt;
    return parameters;
}

std::optional<QString> parametersTextOfFile(const QString &path)
{
    return pngTextChunk(path, QByteArrayLiteral("parameters"));
}

QFuture<std::optional<GenerationParameters>> readGenerationParameters(const QString &path)
{
    return QtConcurrent::run([path]() -> std::optional<GenerationParameters> {
        const std::optional<QString> text = parametersTextOfFile(path);
        return text ? parseGenerationParameters(*text) : std::nullopt;
    });
}
