#pragma once

#include <QString>
#include <QStringList>

// Which files the Generate form takes as a source image or as LoRA styles.

// Dropped or opened source images: the extension, lower-cased, is png, jpg, jpeg, tiff, heic or webp.
bool isAcceptedSourceImage(const QString &path);

// The open dialog's filter: PNG, JPEG and TIFF images, and HEIC where this system can read it.
QString sourceImageDialogFilter();

// The LoRA list after choosing these files in this order: only names ending exactly in
// ".safetensors" (case matters), each path once.
QStringList withLoRAFiles(QStringList current, const QStringList &chosen);
