/*
 * Appends a canned suggestion to an error message by searching its lowercased text for keywords,
 * one group at a time. The first keyword found decides the suggestion, and a message with no match
 * comes back unchanged.
 */
#include "shell/UserFriendlyError.h"

#include <array>
#include <initializer_list>

namespace {

// Keywords are lowercase because they are matched against the lowercased message.
struct SuggestionGroup {
    std::initializer_list<const char *> keywords;
    const char *suggestion;
};

// Tested in this order; the first group with a match wins ("timed out" before "backend",
// "space" before "write").
const std::array<SuggestionGroup, 6> groups = { {
    { { "timeout", "timed out" },
        "\n\nSuggestion: Generation timed out. Try a simpler prompt or smaller size." },
    { { "disk", "space", "no space" }, "\n\nSuggestion: Check available disk space and free up storage." },
    { { "export", "write", "permission denied" }, "\n\nSuggestion: Check disk space and file permissions." },
    { { "connect", "process not running", "backend" },
        "\n\nSuggestion: Check that the Python backend is running. Go to Settings to reconnect." },
    { { "memory", "oom", "out of memory" },
        "\n\nSuggestion: Try reducing image size or steps, or unload unused models." },
    { { "generation", "generate", "model" }, "\n\nSuggestion: Try reducing image size or steps." },
} };

} // namespace

QString userFriendlyError(const QString &message)
{
    const QString lower = message.toLower();
    for (const SuggestionGroup &group : groups) {
        for (const char *keyword : group.keywords) {
            // Matching is by substring, so "connect" also matches "connection refused"; e.g.
            // "Write failed: no space left" hits "space" in the second group before "write" in the
            // third.
            if (lower.contains(QLatin1String(keyword)))
                return message + QLatin1String(group.suggestion);
        }
    }
    return message;
}
