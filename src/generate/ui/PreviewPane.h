#pragma once

#include <QWidget>

#include <optional>

class EmptyCanvas;
class GenerateSession;
class QPushButton;
class QStackedWidget;
class ResultImageView;

// The right side of the screen: the empty canvas, or the previewed result with its actions
// (Save As, Copy, Upscale 3K, Use as Source, Reuse Settings, show the file).
class PreviewPane : public QWidget {
    Q_OBJECT
public:
    PreviewPane(GenerateSession &session, QWidget *parent = nullptr);

    ResultImageView *imageView() const { return m_image; }
    EmptyCanvas *emptyCanvas() const { return m_empty; }

    void saveAs();
    void copy();
    // What the "Export Failed" alert says, while it is up.
    std::optional<QString> exportError() const { return m_exportError; }

private:
    void showPreview();
    void updateActions();
    void showExportError(const QString &error);

    GenerateSession &m_session;
    QStackedWidget *m_pages;
    EmptyCanvas *m_empty;
    QWidget *m_result;
    ResultImageView *m_image;
    QPushButton *m_upscale;
    std::optional<QString> m_exportError;
};
