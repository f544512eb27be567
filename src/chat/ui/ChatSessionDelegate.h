#pragma once

#include <QStyledItemDelegate>

// A row of the session list: the title on one line and "{n} messages" under it, on a rounded
// highlight when selected.
class ChatSessionDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
