#pragma once

#include "shell/ToastManager.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

class GallerySelection;
class GalleryStore;

// The operations of selection mode on every chosen item at once: tag, rate, export to a folder
// and delete. Each sends the chosen ids (in the order chosen) to the backend and, once it has
// succeeded, mirrors the change in the loaded items; a failure changes nothing. Every outcome is
// told with a toast. Only a deletion empties the selection.
class GalleryBatchOperations : public QObject {
    Q_OBJECT

public:
    GalleryBatchOperations(
        GalleryStore &store, GallerySelection &selection, ToastManager &toasts, QObject *parent = nullptr);

    QCoro::Task<> rate(int rating);
    // The typed tag, trimmed; nothing is sent when that leaves nothing.
    QCoro::Task<> tag(QString typed);
    QCoro::Task<> exportTo(QString folder);
    QCoro::Task<> deleteSelected();

    // The tag a typed text stands for: without white space and line breaks around it.
    static QString tagFrom(const QString &typed);

private:
    // Sends one batch call; true once it succeeded, false once its failure has been told (or when
    // this object is gone).
    template <typename Call> QCoro::Task<bool> send(const char *failurePrefix, Call call);
    void confirm(const QString &text, ToastStyle style);

    GalleryStore &m_store;
    GallerySelection &m_selection;
    ToastManager &m_toasts;
};
