#pragma once

#include "generate/GenerateSession.h"

#include <QHash>
#include <QWidget>

class BatchResultsStrip;
class DesktopNotifications;
class DisclosureGroup;
class DropOverlay;
class GenerateBlock;
class ImageSourceSection;
class LoRASection;
class MotionPreference;
class PreviewPane;
class PromptSection;
class QMimeData;
class QScrollArea;
class QSplitter;
class SheetPresenter;

// The Generate tab: the form in a scrolling column on the left, the preview on the right.
// Files dropped anywhere on it become the source image.
class GenerateView : public QWidget {
    Q_OBJECT
public:
    GenerateView(BackendViewModel &backend, ImageCache &cache, ToastManager &toasts,
        const QString &windowStateGroup, QWidget *parent = nullptr);
    ~GenerateView() override;

    GenerateSession &session() { return m_session; }
    PreviewPane *previewPane() const { return m_preview; }
    PromptSection *promptSection() const { return m_prompt; }
    BatchResultsStrip *batchStrip() const { return m_batchStrip; }
    QList<DisclosureGroup *> disclosureGroups() const { return m_groups; }
    QScrollArea *formScroll() const { return m_formScroll; }

    void setSheetPresenter(SheetPresenter *sheets) { m_sheets = sheets; }
    void setMotionPreference(const MotionPreference &motion);
    // Long jobs that end while the window is inactive are announced here.
    void setDesktopNotifications(DesktopNotifications *notifications);

public slots:
    // "openImageAsSource": the file becomes the source image.
    void useAsSource(const QString &path);
    // "reuseSettings": the form takes the settings stored in the file; the tab is asked for
    // only when there were settings to take.
    void reuseSettings(const QString &path);

signals:
    void switchTabRequested(int tab);
    // A notification was clicked: bring the window to the front.
    void raiseRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildForm();
    void buildShortcuts();
    void presentTemplateSheet(const PromptTemplate &entry);
    void showDiskWarning(const DiskStatus &status);
    void announce(const RunOutcome &outcome);
    bool takesFiles(const QMimeData *data) const;
    void takeDroppedFiles(const QMimeData *data);
    void loadTemplates();

    GenerateSession m_session;
    QSplitter *m_split = nullptr;
    QScrollArea *m_formScroll = nullptr;
    PromptSection *m_prompt = nullptr;
    GenerateBlock *m_block = nullptr;
    BatchResultsStrip *m_batchStrip = nullptr;
    ImageSourceSection *m_source = nullptr;
    LoRASection *m_lora = nullptr;
    QList<DisclosureGroup *> m_groups;
    PreviewPane *m_preview = nullptr;
    DropOverlay *m_dropOverlay = nullptr;
    SheetPresenter *m_sheets = nullptr;
    DesktopNotifications *m_notifications = nullptr;
    QHash<quint64, QString> m_announced; // notification number -> the result it shows
    QString m_shownSourcePath;
    bool m_shownBefore = false;
    bool m_templatesLoaded = false;
};
