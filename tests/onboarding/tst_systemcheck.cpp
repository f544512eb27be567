// What the walkthrough makes of the backend's system information and of the machine it runs on.

#include "onboarding/OnboardingChoices.h"
#include "onboarding/SystemCheck.h"

#include <QTest>

// Covers the pure functions behind the system-check and provider steps. None of them touch the
// backend, so no event loop or GUI is needed.
class SystemCheckTest : public QObject {
    Q_OBJECT

private slots:
    void theChipIsWhatTheBackendReports_data()
    {
        QTest::addColumn<JSONObject>("info");
        QTest::addColumn<QString>("chip");
        // Wraps QTest::newRow so each case fits on one line as name, backend info, expected chip
        // text.
        const auto row = [](const char *name, JSONObject info, const char *chip) {
            QTest::newRow(name) << info << QString::fromUtf8(chip);
        };
        row("x86_64 on Linux", { { "architecture", "x86_64" }, { "os", "Linux-6.1" } }, "x86-64");
        row("AMD64", { { "architecture", "AMD64" } }, "x86-64");
        row("aarch64 on Linux", { { "architecture", "aarch64" }, { "os", "Linux-6.1" } }, "ARM64");
        // An arm64 value only becomes Apple Silicon when os starts with Darwin. Here the os is
        // Linux, so the result is the plain ARM64 label.
        row("arm64 off a Mac", { { "architecture", "arm64" }, { "os", "Linux" } }, "ARM64");
        row("arm64 on a Mac", { { "architecture", "arm64" }, { "os", "Darwin-24.1.0" } }, "Apple Silicon");
        // The three Unknown cases are a missing key, an empty string and a non-text value. All
        // three give the same label.
        row("missing", {}, "Unknown");
        row("empty", { { "architecture", "" } }, "Unknown");
        row("not text", { { "architecture", 64 } }, "Unknown");
        // An architecture with no mapping is shown exactly as the backend sent it.
        row("anything else", { { "architecture", "riscv64" } }, "riscv64");
    }
    void theChipIsWhatTheBackendReports()
    {
        QFETCH(JSONObject, info);
        QFETCH(QString, chip);
        QCOMPARE(SystemCheck::chipName(info), chip);
    }

    // Disk counts as low below 20 GB and memory as low below 16 GB. The "at the thresholds" row
    // shows that 20 and 16 themselves are not low.
    void diskAndMemoryFigures_data()
    {
        QTest::addColumn<JSONObject>("info");
        QTest::addColumn<QString>("disk");
        QTest::addColumn<bool>("diskLow");
        QTest::addColumn<QString>("memory");
        QTest::addColumn<bool>("memoryLow");
        QTest::newRow("12 GB each") << JSONObject{ { "disk_free_gb", 12 }, { "ram_gb", 12 } } << "12 GB"
                                    << true << "12 GB" << true;
        QTest::newRow("25 GB each") << JSONObject{ { "disk_free_gb", 25 }, { "ram_gb", 25 } } << "25 GB"
                                    << false << "25 GB" << false;
        // Text figures are parsed and then truncated, not rounded. For example, "19.9" becomes 19,
        // which is under 20 and so low, and "15.99" becomes 15, which is under 16 and so low.
        QTest::newRow("decimal text, truncated")
            << JSONObject{ { "disk_free_gb", "19.9" }, { "ram_gb", "15.99" } } << "19 GB" << true << "15 GB"
            << true;
        QTest::newRow("at the thresholds")
            << JSONObject{ { "disk_free_gb", 20 }, { "ram_gb", 16 } } << "20 GB" << false << "16 GB" << false;
        // A missing ram_gb gives the text "Unknown" but is not reported as low, so no memory
        // warning appears when nothing is known.
        QTest::newRow("ram_gb missing")
            << JSONObject{ { "disk_free_gb", 25 } } << "25 GB" << false << "Unknown" << false;
        // Unreadable disk space gives an empty text, which the view reads as "hide the row".
        // Unreadable memory gives "Unknown" instead. Neither case counts as low.
        QTest::newRow("not numbers") << JSONObject{ { "disk_free_gb", "lots" }, { "ram_gb", JSONArray{} } }
                                     << "" << false << "Unknown" << false;
        // A huge double must come out as a fixed large whole number of gigabytes, not as an
        // overflowed or negative figure.
        QTest::newRow("beyond any disk") << JSONObject{ { "disk_free_gb", 1e300 }, { "ram_gb", 64 } }
                                         << "9200000000000000000 GB" << false << "64 GB" << false;
    }
    void diskAndMemoryFigures()
    {
        QFETCH(JSONObject, info);
        const SystemCheck::Reading reading = SystemCheck::Reading::from(info);
        QTEST(reading.freeDiskText(), "disk");
        QTEST(reading.diskIsLow(), "diskLow");
        QTEST(reading.memoryText(), "memory");
        QTEST(reading.memoryIsLow(), "memoryLow");
    }

    void theProvidersOfferedHere_data()
    {
        QTest::addColumn<bool>("appleSilicon");
        QTest::addColumn<QStringList>("identifiers");
        QTest::newRow("Linux") << false << QStringList{ "ollama", "lmstudio", "openrouter" };
        QTest::newRow("where MLX runs")
            << true << QStringList{ "mlx_local", "ollama", "lmstudio", "openrouter" };
    }
    void theProvidersOfferedHere()
    {
        QFETCH(bool, appleSilicon);
        QFETCH(QStringList, identifiers);
        // The options carry one flag saying whether the machine is Apple Silicon. That flag alone
        // decides whether mlx_local is offered, and when offered it comes first.
        const QList<OnboardingProvider> providers = onboardingProviders({ appleSilicon });
        QStringList offered;
        for (const OnboardingProvider &provider : providers) {
            offered << provider.identifier;
            // Each offered identifier must also be accepted by chatProviderChoice, so a choice
            // made during onboarding maps onto a provider the settings know.
            QVERIFY(chatProviderChoice(provider.identifier)); // the settings' own identifiers
            QVERIFY(!provider.subtitle.isEmpty());
            // Exactly one provider is recommended, and it must be the first one in the expected
            // list.
            QCOMPARE(provider.recommended, provider.identifier == identifiers.first());
        }
        QCOMPARE(offered, identifiers);
    }

    void theImageEngineNotePromisesNoDownloadItDoesNotMake_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("mentionsDownload");
        QTest::newRow("built-in painter") << "procedural"
                                          << "Built-in painter (works offline)" << false;
        QTest::newRow("diffusers") << "diffusers"
                                   << "Image model (downloads on first use)" << true;
        QTest::newRow("mflux") << "mflux"
                               << "Image model (downloads on first use)" << true;
        QTest::newRow("remote") << "remote"
                                << "Image engine: Remote Server" << false;
        QTest::newRow("unknown") << "future"
                                 << "Image engine: future" << false;
    }
    // Only engines that really fetch a model may mention downloading. A caption that says "nothing
    // to download" does not count as a download promise.
    void theImageEngineNotePromisesNoDownloadItDoesNotMake()
    {
        QFETCH(QString, engine);
        const ImageEngineNote note = imageEngineNote(engine);
        QTEST(note.checklistItem, "item");
        QTEST(note.caption.contains("download") && !note.caption.contains("nothing to download"),
            "mentionsDownload");
    }
};

QTEST_GUILESS_MAIN(SystemCheckTest)
#include "tst_systemcheck.moc"
