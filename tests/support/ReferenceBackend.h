#pragma once

#include "backend/BackendViewModel.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>

// The bundled reference backend with its data in a throw-away folder, for end-to-end tests.
struct ReferenceBackend {
    static QString project() { return QStringLiteral(PICTAVIA_REFERENCE_BACKEND_DIR); }
    // False when scripts/setup has not made its venv yet (tests skip then).
    static bool isAvailable() { return QFileInfo::exists(project() + QStringLiteral("/.venv/bin/python")); }
    static constexpr const char *missing = "The reference backend's venv is missing: run scripts/setup";

    QTemporaryDir data;

    // Points the model at the reference backend, its gallery in `data`, and starts it. Whatever
    // this machine has free, the disk check lets generations through.
    void start(BackendViewModel &backend)
    {
        qputenv("ARTWORK_DATA_DIR", data.path().toUtf8());
        qputenv("ARTWORK_DISK_WARNING_GB", "0");
        qputenv("ARTWORK_DISK_CRITICAL_GB", "0");
        backend.setSearchPaths({ QString(), QString(), project() });
        backend.setLaunchCheckDelay(std::chrono::milliseconds(0));
        backend.start();
    }
};
