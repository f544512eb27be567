#pragma once

#include "chat/ui/ChatBubbleRenderer.h"
#include "chat/ui/ChatTranscriptLayout.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QHash>
#include <QTimer>
#include <QVariantAnimation>

class ChatMessageListModel;
class ImageCache;

// The conversation: a virtualised list that lays out and paints only the rows in view. Rows not
// yet seen have estimated heights, measured a few at a time while the app is idle; whatever
// is in view stays put when heights change above it, and a view at the bottom stays at the
// bottom. New rows scroll into view, animated unless motion is reduced. Text can be selected
// and copied; a message's image opens on a click, offers its actions on a right click, and can
// be dragged out.
class ChatTranscriptView : public QAbstractScrollArea {
    Q_OBJECT

public:
    ChatTranscriptView(ChatMessageListModel &model, ImageCache &cache, QWidget *parent = nullptr);
    ~ChatTranscriptView() override;

    ChatMessageListModel &model() const { return m_model; }
    void setReduceMotion(bool reduce) { m_reduceMotion = reduce; }

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    bool isFollowingBottom() const { return m_followBottom; }
    bool isScrollAnimating() const { return m_scrollAnimation.state() == QAbstractAnimation::Running; }
    void scrollToBottom(bool animated);
    void scrollToRow(int row);

    // Geometry in viewport coordinates; empty when the row or part does not exist.
    QRect rowRect(int row) const;
    QRect bubbleRect(int row) const;
    QRect imageRect(int row) const;
    int rowAt(const QPoint &viewportPoint) const;
    QString imagePathAt(int row) const;
    QString accessibleText(int row) const;

    QString selectedText() const;
    void copy();
    void selectAll();

    // Layout state, for tests and measurements.
    const ChatTranscriptLayout &transcriptLayout() const { return m_layout; }

signals:
    void imageActivated(const QString &path);
    void imageMenuRequested(const QString &path, const QPoint &globalPosition);
    void currentRowChanged(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Selection {
        int row = -1;
        int anchor = 0;
        int cursor = 0;
    };

    // Unformatted rows (raw text, no time) are enough for estimates, which must be cheap, and for
    // painting, which takes both from the geometry.
    ChatRow rowData(int row, bool formatted = true) const;
    QString rowKey(int row) const;
    // The row's geometry at the current width, measured and cached when missing.
    const ChatRowGeometry &geometry(int row) const;
    bool measure(int row);
    std::pair<int, int> rowsInView() const;
    int scrollValue() const;
    int maximumScroll() const;

    void restyle();
    void rebuild();
    void relayout();
    void updateSpinner();
    void settle();
    void applyScroll();
    void setScrollValue(int value);
    void rememberAnchor();
    void scheduleIdleMeasuring();
    void measureWhileIdle();
    void forgetRow(int row);

    void onRowsInserted(int first, int last);
    void onRowsRemoved(int first, int last);
    void onDataChanged(int first, int last);
    void onPicture(const QString &path, double maxSize);

    void showTextMenu(int row, const QPoint &globalPosition);
    void notifyAccessibleFocus();

    ChatMessageListModel &m_model;
    ImageCache &m_cache;
    ChatBubbleRenderer m_renderer;
    ChatTranscriptLayout m_layout;
    mutable QCache<QString, ChatRowGeometry> m_geometry{ 300 };
    QMultiHash<QString, int> m_rowsByImage;
    int m_width = 0;

    bool m_followBottom = true;
    int m_anchorRow = 0;
    int m_anchorOffset = 0;
    bool m_settingScroll = false;
    bool m_settling = false;
    bool m_reduceMotion = false;
    QVariantAnimation m_scrollAnimation;
    int m_animationStart = 0;
    QTimer m_idleMeasuring;
    int m_idleScan = -1;
    QTimer m_spinner;
    int m_spinnerStep = 0;

    int m_current = -1;
    Selection m_selection;
    bool m_selecting = false;
    QString m_pressedImage;
    QPoint m_pressPosition;
};
