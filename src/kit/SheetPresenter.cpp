/*
 * Shows at most one window-modal dialog at a time over the main window, wrapping the given
 * content. A SheetDialog that is not dismissible ignores Escape (reject) and closing the window;
 * finishFromCode still ends it. m_sheet is a QPointer, so it becomes null when the dialog, deleted
 * on close, goes away; the presenter can then show the next sheet.
 */
#include "kit/SheetPresenter.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

class SheetDialog : public QDialog {
public:
    SheetDialog(QWidget *parent, bool dismissible) : QDialog(parent), m_dismissible(dismissible) { }

    void finishFromCode()
    {
        // The flag is set before accept, so a reject or close event that follows from finishing is
        // let through.
        m_closingFromCode = true;
        accept();
    }

protected:
    void reject() override
    {
        // Escape arrives here; a sheet that is not dismissible drops it.
        if (m_dismissible || m_closingFromCode)
            QDialog::reject();
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (m_dismissible || m_closingFromCode)
            QDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    bool m_dismissible;
    bool m_closingFromCode = false;
};

} // namespace

SheetPresenter::SheetPresenter(QWidget *window) : QObject(window), m_window(window) { }

QDialog *SheetPresenter::present(QWidget *content, Options options, std::function<void()> onClosed)
{
    if (m_sheet) {
        // Ownership was taken, so refused content is deleted rather than leaked.
        delete content;
        return nullptr;
    }
    auto *dialog = new SheetDialog(m_window, options.userDismissible);
    dialog->setObjectName(QStringLiteral("sheet"));
    dialog->setWindowTitle(content->windowTitle());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!options.userDismissible)
        dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    if (options.minimumSize.isValid())
        dialog->setMinimumSize(options.minimumSize);
    // finished fires on accept and on reject alike, so onClosed runs however the sheet ends.
    connect(dialog, &QDialog::finished, this, [onClosed = std::move(onClosed)] {
        if (onClosed)
            onClosed();
    });
    m_sheet = dialog;
    // open returns at once, unlike exec; the result arrives through finished.
    dialog->open();
    return dialog;
}

void SheetPresenter::close()
{
    // Every sheet is a SheetDialog made in present, so the cast holds; when no sheet is up the
    // pointer is null and nothing happens.
    if (auto *dialog = static_cast<SheetDialog *>(m_sheet.data()))
        dialog->finishFromCode();
}
