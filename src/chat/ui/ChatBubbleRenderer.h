#pragma once

#include "chat/ChatTextFormat.h"

#include <QFont>
#include <QHash>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QTextLayout>

#include <memory>

class ImageCache;
class QPainter;
struct PictureSize;

// What one row of the conversation shows.
struct ChatRow {
    bool thinking = false;
    bool fromUser = false;
    ChatDisplayText text;
    QString imagePath; // empty: no image
    QString timeText;
};

// Where the parts of one row go, relative to the row's top-left corner, at one width.
struct ChatRowGeometry {
    int height = 0; // with the gap below the row
    QRect avatar;
    QRect bubble;
    QRect image;
    QRect time;
    QPoint textOrigin;
    std::shared_ptr<QTextLayout> text;
    QString timeText;
};

// Lays out and paints the rows of the conversation: bubbles right for the user and left with the
// avatar for the persona, the text, the image below it through the image cache, and the time.
// Estimates are cheap (no text layout) for rows not yet measured.
class ChatBubbleRenderer {
public:
    static constexpr int sideMargin = 16;
    static constexpr int rowGap = 14;
    static constexpr int avatarSize = 28;
    static constexpr int avatarGap = 8;
    static constexpr int oppositeSpace = 60; // kept free on the side away from the speaker
    static constexpr int maximumColumn = 680; // a readable line length on wide windows
    static constexpr int paddingH = 12;
    static constexpr int paddingV = 8;
    static constexpr int bubbleRadius = 12;
    static constexpr int imageBox = 400;
    static constexpr int imageRadius = 10;
    static constexpr int partGap = 6;
    static constexpr int thinkingSpinner = 14;

    explicit ChatBubbleRenderer(ImageCache &cache) : m_cache(cache) { }

    void setLook(const QFont &font, const QPalette &palette, qreal devicePixelRatio);
    const QPalette &palette() const { return m_palette; }

    // The image cache's picture for a row's image: fitted into the image box at this screen.
    PictureSize pictureSize(const QString &path) const;

    int estimateHeight(const ChatRow &row, int width) const;
    ChatRowGeometry layout(const ChatRow &row, int width) const;

    struct PaintState {
        bool focused = false; // the row is current and the view has the focus
        int selectionStart = 0;
        int selectionEnd = 0; // equal: no selection
        int spinnerStep = 0;
    };
    // Paints the row as laid out: its text and time come from the geometry.
    void paint(QPainter &painter, const ChatRow &row, const ChatRowGeometry &geometry, QPoint topLeft,
        const PaintState &state) const;

    // The text position under a point of the row, or -1 outside the text.
    static int textPositionAt(const ChatRowGeometry &geometry, QPoint inRow, bool clampToText = false);

private:
    struct Column {
        int left;
        int right;
    };
    Column columnFor(const ChatRow &row, int width) const;
    QSize imageSize(const QString &path, int columnWidth) const;
    void paintImage(QPainter &painter, const QString &path, const QRect &rect) const;
    void paintThinking(QPainter &painter, const ChatRowGeometry &geometry, QPoint topLeft, int step) const;

    ImageCache &m_cache;
    QFont m_body;
    QFont m_time;
    QFont m_caption;
    QPalette m_palette;
    qreal m_dpr = 1.0;
    int m_lineSpacing = 16;
    int m_timeHeight = 12;
    double m_averageCharWidth = 7;
    mutable QHash<QString, QSize> m_knownShapes; // image sizes by path, once decoded
};
