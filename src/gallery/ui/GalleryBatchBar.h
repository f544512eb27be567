#pragma once

#include <QWidget>

class GalleryBatchOperations;
class GallerySelection;
class QLabel;
class QPushButton;
class QToolButton;

// The bar under the gallery in selection mode: "{count} selected", then Tag, Rate, Export, Delete
// (disabled while nothing is chosen) and Done. It asks what its alerts and the folder chooser ask
// and runs the batch operations on the selection.
class GalleryBatchBar : public QWidget {
    Q_OBJECT

public:
    GalleryBatchBar(GallerySelection &selection, GalleryBatchOperations &batch, QWidget *parent = nullptr);

    // "Delete Selected Items", as the Delete button and the Delete key ask it.
    void confirmDelete();
    // The text of the tag alert's field, kept when the alert is cancelled.
    const QString &tagText() const { return m_tagText; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateCount();
    void askTag();
    void chooseFolder();

    GallerySelection &m_selection;
    GalleryBatchOperations &m_batch;
    QString m_tagText;
    QLabel *m_count;
    QPushButton *m_tag;
    QToolButton *m_rate;
    QPushButton *m_export;
    QPushButton *m_delete;
    QPushButton *m_done;
};
