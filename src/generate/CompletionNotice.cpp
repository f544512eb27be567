/*
 * Decides whether a finished run deserves a notice, and builds its summary, a one-line body of at
 * most 120 characters, and the last image's path.
 */
#include "generate/CompletionNotice.h"

namespace {

constexpr qsizetype bodyLength = 120;

QString shortened(const QString &text)
{
    const QString line = text.simplified();
    // simplified() folds newlines and runs of white space into single spaces; a longer line keeps
    // 119 characters plus an ellipsis, so a 200-character prompt becomes exactly 120.
    return line.size() <= bodyLength ? line : line.left(bodyLength - 1) + QChar(0x2026);
}

} // namespace

std::optional<CompletionNotice::Notice> CompletionNotice::noticeFor(
    const RunOutcome &outcome, bool windowActive)
{
    // No notice when the window is active or the run took at most longJobMs; a run of exactly 10
    // 000 ms does not count as long.
    if (windowActive || outcome.durationMs <= longJobMs)
        return std::nullopt;
    const QString last = outcome.images.isEmpty() ? QString() : outcome.images.last();
    if (outcome.error) {
        const QString summary = outcome.requested > 1 ? QStringLiteral("Batch stopped after %1 of %2 images")
                                                            .arg(outcome.images.size())
                                                            .arg(outcome.requested)
                                                      : QStringLiteral("Generation failed");
        return Notice{ summary, shortened(outcome.error->section(u'\n', 0, 0)), last };
    }
    if (outcome.images.isEmpty())
        return std::nullopt; // cancelled before anything arrived: the user asked for it
    QString summary = QStringLiteral("Image ready");
    if (outcome.requested > 1 && outcome.images.size() == outcome.requested)
        summary = QStringLiteral("%1 images ready").arg(outcome.requested);
    else if (outcome.requested > 1)
        summary = QStringLiteral("%1 of %2 images ready").arg(outcome.images.size()).arg(outcome.requested);
    return Notice{ summary, shortened(outcome.prompt), last };
}
