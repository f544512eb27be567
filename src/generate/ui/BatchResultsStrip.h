#pragma once

#include <QAbstractButton>
#include <QPropertyAnimation>
#include <QWidget>

class GenerateSession;
class ImageCache;
class QHBoxLayout;
class QLabel;
class QScrollArea;

// One batch image in the strip: its thumbnail, with the accent border while it is previewed.
class ResultThumbnail : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int height = 120;

    ResultThumbnail(ImageCache &cache, QString path, int number, QWidget *parent = nullptr);
    QString path() const { return m_path; }
    void setCurrent(bool current);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pictureArrived(const QString &path, double maxSize);
    double thumbnailSize() const;

    ImageCache &m_cache;
    QString m_path;
    QImage m_picture;
    bool m_current = false;
};

// "Batch Results (n)" with "Clear", over a row of the batch's thumbnails in result order;
// clicking one previews it. The previewed one is kept in view.
class BatchResultsStrip : public QWidget {
    Q_OBJECT
public:
    BatchResultsStrip(GenerateSession &session, QWidget *parent = nullptr);

    void setReduceMotion(bool reduce) { m_reduceMotion = reduce; }
    QList<ResultThumbnail *> thumbnails() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void markCurrent();
    // Scrolls the previewed thumbnail into view; when animated, gliding there unless motion is reduced.
    void revealCurrent(bool animated);

    GenerateSession &m_session;
    QLabel *m_title;
    QScrollArea *m_scroll;
    QWidget *m_row;
    QHBoxLayout *m_rowLayout;
    QPropertyAnimation m_scrollAnimation;
    bool m_reduceMotion = false;
};
