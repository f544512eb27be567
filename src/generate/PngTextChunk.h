#pragma once

#include <QString>

#include <optional>

// The text a PNG file keeps under a keyword (a tEXt, zTXt or iTXt chunk, before or after the
// image data), read from the chunks without decoding the image. UTF-8 written into a Latin-1
// chunk, as some tools do, is read as UTF-8. None for a file that is not a PNG or has no such text.
std::optional<QString> pngTextChunk(const QString &path, const QByteArray &keyword);
