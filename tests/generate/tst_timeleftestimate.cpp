// The time-left estimate from progress notifications, for one image and for a batch.

#include "generate/TimeLeftEstimate.h"

#include <QTest>

class TimeLeftEstimateTest : public QObject {
    Q_OBJECT

private slots:
    void singleImage();
    void batchCountsTheImagesToCome();
    void describe_data();
    void describe();
};

void TimeLeftEstimateTest::singleImage()
{
    TimeLeftEstimate estimate;
    estimate.start(1);
    estimate.imageStarted(0);
    estimate.progress(0, 10); // the cleared progress at the start is not a notification
    estimate.progress(10, 1'000);
    QCOMPARE(estimate.remaining(1'000), std::nullopt);
    estimate.progress(30, 3'000); // 10 % a second
    QCOMPARE(estimate.remaining(3'000), 7'000);
    QCOMPARE(estimate.remaining(4'000), 6'000);
    QCOMPARE(estimate.remaining(20'000), 0);
}

void TimeLeftEstimateTest::batchCountsTheImagesToCome()
{
    TimeLeftEstimate estimate;
    estimate.start(3);
    estimate.imageStarted(0);
    estimate.progress(10, 1'000);
    estimate.progress(50, 5'000);
    // This image ends at 10 s; the two after it are expected to take as long.
    QCOMPARE(estimate.remaining(5'000), 5'000 + 2 * 10'000);
    estimate.imageFinished(8'000);
    estimate.imageStarted(8'000);
    // Before the second image reports twice, the first one's duration stands in for it.
    QCOMPARE(estimate.remaining(9'000), 7'000 + 8'000);
    estimate.progress(20, 10'000);
    estimate.progress(60, 12'000);
    QCOMPARE(estimate.remaining(12'000), 2'000 + 8'000);
}

void TimeLeftEstimateTest::describe_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("moments") << qint64(4'200) << QStringLiteral("A few seconds left");
    QTest::newRow("seconds, to the nearest five") << qint64(41'000) << QStringLiteral("About 40 s left");
    QTest::newRow("minutes") << qint64(200'000) << QStringLiteral("About 3 min left");
}

void TimeLeftEstimateTest::describe()
{
    QFETCH(qint64, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(TimeLeftEstimate::describe(milliseconds), text);
}

QTEST_GUILESS_MAIN(TimeLeftEstimateTest)
#include "tst_timeleftestimate.moc"
