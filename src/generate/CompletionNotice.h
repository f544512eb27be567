#pragma once

#include "generate/GenerationRun.h"

#include <QString>

#include <functional>
#include <optional>

// When a finished run is worth a desktop notification, and what it says. Only a job that took
// longer than ten seconds and ended while the window was not active is announced: the user
// has gone to do something else and would otherwise not know.
class CompletionNotice {
public:
    static constexpr qint64 longJobMs = 10'000;

    struct Notice {
        QString summary;
        QString body;
        QString imagePath; // the result to show as thumbnail and to open on click; may be empty
    };

    static std::optional<Notice> noticeFor(const RunOutcome &outcome, bool windowActive);
};
