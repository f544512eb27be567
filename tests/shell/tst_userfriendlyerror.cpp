/*
 * Checks userFriendlyError, which keeps the message and appends one advice paragraph chosen by
 * keyword groups, with the earliest matching group winning. The data-driven test pairs each
 * message with the advice it should get. Other tests cover a message with no keyword, a null
 * string, and passing the function its own output, which matches again and gains a second
 * suggestion.
 */
#include "shell/UserFriendlyError.h"

#include <QTest>

namespace {
// Each advice string starts with two newlines so that it follows the message as a separate
// paragraph. The tests compare whole strings, so any change to the function's wording has to be
// made here as well.
const QString timeoutAdvice = "\n\nSuggestion: Generation timed out. Try a simpler prompt or smaller size.";
const QString diskAdvice = "\n\nSuggestion: Check available disk space and free up storage.";
const QString writeAdvice = "\n\nSuggestion: Check disk space and file permissions.";
const QString backendAdvice
    = "\n\nSuggestion: Check that the Python backend is running. Go to Settings to reconnect.";
// memoryAdvice and generationAdvice share the same first clause. Only the memory one adds the
// advice about unloading models.
const QString memoryAdvice = "\n\nSuggestion: Try reducing image size or steps, or unload unused models.";
const QString generationAdvice = "\n\nSuggestion: Try reducing image size or steps.";
} // namespace

class UserFriendlyErrorTest : public QObject {
    Q_OBJECT
private slots:
    void appendsTheFirstMatchingSuggestion_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("suggestion");
        // Group order decides when a message matches several groups.
        QTest::newRow("timeout wins over backend") << "Backend request timed out." << timeoutAdvice;
        // An all-upper-case keyword is expected to match as well.
        QTest::newRow("timeout keyword") << "Request TIMEOUT after 600s" << timeoutAdvice;
        // The message holds both "write" and "space" and expects the disk advice, so the disk
        // group comes before the write group.
        QTest::newRow("space wins over write") << "Could not write file: no space left" << diskAdvice;
        QTest::newRow("disk") << "Disk full" << diskAdvice;
        QTest::newRow("write") << "Failed to write output" << writeAdvice;
        QTest::newRow("permission denied") << "Permission denied: /out.png" << writeAdvice;
        // "Export" wins even though "generation" also appears, so export belongs to a group
        // checked before the generation group.
        QTest::newRow("export wins over generation") << "Export of generation 3 failed" << writeAdvice;
        QTest::newRow("not running") << "Python backend is not running." << backendAdvice;
        QTest::newRow("connect") << "Could not connect" << backendAdvice;
        QTest::newRow("memory") << "CUDA out of memory" << memoryAdvice;
        // No other keyword appears in this message, so this row ties the memory advice to the OOM
        // keyword alone.
        QTest::newRow("oom inside a word") << "Killed by OOM killer" << memoryAdvice;
        QTest::newRow("model") << "Unknown model flux-pro" << generationAdvice;
        QTest::newRow("generate") << "Cannot generate now" << generationAdvice;
    }
    void appendsTheFirstMatchingSuggestion()
    {
        QFETCH(QString, message);
        QFETCH(QString, suggestion);
        // The expected text is the untouched message plus exactly one advice paragraph, so a
        // rewording or a duplicate suggestion fails the row.
        QCOMPARE(userFriendlyError(message), message + suggestion);
    }

    void leavesAMessageWithoutKeywordsUnchanged()
    {
        QCOMPARE(userFriendlyError("Invalid response from server"), QString("Invalid response from server"));
        // An empty input gets no advice and comes back equal to an empty string.
        QCOMPARE(userFriendlyError(QString()), QString());
    }

    void anExtendedMessageGainsASecondSuggestion()
    {
        // once is "Backend request timed out." followed by timeoutAdvice.
        const QString once = userFriendlyError("Backend request timed out.");
        // The first suggestion itself mentions "timed out", so the timeout group matches again.
        QCOMPARE(userFriendlyError(once), once + timeoutAdvice);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, which is enough because these tests
// create no widgets.
QTEST_GUILESS_MAIN(UserFriendlyErrorTest)
#include "tst_userfriendlyerror.moc"
