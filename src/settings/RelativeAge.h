#pragma once

#include <QString>

// How long ago, in the largest whole unit: "less than a minute", "1 minute", "3 hours", "2 weeks".
QString relativeAge(qint64 seconds);
