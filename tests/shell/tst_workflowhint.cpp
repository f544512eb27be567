/*
 * Tests WorkflowHint's persisted view count, where each instance stands for one launch.
 * recordAppearance raises a count kept in QSettings. The hint is visible during the first two
 * appearances only, and dismiss hides it for later launches too.
 */
#include "shell/IsolatedSettings.h"
#include "shell/WorkflowHint.h"

#include <QSettings>
#include <QTest>

class WorkflowHintTest : public QObject {
    Q_OBJECT
    IsolatedSettings settings;

private slots:
    // Clears the isolated settings before every test so that stored view counts never carry from
    // one test into the next.
    void init() { IsolatedSettings::clear(); }

    void visibleForTwoAppearancesThenHidden()
    {
        // One WorkflowHint per launch, as the window builds it.
        QList<bool> visibleDuringAppearance;
        for (int launch = 1; launch <= 4; ++launch) {
            WorkflowHint hint;
            hint.recordAppearance();
            visibleDuringAppearance << hint.isVisible();
            QCOMPARE(hint.views(), launch);
        }
        QCOMPARE(visibleDuringAppearance, (QList<bool>{ true, true, false, false }));
        QCOMPARE(QSettings().value("workflowHintViews").toInt(), 4);
        QCOMPARE(QSettings().value("hasSeenWorkflowHint").toBool(), true);
    }

    void dismissingHidesItForGood()
    {
        {
            WorkflowHint hint;
            hint.recordAppearance();
            QVERIFY(hint.isVisible());
            hint.dismiss();
            QVERIFY(!hint.isVisible());
        }
        WorkflowHint nextLaunch;
        nextLaunch.recordAppearance();
        QVERIFY(!nextLaunch.isVisible());
        // Dismissing stops the hint from showing, not the counting: the second launch still
        // records its view.
        QCOMPARE(nextLaunch.views(), 2);
    }
};

QTEST_GUILESS_MAIN(WorkflowHintTest)
#include "tst_workflowhint.moc"
