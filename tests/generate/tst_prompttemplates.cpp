// Prompt templates: reading the backend's records, the menu's sections, the field labels, and
// filling one in.

#include "generate/GenerateTestSupport.h"
#include "generate/PromptTemplates.h"

#include <QTest>

namespace {

// Builds a template record the way the backend sends one. A null id or name leaves that key out
// entirely, so tests can check records that lack them. Category, placeholders and defaults are
// always present, empty unless given.
JSONObject templateJSON(const char *id, const char *name, const char *category, JSONArray placeholders = {},
    JSONObject defaults = {})
{
    JSONObject object{ { "category", category }, { "placeholders", JSONValue(std::move(placeholders)) },
        { "defaults", JSONValue(std::move(defaults)) } };
    if (id)
        object.insert("id", id);
    if (name)
        object.insert("name", name);
    return object;
}

} // namespace

class PromptTemplatesTest : public QObject {
    Q_OBJECT

private slots:
    void labels_data();
    void labels();
    void recordsAreReadLeniently();
    void menuSectionsByCategory();
    void fillAndApply();
    void templateWithoutIdChangesNothing();
    void failuresLeaveNothingBehind();
};

// Each row maps a raw placeholder to the label the sheet shows. Only the first letter of each word
// is capitalised and the rest is lowered. Space, tab and line feed separate words and stay in the
// label, but an underscore does not, so "art_style" is one word and "GENRE" becomes "Genre".
void PromptTemplatesTest::labels_data()
{
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("label");
    QTest::newRow("underscore is not a word break")
        << QStringLiteral("art_style") << QStringLiteral("Art_style");
    QTest::newRow("two words") << QStringLiteral("mood word") << QStringLiteral("Mood Word");
    QTest::newRow("shouting") << QStringLiteral("GENRE") << QStringLiteral("Genre");
    QTest::newRow("tabs and line breaks kept") << QStringLiteral("a\tbC\nd") << QStringLiteral("A\tBc\nD");
}

void PromptTemplatesTest::labels()
{
    QFETCH(QString, placeholder);
    QFETCH(QString, label);
    QCOMPARE(placeholderLabel(placeholder), label);
}

void PromptTemplatesTest::recordsAreReadLeniently()
{
    // Every field here has the wrong type: a number for the id, null for the name, a number among
    // the placeholders and a boolean among the defaults. The record is still read, and each bad
    // field is dropped on its own.
    const PromptTemplate odd = PromptTemplate::fromJSON(JSONObject{ { "id", 7 }, { "name", JSONValue() },
        { "placeholders", JSONArray{ "genre", 3, "mood word" } },
        { "defaults", JSONObject{ { "genre", "jazz" }, { "mood word", false } } } });
    // A numeric id is not turned into text; it is treated as missing, which later makes apply send
    // nothing.
    QCOMPARE(odd.id, std::nullopt);
    // With no usable name, the menu falls back to "Unknown" and the sheet to "Template".
    QCOMPARE(odd.menuTitle(), QStringLiteral("Unknown"));
    QCOMPARE(odd.sheetTitle(), QStringLiteral("Template"));
    // Only string placeholders and string default values survive, and their order is kept.
    QCOMPARE(odd.placeholders, (QStringList{ "genre", "mood word" }));
    QCOMPARE(odd.defaults, (QMap<QString, QString>{ { "genre", "jazz" } }));
}

void PromptTemplatesTest::menuSectionsByCategory()
{
    QList<PromptTemplate> templates;
    // The input mixes the categories in an order unlike the expected sections and includes a
    // "misc" entry.
    for (const JSONObject &object : { templateJSON("g1", "Landscape", "general"),
             templateJSON("m1", "Odd", "misc"), templateJSON("a1", "Cinematic", "album"),
             templateJSON("t1", "Single", "track"), templateJSON("a2", "Minimal", "album") })
        templates.append(PromptTemplate::fromJSON(object));
    const QList<TemplateMenuSection> sections = templateMenuSections(templates);
    QStringList shown;
    for (const TemplateMenuSection &section : sections) {
        QStringList names;
        for (const PromptTemplate &entry : section.templates)
            names.append(entry.menuTitle());
        shown.append(section.title + QStringLiteral(": ") + names.join(QStringLiteral(", ")));
    }
    // Sections always come out in the order album, track, general, whatever the input order.
    // Inside a section, templates keep their input order (Cinematic before Minimal). The "misc"
    // template appears in no section at all.
    QCOMPARE(shown, (QStringList{ "Album: Cinematic, Minimal", "Track: Single", "General: Landscape" }));
}

void PromptTemplatesTest::fillAndApply()
{
    GenerateTest::ScriptedBackend scripted;
    // The listing holds one real record and one bare string. The string is skipped rather than
    // failing the load, so exactly one template is counted.
    scripted.fake.addReply(QStringLiteral("list_templates"),
        JSONArray{ templateJSON("album-x", "Album X", "album", { "art_style", "mood word" },
                       JSONObject{ { "art_style", "ink" }, { "mood word", "calm" } }),
            JSONValue("not a template") });
    scripted.fake.addReply(
        QStringLiteral("apply_template"), JSONObject{ { "prompt", "an ink album, stormy" } });
    scripted.start();
    PromptTemplates templates(scripted.backend);
    QCoro::waitFor(templates.load());
    QCOMPARE(templates.templates().size(), 1);

    // Selecting a template fills the values from its defaults, so "art_style" reads "ink" without
    // anything being typed.
    templates.select(templates.templates().first());
    QCOMPARE(templates.value(QStringLiteral("art_style")), QStringLiteral("ink"));
    templates.setValue(QStringLiteral("mood word"), QStringLiteral("stormy"));
    // apply sends the template id and the current values, then returns the "prompt" text from the
    // reply.
    const std::optional<QString> prompt = QCoro::waitFor(templates.apply());
    QCOMPARE(prompt, QStringLiteral("an ink album, stormy"));
    // A successful apply clears the entered values.
    QVERIFY(templates.values().isEmpty());

    const QList<JSONObject> applied = scripted.requests(QStringLiteral("apply_template"));
    QCOMPARE(applied.size(), 1);
    QCOMPARE(*GenerateTest::param(applied[0], "template_id")->string(), QStringLiteral("album-x"));
    // The untouched default for art_style goes along with the edited mood word, so apply sends
    // every value, not only the changed ones.
    QCOMPARE(GenerateTest::param(applied[0], "values")->encode(),
        QByteArray(R"({"art_style":"ink","mood word":"stormy"})"));
}

void PromptTemplatesTest::templateWithoutIdChangesNothing()
{
    GenerateTest::ScriptedBackend scripted;
    scripted.start();
    PromptTemplates templates(scripted.backend);
    // This template has no id, so there is nothing to name in an apply_template request.
    templates.select(PromptTemplate::fromJSON(templateJSON(nullptr, "Nameless", "album", { "genre" })));
    templates.setValue(QStringLiteral("genre"), QStringLiteral("jazz"));
    // apply returns nullopt at once, sends no request, and still clears the values, just as a
    // successful apply does.
    QCOMPARE(QCoro::waitFor(templates.apply()), std::nullopt);
    QVERIFY(scripted.requests(QStringLiteral("apply_template")).isEmpty());
    QVERIFY(templates.values().isEmpty());
}

void PromptTemplatesTest::failuresLeaveNothingBehind()
{
    GenerateTest::ScriptedBackend scripted;
    // Both methods are scripted to answer with error replies instead of results.
    scripted.fake.addError(QStringLiteral("list_templates"), -32603, QStringLiteral("boom"));
    scripted.fake.addError(QStringLiteral("apply_template"), -32004, QStringLiteral("Template not found"));
    scripted.start();
    PromptTemplates templates(scripted.backend);
    // A failed listing is swallowed: load finishes and the template list stays empty rather than
    // raising.
    QCoro::waitFor(templates.load());
    QVERIFY(templates.templates().isEmpty());
    // Selecting a template directly does not depend on the empty list, so apply still reaches the
    // backend and receives its error, which comes back as nullopt.
    templates.select(PromptTemplate::fromJSON(templateJSON("gone", "Gone", "album")));
    QCOMPARE(QCoro::waitFor(templates.apply()), std::nullopt);
}

QTEST_GUILESS_MAIN(PromptTemplatesTest)
#include "tst_prompttemplates.moc"
