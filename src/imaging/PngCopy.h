#pragma once

#include <QString>

#include <variant>

// Images leave the application as PNG copies, never as the stored file itself: a drop target
// that moves or edits what it receives cannot touch the gallery.
namespace PngCopy {

// Where the copies go: a private folder (mode 0700) under the user's cache.
QString folder();

struct Written {
    QString path;
};
struct Failed {
    QString reason;
};

// Writes a PNG copy of the image file into a fresh folder of its own under `into` (so it keeps
// the source's base name, with ".png"): the bytes as they are for a PNG, re-encoded otherwise.
std::variant<Written, Failed> write(const QString &sourcePath, const QString &into = folder());

} // namespace PngCopy
