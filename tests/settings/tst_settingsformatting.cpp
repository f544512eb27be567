/*
 * Covers the pure helpers behind the settings panes: SystemInfoFormatting's number, label and
 * value text and its DiskUsage bar, the MCP configuration snippet, the engine and provider choices
 * offered for a backend platform, and the entries ChatProviderFields sends on Apply. Each *_data
 * slot builds rows that the matching slot fetches and compares. No backend or network is involved,
 * so each check depends only on its inputs.
 */
#include "settings/ChatProviderFields.h"
#include "settings/MCPConfigSnippet.h"
#include "settings/SettingsChoices.h"
#include "settings/SystemInfoFormatting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace SystemInfoFormatting;

// Registering JSONObject lets it be a QTest column type and a QFETCH target.
Q_DECLARE_METATYPE(JSONObject)

// The pure rules behind the settings panes: number and label formatting, the disk bar, the MCP
// snippet, what the pickers offer, and what Apply sends for each chat provider.
class SettingsFormattingTest : public QObject {
    Q_OBJECT
private slots:
    // Whole values print with no decimals and other values print rounded to one decimal. So 15.55
    // gives "15.6", while 0.04 gives "0.0" rather than "0". A large whole value stays in plain
    // digits, with no exponent.
    void formatsNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 16.0 << "16";
        QTest::newRow("one decimal") << 15.5 << "15.5";
        QTest::newRow("rounded to one decimal") << 15.55 << "15.6";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative whole") << -3.0 << "-3";
        QTest::newRow("large whole") << 123456789012.0 << "123456789012";
        QTest::newRow("small fraction") << 0.04 << "0.0";
    }
    void formatsNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatNumber(value), text);
    }

    // The key is split on underscores, each word gets an upper-case first letter with the rest
    // lowered, and a colon is appended. In "a__b" the empty word between the underscores leaves
    // two spaces, and an empty key yields just ":".
    void labelsKeysWordByWord_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("underscores") << "disk_free_gb"
                                     << "Disk Free Gb:";
        QTest::newRow("one word") << "os"
                                  << "Os:";
        QTest::newRow("upper case is lowered") << "GPU_name"
                                               << "Gpu Name:";
        QTest::newRow("digits") << "python_3_version"
                                << "Python 3 Version:";
        QTest::newRow("doubled underscore") << "a__b"
                                            << "A  B:";
        QTest::newRow("empty") << ""
                               << ":";
    }
    void labelsKeysWordByWord()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(SystemInfoFormatting::label(key), label);
    }

    // Strings pass through unchanged and numbers go through formatNumber, so 7.25 shows as "7.2".
    // Booleans, null, objects and arrays all show "---".
    void showsValuesByKind()
    {
        QCOMPARE(value(JSONValue("x86_64")), QString("x86_64"));
        QCOMPARE(value(JSONValue(7.25)), QString("7.2"));
        QCOMPARE(value(JSONValue(true)), QString("---"));
        QCOMPARE(value(JSONValue()), QString("---"));
        QCOMPARE(value(JSONValue(JSONObject{ { "a", 1 } })), QString("---"));
        QCOMPARE(value(JSONValue(JSONArray{ 1, 2 })), QString("---"));
    }

    // A row whose total is zero or missing, or whose free figure is not a number, hides the bar. A
    // numeric string such as "7.25" is still read. Free space below 10 GB is Low (9.9 is Low, 10
    // is Plenty), and 1.5 of 500 is Critical. The spoken figures drop the fraction: 7.25 free of
    // 100 is 92.75 percent used, read as "92 percent used, 7 gigabytes free".
    void readsTheDiskBar_data()
    {
        QTest::addColumn<JSONObject>("info");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("accessibility");
        const auto level = [](DiskUsage::Level l) { return int(l); };
        QTest::newRow("plenty") << JSONObject{ { "disk_free_gb", 250.0 }, { "disk_total_gb", 500.0 } } << true
                                << level(DiskUsage::Level::Plenty) << "250 GB free of 500 GB"
                                << "50 percent used, 250 gigabytes free";
        QTest::newRow("free as a string is orange")
            << JSONObject{ { "disk_free_gb", "7.25" }, { "disk_total_gb", 100.0 } } << true
            << level(DiskUsage::Level::Low) << "7.2 GB free of 100 GB"
            << "92 percent used, 7 gigabytes free";
        QTest::newRow("just below 10 is orange")
            << JSONObject{ { "disk_free_gb", 9.9 }, { "disk_total_gb", 100.0 } } << true
            << level(DiskUsage::Level::Low) << "9.9 GB free of 100 GB"
            << "90 percent used, 9 gigabytes free";
        QTest::newRow("10 is green") << JSONObject{ { "disk_free_gb", 10.0 }, { "disk_total_gb", 100.0 } }
                                     << true << level(DiskUsage::Level::Plenty) << "10 GB free of 100 GB"
                                     << "90 percent used, 10 gigabytes free";
        QTest::newRow("1.5 of 500 is red")
            << JSONObject{ { "disk_free_gb", 1.5 }, { "disk_total_gb", 500.0 } } << true
            << level(DiskUsage::Level::Critical) << "1.5 GB free of 500 GB"
            << "99 percent used, 1 gigabytes free";
        QTest::newRow("total 0") << JSONObject{ { "disk_free_gb", 1.0 }, { "disk_total_gb", 0.0 } } << false
                                 << 0 << QString() << QString();
        QTest::newRow("total missing")
            << JSONObject{ { "disk_free_gb", 1.0 } } << false << 0 << QString() << QString();
        QTest::newRow("not a number") << JSONObject{ { "disk_free_gb", "lots" }, { "disk_total_gb", 10.0 } }
                                      << false << 0 << QString() << QString();
        // The visible text keeps every digit of the double, while the spoken free figure is the
        // row's 9200000000000000000 rather than 1e30.
        QTest::newRow("huge figures stay whole numbers")
            << JSONObject{ { "disk_free_gb", 1e30 }, { "disk_total_gb", 2e30 } } << true
            << level(DiskUsage::Level::Plenty)
            << "1000000000000000019884624838656 GB free of "
               "2000000000000000039769249677312 GB"
            << "50 percent used, 9200000000000000000 gigabytes free";
    }
    void readsTheDiskBar()
    {
        QFETCH(JSONObject, info);
        QFETCH(bool, shown);
        // Hidden rows carry only placeholder columns, so the slot stops before fetching them.
        const std::optional<DiskUsage> disk = DiskUsage::from(info);
        QCOMPARE(disk.has_value(), shown);
        if (!disk)
            return;
        QFETCH(int, level);
        QFETCH(QString, text);
        QFETCH(QString, accessibility);
        QCOMPARE(int(disk->level()), level);
        QCOMPARE(disk->text(), text);
        QCOMPARE(disk->accessibilityValue(), accessibility);
        // The used fraction must stay within 0 to 1 for every row that shows a bar.
        QVERIFY(disk->usedFraction() >= 0 && disk->usedFraction() <= 1);
    }

    // When known is false, the snippet is built with no path. Its parsed command must then equal
    // the placeholder command, which is the row's path. The other rows need a quote and a
    // backslash escaped and non-ASCII text kept.
    void theMCPSnippetIsValidJSONForAnyPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("known");
        QTest::newRow("placeholder") << QString(MCPConfigSnippet::placeholderCommand) << false;
        QTest::newRow("plain path") << "/home/ada/artwork-backend/.venv/bin/zorbel-pictavia-mcp" << true;
        QTest::newRow("quote and backslash") << "/home/o\"brien/back\\slash/zorbel-pictavia-mcp" << true;
        QTest::newRow("non-ASCII") << "/home/zoë/äpp/zorbel-pictavia-mcp" << true;
    }
    void theMCPSnippetIsValidJSONForAnyPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, known);
        const QString snippet = MCPConfigSnippet::text(known ? std::optional(path) : std::nullopt);
        const QStringList lines = snippet.split(u'\n');
        // The layout is fixed at seven lines, indented by two spaces per level, with the command
        // on the fourth line and no trailing newline.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], "{");
        QCOMPARE(lines[1], "  \"mcpServers\": {");
        QCOMPARE(lines[2], "    \"artwork\": {");
        QVERIFY(lines[3].startsWith("      \"command\": \""));
        QCOMPARE(lines[4], "    }");
        QCOMPARE(lines[5], "  }");
        QCOMPARE(lines[6], "}");
        QVERIFY(!snippet.endsWith(u'\n'));
        QJsonParseError error;
        // Parsing the snippet as JSON and reading the command back proves the escaping round-trips
        // to exactly the given path.
        const QJsonDocument parsed = QJsonDocument::fromJson(snippet.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(parsed["mcpServers"]["artwork"]["command"].toString(), path);
    }

    // Only Darwin on arm64 changes the lists: mflux goes in front of the image engines and
    // mlx_local in front of the chat providers. Intel Mac, Linux on arm64 and an empty info object
    // all get the Linux lists.
    void offersWhatCanRunOnTheBackendsMachine_data()
    {
        QTest::addColumn<JSONObject>("systemInfo");
        QTest::addColumn<QStringList>("imageBackends");
        QTest::addColumn<QStringList>("chatProviders");
        const QStringList linuxImage{ "procedural", "diffusers", "remote", "bfl_api" };
        const QStringList linuxChat{ "openrouter", "ollama", "lmstudio" };
        QTest::newRow("Linux") << JSONObject{ { "os", "Linux 6.1.0" }, { "architecture", "x86_64" } }
                               << linuxImage << linuxChat;
        QTest::newRow("Linux on arm64")
            << JSONObject{ { "os", "Linux 6.1.0" }, { "architecture", "arm64" } } << linuxImage << linuxChat;
        QTest::newRow("Intel Mac") << JSONObject{ { "os", "Darwin 23.1.0" }, { "architecture", "x86_64" } }
                                   << linuxImage << linuxChat;
        QTest::newRow("Apple Silicon")
            << JSONObject{ { "os", "Darwin 23.1.0" }, { "architecture", "arm64" } }
            << QStringList{ "mflux", "procedural", "diffusers", "remote", "bfl_api" }
            << QStringList{ "mlx_local", "openrouter", "ollama", "lmstudio" };
        QTest::newRow("nothing reported") << JSONObject{} << linuxImage << linuxChat;
    }
    void offersWhatCanRunOnTheBackendsMachine()
    {
        QFETCH(JSONObject, systemInfo);
        QFETCH(QStringList, imageBackends);
        QFETCH(QStringList, chatProviders);
        const BackendPlatform platform = BackendPlatform::fromSystemInfo(systemInfo);
        QStringList offeredImage;
        for (const ImageBackendChoice &choice : offeredImageBackends(platform))
            offeredImage << choice.identifier;
        QStringList offeredChat;
        for (const ChatProviderChoice &choice : offeredChatProviders(platform))
            offeredChat << choice.identifier;
        QCOMPARE(offeredImage, imageBackends);
        QCOMPARE(offeredChat, chatProviders);
    }

    void describesEnginesAsTheyRunHere()
    {
        // The platform is built directly from one bool. False gives the Linux list, whose second
        // entry must mention CUDA and not MPS, and no entry may mention Mac or Metal. With true,
        // mflux is prepended, so the third entry is the one that must mention MPS.
        const QList<ImageBackendChoice> linux = offeredImageBackends({ false });
        QCOMPARE(linux[0].label, "Built-in (offline)");
        QVERIFY(linux[1].description.contains("CUDA"));
        QVERIFY(!linux[1].description.contains("MPS"));
        for (const ImageBackendChoice &choice : linux)
            QVERIFY2(!choice.description.contains("Mac") && !choice.description.contains("Metal"),
                qPrintable(choice.description));
        QVERIFY(offeredImageBackends({ true })[2].description.contains("MPS"));
        // Lookup by identifier works whatever the platform, so a stored identifier keeps its
        // label. An unknown identifier finds nothing.
        QVERIFY(imageBackendChoice("mflux")); // a stored mflux still has its label
        QVERIFY(!imageBackendChoice("something-else"));
    }

    // Every row expects the base mlx_model entry with its spaces untouched. The with lambda adds
    // the provider-specific entries on top of it.
    void sendsTheEntriesOfEachProvider_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("key");
        QTest::addColumn<JSONObject>("entries");
        const JSONObject base{ { "mlx_model", " mlx/model " } };
        const auto with = [&base](JSONObject extra) {
            JSONObject all = base;
            for (const auto &[name, value] : extra)
                all.insert(name, value);
            return all;
        };
        // The key goes out exactly as given, spaces included, and only when it is non-empty.
        QTest::newRow("openrouter with key")
            << "openrouter"
            << " sk-1 "
            << with({ { "provider", "openrouter" }, { "openrouter_model", "vendor/model" },
                   { "openrouter_api_key", " sk-1 " } });
        QTest::newRow("openrouter without key")
            << "openrouter"
            << "" << with({ { "provider", "openrouter" }, { "openrouter_model", "vendor/model" } });
        // Ollama sends its URL and model, and the key is ignored.
        QTest::newRow("ollama") << "ollama"
                                << "sk-1"
                                << with({ { "provider", "ollama" },
                                       { "ollama_url", "http://host:11434/v1/chat" },
                                       { "ollama_model", "qwen3:8b" } });
        QTest::newRow("lmstudio: two entries") << "lmstudio"
                                               << "sk-1" << with({ { "provider", "lmstudio" } });
        QTest::newRow("mlx_local") << "mlx_local"
                                   << "sk-1" << with({ { "provider", "mlx_local" } });
        // Identifiers are case-sensitive: "Ollama" matches no provider, so only the provider name
        // itself and mlx_model are sent.
        QTest::newRow("unknown identifier goes as it is") << "Ollama"
                                                          << "sk-1" << with({ { "provider", "Ollama" } });
    }
    void sendsTheEntriesOfEachProvider()
    {
        QFETCH(QString, provider);
        QFETCH(QString, key);
        QFETCH(JSONObject, entries);
        // The aggregate is positional: the provider, then the values expected under mlx_model,
        // openrouter_model, ollama_url and ollama_model.
        const ChatProviderFields fields{ provider, " mlx/model ", "vendor/model", "http://host:11434/v1/chat",
            "qwen3:8b" };
        QCOMPARE(fields.configEntries(key), entries);
    }
};

QTEST_GUILESS_MAIN(SettingsFormattingTest)
#include "tst_settingsformatting.moc"
