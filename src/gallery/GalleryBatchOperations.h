#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

class GallerySelection;
class GalleryStore;
class ToastManager;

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
    void fail(const char *prefix, const QString &description);

    GalleryStore &m_store;
    GallerySelection &m_selection;
    ToastManager &m_toasts;
};
