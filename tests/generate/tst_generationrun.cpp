// A press of Generate: the disk check, single and batch runs against a scripted backend,
// Cancel, and what is announced when the run ends.

#include "generate/CompletionNotice.h"
#include "generate/ErrorLine.h"
#include "generate/GenerateTestSupport.h"
#include "generate/GenerationRun.h"
#include "generate/ResultPreview.h"
#include "imaging/ImageCache.h"
#include "shell/UserFriendlyError.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using GenerateTest::param;
using GenerateTest::resultJSON;

class GenerationRunTest : public QObject {
    Q_OBJECT

private slots:
    void singleRunPreviewsTheResult();
    void unreadableResultKeepsThePreview();
    void batchStopsAtTheFirstFailure();
    void batchSeeds_data();
    void batchSeeds();
    void cancelEndsTheWholeBatch_data();
    void cancelEndsTheWholeBatch();
    void diskCheck_data();
    void diskCheck();
    void notifiesLongJobsWhileInactive_data();
    void notifiesLongJobsWhileInactive();

private:
    // run is declared after the four objects it is given, so they exist when it is built and are
    // destroyed after it. folder is declared last, so it is the first to be destroyed.
    struct Fixture {
        GenerateTest::ScriptedBackend scripted;
        ImageCache cache;
        ResultPreview preview;
        ErrorLine error;
        GenerationRun run{ scripted.backend, cache, preview, error };
        QTemporaryDir folder;

        // Writes a 64x64 PNG into the temporary folder and returns its path.
        QString image(const QString &name, QColor colour = Qt::blue)
        {
            return GenerateTest::writePng(folder.filePath(name), QSize(64, 64), colour);
        }
        // Returns the generate_image requests the scripted backend received, in the order they
        // arrived.
        QList<JSONObject> generations() const { return scripted.requests(QStringLiteral("generate_image")); }
        // Every generation answers with this image.
        void answerEveryGeneration(const QString &path)
        {
            scripted.fake.addRule(QStringLiteral("generate_image"),
                { JSONObject{ { "reply", JSONObject{ { "result", resultJSON(path) } } } } }, true);
        }
        // Waits up to 10 seconds for the run to stop, processing events while it waits.
        void finish() { QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning(), 10000); }
    };

    // Builds settings with a prompt, batch mode on and the given count; every other field keeps
    // its default.
    static GenerationSettings batchOf(int count)
    {
        GenerationSettings settings;
        settings.prompt = QStringLiteral("neon city");
        settings.batchMode = true;
        settings.batchCount = count;
        return settings;
    }
};

void GenerationRunTest::singleRunPreviewsTheResult()
{
    Fixture f;
    const QString path = f.image(QStringLiteral("one.png"));
    f.scripted.fake.addReply(QStringLiteral("generate_image"), resultJSON(path));
    f.scripted.start();
    // An error is set before generate, so the check right after the call shows that starting a run
    // clears it, before any reply arrives.
    f.error.set(QStringLiteral("an old error"));
    GenerationSettings settings;
    settings.prompt = QStringLiteral("neon city");
    settings.seed = QStringLiteral("42");
    f.run.generate(settings);
    QVERIFY(f.run.isRunning());
    QVERIFY(!f.error.isSet());
    f.finish();
    // The disk check is sent before the generation. The typed seed "42" goes out as the JSON
    // number 42.
    QCOMPARE(f.scripted.fake.receivedMethods(), (QStringList{ "check_disk_space", "generate_image" }));
    QCOMPARE(param(f.generations()[0], "seed")->encode(), QByteArray("42"));
    QCOMPARE(f.preview.path(), path);
    QCOMPARE(f.preview.image().size(), QSize(64, 64));
    QVERIFY(f.preview.batchResults().isEmpty());
}

void GenerationRunTest::unreadableResultKeepsThePreview()
{
    Fixture f;
    const QString shown = f.image(QStringLiteral("shown.png"));
    // The preview already shows an image. The reply then names a file that does not exist, and the
    // shown image is kept with no error set.
    f.preview.show(QImage(shown), shown);
    f.scripted.fake.addReply(
        QStringLiteral("generate_image"), resultJSON(f.folder.filePath(QStringLiteral("vanished.png"))));
    f.scripted.start();
    GenerationSettings settings;
    settings.prompt = QStringLiteral("neon city");
    f.run.generateSkippingDiskCheck(settings);
    f.finish();
    QCOMPARE(f.preview.path(), shown);
    QVERIFY(!f.error.isSet());
}

void GenerationRunTest::batchStopsAtTheFirstFailure()
{
    Fixture f;
    const QString first = f.image(QStringLiteral("1.png")),
                  second = f.image(QStringLiteral("2.png"), Qt::red);
    // Three answers are queued for generate_image in order: a plain reply, a progress message
    // followed by a reply, and then an error. A batch of 5 therefore stops at the third image.
    f.scripted.fake.addReply(QStringLiteral("generate_image"), resultJSON(first, 1));
    f.scripted.fake.addRule(QStringLiteral("generate_image"),
        { JSONObject{ { "progress",
              JSONObject{ { "stage", "refining" }, { "percent", 40 }, { "message", "Step 2" } } } },
            JSONObject{ { "reply", JSONObject{ { "result", resultJSON(second, 2) } } } } });
    f.scripted.fake.addError(QStringLiteral("generate_image"), -32603, QStringLiteral("Out of memory"));
    f.scripted.start();
    QStringList lines;
    // Every non-empty progress line is collected. "Generating 2 of 5..." appears while the second
    // image runs.
    connect(&f.run, &GenerationRun::progressChanged, this, [&] {
        if (!f.run.progressLine().isEmpty())
            lines.append(f.run.progressLine());
    });
    QSignalSpy running(&f.run, &GenerationRun::runningChanged);

    f.run.generateSkippingDiskCheck(batchOf(5));
    f.finish();
    QCOMPARE(f.generations().size(), 3);
    QCOMPARE(f.preview.batchResults(), (QStringList{ first, second }));
    QCOMPARE(f.preview.path(), second);
    // The error text passes through userFriendlyError, so the expected value is built the same
    // way.
    QCOMPARE(f.error.text(), userFriendlyError(QStringLiteral("Server error (-32603): Out of memory")));
    QVERIFY(lines.contains(QStringLiteral("Generating 2 of 5...")));
    // When the run ends, both the progress line and the batch progress are reset.
    QCOMPARE(f.run.progressLine(), QString());
    QCOMPARE(f.run.batchProgress(), 0);
    // One job from the first image to the failure: Cancel never gave way to Generate between images.
    QCOMPARE(running.size(), 2);
}

void GenerationRunTest::batchSeeds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("vary");
    // Vary seed ignores the typed text. Without vary, the typed 42 goes with every image, and
    // unparseable text sends no seed at all.
    QTest::newRow("vary seed, typed text ignored") << QStringLiteral("abc") << true;
    QTest::newRow("typed seed for every image") << QStringLiteral("42") << false;
    QTest::newRow("no seed for any image") << QStringLiteral("abc") << false;
}

void GenerationRunTest::batchSeeds()
{
    QFETCH(QString, typed);
    QFETCH(bool, vary);
    Fixture f;
    f.answerEveryGeneration(f.image(QStringLiteral("any.png")));
    f.scripted.start();
    GenerationSettings settings = batchOf(4);
    settings.seed = typed;
    settings.varySeed = vary;
    f.run.generateSkippingDiskCheck(settings);
    f.finish();
    QCOMPARE(f.generations().size(), 4);
    QSet<double> seeds;
    for (const JSONObject &request : f.generations()) {
        const JSONValue *seed = param(request, "seed");
        if (!vary && typed == QLatin1String("abc")) {
            QVERIFY(!seed);
            continue;
        }
        QVERIFY(seed && seed->number());
        // Each varied seed lies between 0 and 4294967295.
        QVERIFY(*seed->number() >= 0 && *seed->number() <= 4294967295.0);
        seeds.insert(*seed->number());
    }
    // Varied seeds are checked to be four distinct values; a fixed seed has to be 42 in every
    // request.
    if (vary)
        QCOMPARE(seeds.size(), 4);
    else if (typed == QLatin1String("42"))
        QCOMPARE(seeds, (QSet<double>{ 42 }));
}

void GenerationRunTest::cancelEndsTheWholeBatch_data()
{
    QTest::addColumn<bool>("imageCancelled");
    QTest::newRow("the running image is cancelled") << true;
    QTest::newRow("the running image finishes anyway") << false;
}

void GenerationRunTest::cancelEndsTheWholeBatch()
{
    QFETCH(bool, imageCancelled);
    Fixture f;
    const QString first = f.image(QStringLiteral("1.png")), second = f.image(QStringLiteral("2.png"));
    f.scripted.fake.addReply(QStringLiteral("generate_image"), resultJSON(first, 1));
    // The second image takes a moment, in which Cancel is pressed.
    const JSONObject answer = imageCancelled
        ? JSONObject{ { "error", JSONObject{ { "code", -32001 }, { "message", "Generation cancelled" } } } }
        : JSONObject{ { "result", resultJSON(second, 2) } };
    f.scripted.fake.addRule(QStringLiteral("generate_image"),
        { JSONObject{ { "sleep", 0.2 } }, JSONObject{ { "reply", answer } } });
    f.scripted.start();
    QSignalSpy running(&f.run, &GenerationRun::runningChanged);
    QSignalSpy finished(&f.run, &GenerationRun::finished);

    f.run.generateSkippingDiskCheck(batchOf(5));
    // Cancel is pressed only once the second request has reached the backend.
    QTRY_COMPARE(f.generations().size(), 2);
    f.run.cancel();
    // Right after cancel the run still shows Cancel, because the running image has not answered
    // yet.
    QVERIFY(f.run.showsCancel());
    f.finish();

    // No third image is requested, whichever way the second one ends. Its result joins the batch
    // only if it finished anyway.
    QCOMPARE(f.generations().size(), 2);
    QVERIFY(f.scripted.fake.receivedMethods().contains(QStringLiteral("cancel_generation")));
    QCOMPARE(f.preview.batchResults(), imageCancelled ? QStringList(first) : (QStringList{ first, second }));
    QVERIFY(!f.error.isSet()); // the user asked for it
    // There is one runningChanged for the start and one for the end, and a single finished signal
    // whose outcome is marked cancelled.
    QCOMPARE(running.size(), 2);
    QCOMPARE(finished.size(), 1);
    QVERIFY(finished[0][0].value<RunOutcome>().cancelled);
}

void GenerationRunTest::diskCheck_data()
{
    // answer 1 reports 1.46 GB with warning and critical set. answer 2 reports 7.25 GB with only
    // warning set. answer 3 reports 7.25 GB with neither.
    QTest::addColumn<int>("answer"); // 0 fails, 1 critical, 2 warning, 3 fine
    QTest::addColumn<bool>("generates");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("warns");
    // If the disk check itself fails, generation goes ahead and no error is shown.
    QTest::newRow("check fails: generate unchecked") << 0 << true << QString() << false;
    // Critical stops the run and shows an error, with the 1.46 GB free rounded to 1.5 in the text.
    QTest::newRow("critical") << 1 << false
                              << QStringLiteral(
                                     "Not enough disk space (1.5 GB free). Free up space before generating.")
                              << false;
    QTest::newRow("warning") << 2 << false << QString() << true;
    QTest::newRow("enough space") << 3 << true << QString() << false;
}

void GenerationRunTest::diskCheck()
{
    QFETCH(int, answer);
    QFETCH(bool, generates);
    QFETCH(QString, error);
    QFETCH(bool, warns);
    Fixture f;
    if (answer == 0)
        f.scripted.fake.addError(
            QStringLiteral("check_disk_space"), -32603, QStringLiteral("statvfs failed"));
    else
        f.scripted.fake.addReply(QStringLiteral("check_disk_space"),
            GenerateTest::diskJSON(answer == 1 ? 1.46 : 7.25, answer <= 2, answer == 1));
    f.answerEveryGeneration(f.image(QStringLiteral("any.png")));
    f.scripted.start();
    QSignalSpy warning(&f.run, &GenerationRun::diskWarning);
    GenerationSettings settings;
    settings.prompt = QStringLiteral("neon city");
    f.run.generate(settings);
    f.finish();
    QTRY_COMPARE(f.generations().size(), generates ? 1 : 0);
    QCOMPARE(f.error.text(), error);
    // Only the warning case emits diskWarning and holds back the generation.
    QCOMPARE(warning.size(), warns ? 1 : 0);
    if (!warns)
        return;
    QCOMPARE(f.run.diskStatus()->freeGb, 7.25);
    // "Generate Anyway" goes straight to the request.
    f.run.generateSkippingDiskCheck(settings);
    f.finish();
    QCOMPARE(f.generations().size(), 1);
    QCOMPARE(f.scripted.fake.receivedMethods().count(QStringLiteral("check_disk_space")), 1);
}

void GenerationRunTest::notifiesLongJobsWhileInactive_data()
{
    QTest::addColumn<qint64>("tookMs");
    QTest::addColumn<bool>("windowActive");
    QTest::addColumn<bool>("thirdFails");
    QTest::addColumn<QString>("summary"); // empty: no notification
    // Twelve seconds with the window inactive notifies. The same time with the window active does
    // not, and nine seconds inactive does not either.
    QTest::newRow("long, inactive") << qint64(12'000) << false << false << QStringLiteral("5 images ready");
    QTest::newRow("long, active") << qint64(12'000) << true << false << QString();
    QTest::newRow("short, inactive") << qint64(9'000) << false << false << QString();
    // A failed batch still notifies. Its summary counts the 2 images made, it shows the last good
    // image, and its body is the error.
    QTest::newRow("long failed batch")
        << qint64(15'000) << false << true << QStringLiteral("Batch stopped after 2 of 5 images");
}

void GenerationRunTest::notifiesLongJobsWhileInactive()
{
    QFETCH(qint64, tookMs);
    QFETCH(bool, windowActive);
    QFETCH(bool, thirdFails);
    QFETCH(QString, summary);
    Fixture f;
    QStringList paths;
    for (int i = 1; i <= 5; ++i) {
        paths.append(f.image(QStringLiteral("%1.png").arg(i)));
        // The third answer becomes an error only when thirdFails is set. All five images are
        // written to disk either way.
        if (i == 3 && thirdFails)
            f.scripted.fake.addError(
                QStringLiteral("generate_image"), -32603, QStringLiteral("Out of memory"));
        else
            f.scripted.fake.addReply(QStringLiteral("generate_image"), resultJSON(paths.last(), i));
    }
    f.scripted.start();
    qint64 now = 1'000;
    // The run's clock is replaced by a lambda reading now by reference, so the test controls how
    // long the run appears to take.
    f.run.setClock([&now] { return now; });
    QSignalSpy finished(&f.run, &GenerationRun::finished);
    f.run.generateSkippingDiskCheck(batchOf(5));
    now += tookMs; // every reply arrives after this
    f.finish();
    QCOMPARE(finished.size(), 1);
    const auto notice = CompletionNotice::noticeFor(finished[0][0].value<RunOutcome>(), windowActive);
    QCOMPARE(notice.has_value(), !summary.isEmpty());
    if (!notice)
        return;
    QCOMPARE(notice->summary, summary);
    // The notice shows the last image produced: the second when the batch fails, the fifth
    // otherwise. Its body is the prompt when the batch succeeds.
    QCOMPARE(notice->imagePath, thirdFails ? paths[1] : paths[4]);
    QCOMPARE(notice->body,
        thirdFails ? QStringLiteral("Server error (-32603): Out of memory") : QStringLiteral("neon city"));
}

QTEST_MAIN(GenerationRunTest)
#include "tst_generationrun.moc"
