/*
 * Builds the gallery's window-modal message boxes, input prompts and folder chooser. Each is
 * created on the heap, deletes itself on close and is shown with open(). So every function returns
 * at once, and the outcome arrives later through the callback passed in. The private helpers
 * alert, confirmDestructive and prompt hold the shared setup; the public functions supply only
 * titles, texts, object names and button labels.
 */
#include "gallery/ui/GalleryAlerts.h"

#include "shell/UserFriendlyError.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace GalleryAlerts {

namespace {

// The title as a heading over the message: the desktop's window title is easily missed, and a
// sheet has none.
QString withHeading(const QString &title, const QString &message)
{
    // Both parts are HTML-escaped before newlines become breaks, so text such as "a < b" shows
    // literally and "x\ny" becomes x<br>y.
    return QStringLiteral("<b>%1</b><br><br>%2")
        .arg(title.toHtmlEscaped(), message.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
}

QMessageBox *alert(QWidget *parent, const char *objectName, QMessageBox::Icon icon, const QString &title,
    const QString &text)
{
    auto *box = new QMessageBox(icon, title, QString(), QMessageBox::NoButton, parent);
    // Rich text for the heading; the accessible name and description carry the plain text instead.
    box->setTextFormat(Qt::RichText);
    box->setText(withHeading(title, text));
    box->setObjectName(QLatin1String(objectName));
    // Deleted when closed, so callers keep no pointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Blocks input to its parent window only.
    box->setWindowModality(Qt::WindowModal);
    box->setAccessibleName(title);
    box->setAccessibleDescription(text);
    return box;
}

// A question with "Cancel" and one destructive button; Escape cancels, Return does not destroy.
void confirmDestructive(QWidget *parent, const char *objectName, const QString &title, const QString &text,
    const QString &action, std::function<void()> onConfirm)
{
    QMessageBox *box = alert(parent, objectName, QMessageBox::Warning, title, text);
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton *destroy = box->addButton(action, QMessageBox::DestructiveRole);
    destroy->setObjectName(QStringLiteral("destructiveButton"));
    // Only the button text is coloured red.
    QPalette red = destroy->palette();
    red.setColor(QPalette::ButtonText, QColor(0xd7, 0x26, 0x1e));
    destroy->setPalette(red);
    // Cancel is both the default and the escape button, so neither Return nor Escape confirms.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // Connected with the box as context, so the handler goes away with it. Only the destructive
    // button runs onConfirm.
    QObject::connect(box, &QMessageBox::buttonClicked, box, [destroy, onConfirm](QAbstractButton *button) {
        if (button == destroy && onConfirm)
            onConfirm();
    });
    // open() returns at once; onConfirm runs later, when the button is clicked.
    box->open();
}

// A message with a text field, "Cancel" and one confirming button.
void prompt(QWidget *parent, const char *objectName, const QString &title, const QString &text,
    const QString &placeholder, const QString &initial, const QString &action,
    std::function<void(const QString &)> onAccept, std::function<void(const QString &)> onCancel)
{
    auto *dialog = new QInputDialog(parent);
    dialog->setObjectName(QLatin1String(objectName));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    dialog->setAccessibleDescription(text);
    dialog->setLabelText(withHeading(title, text));
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextValue(initial);
    dialog->setOkButtonText(action);
    dialog->setCancelButtonText(QStringLiteral("Cancel"));
    // The dialog's own line edit gets a name and a placeholder; when none is found, both are
    // skipped.
    if (auto *field = dialog->findChild<QLineEdit *>()) {
        field->setObjectName(QStringLiteral("alertField"));
        field->setPlaceholderText(placeholder);
        field->setAccessibleName(placeholder);
    }
    // Cancel also receives the text typed so far.
    QObject::connect(dialog, &QInputDialog::finished, dialog, [dialog, onAccept, onCancel](int result) {
        if (result == QDialog::Accepted) {
            if (onAccept)
                onAccept(dialog->textValue());
        } else if (onCancel) {
            onCancel(dialog->textValue());
        }
    });
    dialog->open();
}

} // namespace

void showError(QWidget *parent, const char *objectName, const QString &title, const QString &error,
    std::function<void()> onClosed)
{
    QMessageBox *box = alert(parent, objectName, QMessageBox::Warning, title,
        userFriendlyError(error.isEmpty() ? QStringLiteral("Unknown error") : error));
    box->addButton(QMessageBox::Ok)->setObjectName(QStringLiteral("okButton"));
    // finished fires however the box is closed, so onClosed runs on every dismissal.
    if (onClosed)
        QObject::connect(box, &QMessageBox::finished, box, [onClosed] { onClosed(); });
    box->open();
}

void showExportFailed(QWidget *parent, const QString &error, std::function<void()> onClosed)
{
    showError(parent, "exportFailedAlert", QStringLiteral("Export Failed"), error, std::move(onClosed));
}

void confirmDeleteArtwork(QWidget *parent, std::function<void()> onDelete)
{
    confirmDestructive(parent, "deleteArtworkAlert", QStringLiteral("Delete Artwork"),
        QStringLiteral("Are you sure you want to delete this artwork? This cannot be undone."),
        QStringLiteral("Delete"), std::move(onDelete));
}

void confirmDeleteSelected(QWidget *parent, std::function<void()> onDeleteAll)
{
    confirmDestructive(parent, "deleteSelectedAlert", QStringLiteral("Delete Selected Items"),
        QStringLiteral("Are you sure you want to delete the selected items? This cannot be undone."),
        QStringLiteral("Delete All"), std::move(onDeleteAll));
}

void askNewCollectionName(
    QWidget *parent, std::function<void(const QString &typed)> onAdd, std::function<void()> onCancel)
{
    prompt(parent, "newCollectionAlert", QStringLiteral("New Collection"),
        QStringLiteral("Enter a name for the new collection."), QStringLiteral("Collection name"), QString(),
        QStringLiteral("Add"), std::move(onAdd), [onCancel](const QString &) {
            if (onCancel)
                onCancel();
        });
}

void askBatchTag(QWidget *parent, const QString &text, std::function<void(const QString &typed)> onAdd,
    std::function<void(const QString &typed)> onCancel)
{
    // text prefills the field.
    prompt(parent, "tagSelectedAlert", QStringLiteral("Tag Selected Items"),
        QStringLiteral("Enter a tag to add to the selected items."), QStringLiteral("Tag name"), text,
        QStringLiteral("Add Tag"), std::move(onAdd), std::move(onCancel));
}

void chooseExportFolder(QWidget *parent, qsizetype count, std::function<void(const QString &folder)> onChosen)
{
    // count is inserted into the title: 3 gives "Choose a folder to export 3 images".
    const QString message = QStringLiteral("Choose a folder to export %1 images").arg(count);
    auto *panel = new QFileDialog(parent, message);
    panel->setObjectName(QStringLiteral("exportFolderPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::Directory);
    // Directory mode with only folders shown, so accepting returns the chosen folder.
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Export Here"));
    panel->setAccessibleName(message);
    // fileSelected is emitted only on acceptance, and an empty path is ignored.
    QObject::connect(panel, &QFileDialog::fileSelected, panel, [onChosen](const QString &folder) {
        if (!folder.isEmpty() && onChosen)
            onChosen(folder);
    });
    panel->open();
}

} // namespace GalleryAlerts
