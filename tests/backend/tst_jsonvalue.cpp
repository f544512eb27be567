/*
 * Data-driven Qt Test cases for the JSON value type and for the RPC and record types built on it.
 * Each `_data` slot adds named rows under typed columns, and the slot of the same name reads them
 * back with QFETCH. Text goes through `JSONValue::decode` and `encode`, and the typed records are
 * read with their `fromJSON` methods. Any rejection shows up as a thrown `JSONError`, so each test
 * tells acceptance from rejection by whether its try block finishes or reaches the catch.
 */
#include "backend/BackendRecords.h"
#include "backend/JSONValue.h"
#include "backend/RPCModels.h"

#include <QtTest>

// Registering `JSONValue` as a metatype is what lets it serve as a QTest column type in
// `addColumn<JSONValue>` and QFETCH.
Q_DECLARE_METATYPE(JSONValue)

class JSONValueTest : public QObject {
    Q_OBJECT

private slots:
    void decodesEachCase_data();
    void decodesEachCase();
    void rejectsUnsupportedAndMalformed_data();
    void rejectsUnsupportedAndMalformed();
    void encodesCompactly_data();
    void encodesCompactly();
    void roundTripsNestedValues();
    void objectsCompareAsMaps();
    void requestOmitsAbsentParams();
    void decodesResponses_data();
    void decodesResponses();
    void decodesProgress_data();
    void decodesProgress();
    void describesClientErrors_data();
    void describesClientErrors();
    void readsRecords_data();
    void readsRecords();
};

// Every JSON number decodes to a double, even when it is written as an integer. So "1" yields
// `JSONValue(1.0)`, which must differ from the string "1" in the row after it.
void JSONValueTest::decodesEachCase_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<JSONValue>("expected");
    QTest::newRow("true is a bool") << QByteArray("true") << JSONValue(true);
    QTest::newRow("1 is a number") << QByteArray("1") << JSONValue(1.0);
    QTest::newRow("\"1\" is a string") << QByteArray("\"1\"") << JSONValue("1");
    QTest::newRow("null") << QByteArray("null") << JSONValue();
    QTest::newRow("negative fraction") << QByteArray("-2.5e1") << JSONValue(-25.0);
    // 2^64−1 is compared against the nearest double, so the row checks that the value is accepted,
    // not that every digit is kept.
    QTest::newRow("unsigned 64-bit") << QByteArray("18446744073709551615")
                                     << JSONValue(18446744073709551615.0);
    // A 30-digit integer overflows every integer type but stays well inside double range, so it
    // decodes to the rounded double instead of being rejected.
    QTest::newRow("integer beyond 64 bits still fits a double")
        << QByteArray("123456789012345678901234567890") << JSONValue(123456789012345678901234567890.0);
    QTest::newRow("escapes and unicode")
        << QByteArray(R"("a\nb\u00e9\ud83c\udfa8")") << JSONValue(QStringLiteral("a\nb\u00e9\U0001F3A8"));
    QTest::newRow("object with mixed array")
        << QByteArray(R"({"a":1,"b":[true,null,"x"]})")
        << JSONValue(JSONObject{ { "a", 1.0 }, { "b", JSONArray{ true, JSONValue(), "x" } } });
    QTest::newRow("lone surrogate escape becomes U+FFFD")
        << QByteArray(R"(["a\udc80b","\ud83c","\\udc80","\ud83c\udfa8"])")
        << JSONValue(JSONArray{ QStringLiteral("a\uFFFDb"), QStringLiteral("\uFFFD"),
               QStringLiteral("\\udc80"), QStringLiteral("\U0001F3A8") });
    // Both key orders share one expected value, so neither the long-integer path nor the surrogate
    // replacement may disturb the other, whichever comes first.
    const JSONValue longIntegerAndSurrogate(
        JSONObject{ { "a", 123456789012345678901234567890.0 }, { "b", QStringLiteral("\uFFFD") } });
    QTest::newRow("long integer, then lone surrogate")
        << QByteArray(R"({"a":123456789012345678901234567890,"b":"\udc80"})") << longIntegerAndSurrogate;
    QTest::newRow("lone surrogate, then long integer")
        << QByteArray(R"({"b":"\udc80","a":123456789012345678901234567890})") << longIntegerAndSurrogate;
    // For a repeated key the later value replaces the earlier one, so only a = 2 remains.
    QTest::newRow("duplicate key: last wins")
        << QByteArray(R"({"a":1,"a":2})") << JSONValue(JSONObject{ { "a", 2.0 } });
}

void JSONValueTest::decodesEachCase()
{
    QFETCH(QByteArray, json);
    QFETCH(JSONValue, expected);
    const JSONValue decoded = JSONValue::decode(json);
    // Checking kind() first makes a type mismatch, such as number against bool, fail with a
    // readable message before the deep comparison runs.
    QCOMPARE(decoded.kind(), expected.kind());
    QVERIFY(decoded == expected);
}

// An empty description column means any non-empty description is accepted. A set value must match
// the description exactly.
void JSONValueTest::rejectsUnsupportedAndMalformed_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("description");
    // Out-of-range values are a separate failure from bad syntax. 1e400 is valid JSON but exceeds
    // the largest double, about 1.8e308.
    QTest::newRow("number too large for a double") << QByteArray("1e400") << "Unsupported JSON value";
    QTest::newRow("too large inside an object") << QByteArray(R"({"a":[1e999]})") << "Unsupported JSON value";
    // Four hundred nines is far beyond the 309 digits of the largest double, so the long-integer
    // path must reject it too.
    QTest::newRow("integer too long for a double") << QByteArray(400, '9') << "Unsupported JSON value";
    const QString malformedNumber = "The data is not valid JSON: Problem while parsing a number";
    QTest::newRow("leading zero") << QByteArray("[-01]") << malformedNumber;
    QTest::newRow("long integer with leading zero")
        << QByteArray("[-0123456789012345678901]") << malformedNumber;
    QTest::newRow("fraction without digits") << QByteArray("[1.]") << malformedNumber;
    QTest::newRow("hexadecimal") << QByteArray("[0x1]") << malformedNumber;
    QTest::newRow("junk after a number") << QByteArray("2@") << malformedNumber;
    // When a document holds both an out-of-range number and a malformed one, the malformed error
    // is the one reported.
    QTest::newRow("malformed beside too large") << QByteArray("[1e400,-01]") << malformedNumber;
    QTest::newRow("truncated") << QByteArray(R"({"a":)") << "";
    QTest::newRow("not json") << QByteArray("Loading model...") << "";
    QTest::newRow("empty") << QByteArray("") << "";
}

void JSONValueTest::rejectsUnsupportedAndMalformed()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, description);
    try {
        JSONValue::decode(json);
        // This is reached only when decode returned normally, which these rows must never allow.
        QFAIL("decoding should fail");
    } catch (const JSONError &error) {
        if (!description.isEmpty())
            QCOMPARE(error.description(), description);
        QVERIFY(!error.description().isEmpty());
    }
}

// Compact encoding prints integral doubles without a fraction, so 512.0 becomes "512". Values as
// large as 4294967295 still print as plain integers.
void JSONValueTest::encodesCompactly_data()
{
    QTest::addColumn<JSONValue>("value");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("integral number without fraction") << JSONValue(512.0) << QByteArray("512");
    QTest::newRow("negative integral") << JSONValue(-3.0) << QByteArray("-3");
    QTest::newRow("fraction") << JSONValue(0.75) << QByteArray("0.75");
    QTest::newRow("large seed stays integral") << JSONValue(4294967295.0) << QByteArray("4294967295");
    QTest::newRow("line feed escaped") << JSONValue("a\nb") << QByteArray(R"("a\nb")");
    QTest::newRow("quotes, backslash, control")
        << JSONValue(QStringLiteral("\"\\\t\x01")) << QByteArray(R"("\"\\\t\u0001")");
    QTest::newRow("unicode as UTF-8") << JSONValue(QStringLiteral("é")) << QByteArray("\"\xc3\xa9\"");
    QTest::newRow("empty containers")
        << JSONValue(JSONArray{ JSONObject{}, JSONArray{} }) << QByteArray("[{},[]]");
    // Keys are built as b then a but written as a then b, so object members are encoded in key
    // order and not in insertion order.
    QTest::newRow("object without spaces") << JSONValue(JSONObject{ { "b", false }, { "a", JSONValue() } })
                                           << QByteArray(R"({"a":null,"b":false})");
}

void JSONValueTest::encodesCompactly()
{
    QFETCH(JSONValue, value);
    QFETCH(QByteArray, json);
    QCOMPARE(value.encode(), json);
    // Compact output never contains a raw newline, even when a string holds a line feed, because
    // that line feed is escaped.
    QVERIFY(!value.encode().contains('\n'));
}

void JSONValueTest::roundTripsNestedValues()
{
    const QByteArray json = R"({"a":1,"b":[true,null,"x"],"c":{"d":-0.5,"e":"line\nfeed"}})";
    const JSONValue value = JSONValue::decode(json);
    QVERIFY(JSONValue::decode(value.encode()) == value);
    // NaN has no JSON form, so encoding it throws rather than writing invalid text.
    QVERIFY_THROWS_EXCEPTION(JSONError, JSONValue(std::nan("")).encode());
    // Indented text reads back the same; empty containers stay on one line.
    const JSONValue withEmpties = JSONValue::decode(R"({"a":[],"b":{},"c":[{"d":1}]})");
    // Indented layout uses two spaces per level and ": " after keys. Empty arrays and objects stay
    // as [] and {} on the same line.
    QCOMPARE(withEmpties.encode(JSONValue::Layout::Indented),
        QByteArray("{\n  \"a\": [],\n  \"b\": {},\n  \"c\": [\n    {\n      \"d\": 1\n    }\n  ]\n}"));
    QVERIFY(JSONValue::decode(value.encode(JSONValue::Layout::Indented)) == value);
}

// Objects compare as key-to-value maps regardless of key order, while arrays compare element by
// element in order. Values of different kinds never compare equal, even when they look alike.
void JSONValueTest::objectsCompareAsMaps()
{
    QVERIFY(JSONValue::decode(R"({"a":1,"b":2})") == JSONValue::decode(R"({"b":2,"a":1})"));
    QVERIFY(JSONValue::decode("[1,2]") != JSONValue::decode("[2,1]"));
    QVERIFY(JSONValue(1.0) != JSONValue(true));
    QVERIFY(JSONValue("1") != JSONValue(1.0));
}

// With params left unset, the encoded request has no params key at all, and "jsonrpc":"2.0" is
// added alongside id and method in key order.
void JSONValueTest::requestOmitsAbsentParams()
{
    RPCRequest request;
    request.id = "A";
    request.method = "ping";
    QCOMPARE(request.toJSON().encode(), QByteArray(R"({"id":"A","jsonrpc":"2.0","method":"ping"})"));
    request.params = JSONObject{ { "offset", 0.0 } };
    QVERIFY(request.toJSON().encode().contains(R"("params":{"offset":0})"));
}

// These rows pin down RPCResponse::fromJSON. A null result counts as absent, the id must be a
// string or null, a null id counts as no id, the jsonrpc member is required, and an error object
// without a message is rejected.
void JSONValueTest::decodesResponses_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("hasResult");
    QTest::addColumn<bool>("hasError");
    QTest::newRow("null result reads as absent")
        << QByteArray(R"({"jsonrpc":"2.0","id":"A","result":null})") << true << "A" << false << false;
    QTest::newRow("numeric id fails")
        << QByteArray(R"({"jsonrpc":"2.0","id":7,"result":1})") << false << "" << false << false;
    QTest::newRow("missing jsonrpc fails")
        << QByteArray(R"({"id":"A","result":1})") << false << "" << false << false;
    QTest::newRow("null id is no id")
        << QByteArray(R"({"jsonrpc":"2.0","id":null,"result":1})") << true << "" << true << false;
    QTest::newRow("error payload") << QByteArray(
        R"({"jsonrpc":"2.0","id":"B","error":{"code":-32601,"message":"x"}})")
                                   << true << "B" << false << true;
    QTest::newRow("error without message fails")
        << QByteArray(R"({"jsonrpc":"2.0","id":"B","error":{"code":1}})") << false << "" << false << false;
}

void JSONValueTest::decodesResponses()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodes);
    try {
        const RPCResponse response = RPCResponse::fromJSON(JSONValue::decode(json));
        // If fromJSON accepted a row that should be rejected, this check fails the row.
        QVERIFY(decodes);
        QFETCH(QString, id);
        QFETCH(bool, hasResult);
        QFETCH(bool, hasError);
        // An absent id reads as an empty string, which matches the empty expected id of the
        // null-id row.
        QCOMPARE(response.id.value_or(QString()), id);
        QCOMPARE(response.result.has_value(), hasResult);
        QCOMPARE(response.error.has_value(), hasError);
    } catch (const JSONError &) {
        QVERIFY(!decodes);
    }
}

// The params object of a progress notification may be missing. When present, it needs a string
// message and a numeric percent, so the text "1" is refused.
void JSONValueTest::decodesProgress_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("complete") << QByteArray(
        R"({"jsonrpc":"2.0","method":"progress","params":{"stage":"s","percent":40.5,"message":"m"}})")
                              << true;
    QTest::newRow("without params") << QByteArray(R"({"jsonrpc":"2.0","method":"progress"})") << true;
    QTest::newRow("params lack message")
        << QByteArray(R"({"jsonrpc":"2.0","method":"progress","params":{"stage":"s","percent":1}})") << false;
    QTest::newRow("percent as text") << QByteArray(
        R"({"jsonrpc":"2.0","method":"progress","params":{"stage":"s","percent":"1","message":"m"}})")
                                     << false;
}

void JSONValueTest::decodesProgress()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodes);
    bool decoded = true;
    try {
        ProgressNotification::fromJSON(JSONValue::decode(json));
    } catch (const JSONError &) {
        decoded = false;
    }
    QCOMPARE(decoded, decodes);
}

// The description has the form "Server error (code): message". A line "Detail: …" follows only for
// an object with a non-empty string detail, and "Suggested fix: …" only for a string fix. Other
// data shapes add nothing.
void JSONValueTest::describesClientErrors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<JSONValue>("data");
    QTest::addColumn<QString>("description");
    const JSONValue none = JSONObject{ { "absent", true } };
    QTest::newRow("detail and fix") << "server" << JSONValue(JSONObject{ { "detail", "D" }, { "fix", "F" } })
                                    << "Server error (7): M\nDetail: D\nSuggested fix: F";
    QTest::newRow("empty detail omitted")
        << "server" << JSONValue(JSONObject{ { "detail", "" }, { "fix", "F" } })
        << "Server error (7): M\nSuggested fix: F";
    QTest::newRow("data is text") << "server" << JSONValue("D") << "Server error (7): M";
    QTest::newRow("detail of another type")
        << "server" << JSONValue(JSONObject{ { "detail", 3.0 } }) << "Server error (7): M";
    QTest::newRow("no data") << "server-nodata" << JSONValue() << "Server error (7): M";
    QTest::newRow("pipe") << "pipe" << JSONValue() << "Failed to write to backend pipe: Broken pipe";
    QTest::newRow("not running") << "notRunning" << JSONValue() << "Python backend is not running.";
    QTest::newRow("timeout") << "timeout" << JSONValue() << "Backend request timed out.";
    QTest::newRow("invalid") << "invalid" << JSONValue() << "Invalid response from backend.";
}

void JSONValueTest::describesClientErrors()
{
    QFETCH(QString, kind);
    QFETCH(JSONValue, data);
    QFETCH(QString, description);
    // Maps each kind label to its factory, and any label not listed falls through to
    // invalidResponse.
    auto make = [&]() -> RPCClientError {
        if (kind == "server")
            return RPCClientError::serverError({ 7, "M", data });
        if (kind == "server-nodata")
            return RPCClientError::serverError({ 7, "M", std::nullopt });
        if (kind == "pipe")
            return RPCClientError::pipeWriteFailure("Broken pipe");
        if (kind == "notRunning")
            return RPCClientError::processNotRunning();
        if (kind == "timeout")
            return RPCClientError::timeout();
        return RPCClientError::invalidResponse();
    };
    const RPCClientError error = make();
    QCOMPARE(error.description(), description);
    // what() must carry the same text as description(), encoded as UTF-8.
    QCOMPARE(QString::fromUtf8(error.what()), description);
}

// GenerationResultData needs image_path and integral width and height, so 512.5 is refused.
// Optional fields such as seed may be null.
void JSONValueTest::readsRecords_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("generation result") << QByteArray(
        R"({"image_path":"/a.png","prompt":"p","model":"m","width":512,"height":768,"seed":42,"generation_time":1.5})")
                                       << true;
    QTest::newRow("fractional width fails")
        << QByteArray(R"({"image_path":"/a.png","prompt":"p","model":"m","width":512.5,"height":768})")
        << false;
    QTest::newRow("missing image_path fails")
        << QByteArray(R"({"prompt":"p","model":"m","width":512,"height":768})") << false;
    QTest::newRow("null optional fields")
        << QByteArray(R"({"image_path":"/a.png","prompt":"p","model":"m","width":1,"height":1,"seed":null})")
        << true;
}

void JSONValueTest::readsRecords()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodes);
    try {
        const GenerationResultData result = GenerationResultData::fromJSON(JSONValue::decode(json));
        QVERIFY(decodes);
        // Encoding a decoded record and reading it again must give an equal record.
        QCOMPARE(GenerationResultData::fromJSON(result.toJSON()), result);
    } catch (const JSONError &error) {
        // If a row that should decode throws instead, the error description is printed with the
        // failure.
        QVERIFY2(!decodes, qPrintable(error.description()));
    }
}

// Runs the slots with a QCoreApplication and no GUI. The .moc include is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(JSONValueTest)
#include "tst_jsonvalue.moc"
