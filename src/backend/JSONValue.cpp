/*
 * JSONObject is a vector of key/value members kept sorted by key with no duplicates, so find,
 * insert and remove use binary search and equality compares the member lists directly. JSONValue
 * holds objects and arrays through shared pointers to const, so a built tree is not changed in
 * place. encode walks a value recursively into compact text or text indented by two spaces per
 * level, writing whole numbers without a fraction. decode parses with a per-thread simdjson
 * parser. On a number or string error it retries once after widening over-long integers and once
 * after replacing lone surrogate escapes, then converts the result with interned object keys.
 */
#include "backend/JSONValue.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

const QString unsupportedValue = QStringLiteral("Unsupported JSON value");

// QString's < compares UTF-16 code units; insert, remove and find search with the same order, so
// all of them must agree on it.
bool keyLess(const JSONObject::Member &a, const JSONObject::Member &b)
{
    return a.first < b.first;
}

// Sorts by key; of duplicate keys the last one wins, as in most JSON readers.
void sortUnique(std::vector<JSONObject::Member> &members)
{
    // Sorted input with no two equal neighbours needs no work; in a sorted list equal keys would
    // sit next to each other, so adjacent_find is enough to detect duplicates.
    if (std::is_sorted(members.begin(), members.end(), keyLess)
        && std::adjacent_find(members.begin(), members.end(),
               [](const auto &a, const auto &b) { return a.first == b.first; })
            == members.end())
        return;
    // stable_sort keeps duplicate keys in input order, so the overwrite below leaves the later
    // one: members b:1, a:2, b:3 become a:2, b:3.
    std::stable_sort(members.begin(), members.end(), keyLess);
    std::vector<JSONObject::Member> unique;
    unique.reserve(members.size());
    for (auto &member : members) {
        if (!unique.empty() && unique.back().first == member.first)
            unique.back() = std::move(member);
        else
            unique.push_back(std::move(member));
    }
    members = std::move(unique);
}

// ---- encoding ----

void writeString(QByteArray &out, const QString &text)
{
    static constexpr char hex[] = "0123456789abcdef";
    // The escaping works on UTF-8 bytes. Bytes from 0x80 upward pass through, so non-ASCII text is
    // written as raw UTF-8, and only control bytes, quotes and backslashes are escaped.
    const QByteArray utf8 = text.toUtf8();
    out.append('"');
    const char *runStart = utf8.constData();
    const char *end = runStart + utf8.size();
    // Plain bytes are copied in runs: runStart marks the first byte not yet written, and each byte
    // that needs escaping first flushes the run before it.
    for (const char *p = runStart; p != end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(runStart, p - runStart);
        runStart = p + 1;
        switch (c) {
        case '"':
            out.append("\\\"", 2);
            break;
        case '\\':
            out.append("\\\\", 2);
            break;
        case '\n':
            out.append("\\n", 2);
            break;
        case '\r':
            out.append("\\r", 2);
            break;
        case '\t':
            out.append("\\t", 2);
            break;
        case '\b':
            out.append("\\b", 2);
            break;
        case '\f':
            out.append("\\f", 2);
            break;
        default: {
            const char escaped[6] = { '\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF] };
            out.append(escaped, 6);
        }
        }
    }
    out.append(runStart, end - runStart);
    out.append('"');
}

void writeNumber(QByteArray &out, double number)
{
    // NaN and infinities have no JSON spelling, so encoding stops here rather than writing text
    // the backend could not read.
    if (!std::isfinite(number))
        throw JSONError(QStringLiteral("Cannot encode a number that is not finite"));
    // The shortest to_chars form of a double needs at most 24 characters and a long long at most
    // 20, so 32 bytes are enough.
    char buffer[32];
    std::to_chars_result result;
    // Integral values within the exactly representable range are written as integers, so that
    // the backend reads them as ints (512, not 512.0).
    if (number == std::trunc(number) && std::fabs(number) < 9007199254740992.0)
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(number));
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, number);
    // Other values use the shortest text that reads back as the same double, so 0.1 is written as
    // 0.1, 2.5 as 2.5, and 1e300 as 1e+300.
    out.append(buffer, result.ptr - buffer);
}

// Starts a new line indented to this depth; compact text (depth below 0) has no line breaks.
void newLine(QByteArray &out, int depth)
{
    if (depth < 0)
        return;
    out.append('\n');
    out.append(QByteArray(2 * depth, ' '));
}

void writeValue(QByteArray &out, const JSONValue &value, int depth)
{
    // In compact mode depth stays -1 at every level, so no container ever starts a line; in
    // indented mode each container's members sit one level deeper.
    const int inner = depth < 0 ? depth : depth + 1;
    switch (value.kind()) {
    case JSONValue::Kind::String:
        writeString(out, *value.string());
        break;
    case JSONValue::Kind::Number:
        writeNumber(out, *value.number());
        break;
    case JSONValue::Kind::Bool:
        out.append(*value.boolean() ? "true" : "false");
        break;
    case JSONValue::Kind::Null:
        out.append("null", 4);
        break;
    // Indented, the object a:[1] comes out as {, then a line with two spaces and "a": [, then a
    // line with four spaces and 1, then a line with two spaces and ], then }.
    case JSONValue::Kind::Object: {
        out.append('{');
        bool first = true;
        for (const auto &[key, member] : *value.object()) {
            if (!first)
                out.append(',');
            first = false;
            newLine(out, inner);
            writeString(out, key);
            out.append(depth < 0 ? ":" : ": ");
            writeValue(out, member, inner);
        }
        // An empty container gets no line break, so {} and [] stay on one line; otherwise the
        // closing bracket goes on its own line at the container's own depth.
        if (!first)
            newLine(out, depth);
        out.append('}');
        break;
    }
    case JSONValue::Kind::Array: {
        out.append('[');
        bool first = true;
        for (const auto &element : *value.array()) {
            if (!first)
                out.append(',');
            first = false;
            newLine(out, inner);
            writeValue(out, element, inner);
        }
        if (!first)
            newLine(out, depth);
        out.append(']');
        break;
    }
    }
}

// ---- decoding ----

struct KeyHash {
    using is_transparent = void;
    // Together with equal_to<>, this transparent hash lets m_keys be searched by string_view, so a
    // lookup that hits allocates no std::string.
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// Gallery pages repeat the same dozen keys thousands of times: sharing one QString per key
// saves an allocation and a UTF-8 conversion for each.
class KeyInterner {
public:
    QString intern(std::string_view key)
    {
        // Keys over 40 bytes are never cached, and the cache stops growing at 4096 entries. This
        // bounds the memory each thread's interner keeps between decodes.
        if (key.size() > 40)
            return QString::fromUtf8(key.data(), qsizetype(key.size()));
        if (auto it = m_keys.find(key); it != m_keys.end())
            return it->second;
        QString text = QString::fromUtf8(key.data(), qsizetype(key.size()));
        if (m_keys.size() < 4096)
            m_keys.emplace(std::string(key), text);
        return text;
    }

private:
    std::unordered_map<std::string, QString, KeyHash, std::equal_to<>> m_keys;
};

// Recursively copies a simdjson DOM element into a JSONValue. Every number becomes a double, so an
// integer beyond 2^53 keeps only its nearest double. Each value_unsafe call follows a type() check
// for the same kind.
JSONValue fromSimdjson(simdjson::dom::element element, KeyInterner &keys)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::NULL_VALUE:
        return JSONValue();
    case Type::BOOL:
        return JSONValue(bool(element.get_bool().value_unsafe()));
    case Type::INT64:
        return JSONValue(double(element.get_int64().value_unsafe()));
    case Type::UINT64:
        return JSONValue(double(element.get_uint64().value_unsafe()));
    case Type::DOUBLE:
        return JSONValue(element.get_double().value_unsafe());
    case Type::STRING: {
        const std::string_view text = element.get_string().value_unsafe();
        return JSONValue(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    case Type::ARRAY: {
        const simdjson::dom::array array = element.get_array().value_unsafe();
        JSONArray elements;
        elements.reserve(array.size());
        for (simdjson::dom::element child : array)
            elements.push_back(fromSimdjson(child, keys));
        return JSONValue(std::move(elements));
    }
    case Type::OBJECT: {
        const simdjson::dom::object object = element.get_object().value_unsafe();
        std::vector<JSONObject::Member> members;
        members.reserve(object.size());
        for (simdjson::dom::key_value_pair field : object)
            members.emplace_back(keys.intern(field.key), fromSimdjson(field.value, keys));
        // simdjson keeps object members in document order, with any repeated keys; sortUnique
        // produces the sorted, unique list that fromSortedMembers takes as given.
        sortUnique(members);
        return JSONValue(JSONObject::fromSortedMembers(std::move(members)));
    }
    }
    // Reached only for an element type the switch does not list.
    throw JSONError(unsupportedValue);
}

// Past the end of the string literal that opens at p (its closing quote), or end.
const char *stringEnd(const char *p, const char *const end)
{
    // A backslash skips itself and the byte after it, so an escaped quote inside the literal does
    // not end it; an unterminated literal runs to end.
    const char *q = p + 1;
    while (q != end && *q != '"')
        q += *q == '\\' && q + 1 != end ? 2 : 1;
    return q != end ? q + 1 : q;
}

// simdjson refuses integers beyond 64 bits, which a double holds (approximately) well. Written
// with a fraction they read as doubles; a number that still fails is malformed or out of range.
// Only the numbers are touched (never text inside strings), so the document stays as strict
// as simdjson makes it.
QByteArray withLongIntegersAsDecimals(const QByteArray &json)
{
    QByteArray out;
    out.reserve(json.size() + 64);
    const char *p = json.constData();
    const char *const end = p + json.size();
    const auto isNumberByte = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    while (p != end) {
        const char *q = p + 1;
        // Strings are copied whole, so digits inside text are never rewritten.
        if (*p == '"') {
            q = stringEnd(p, end);
            out.append(p, q - p);
        } else if (*p == '-' || (*p >= '0' && *p <= '9')) {
            bool integral = true;
            // The token runs over digits, signs, dots and exponent letters; any '.', 'e' or 'E'
            // marks it non-integral and it is copied unchanged.
            for (q = p; q != end && isNumberByte(*q); ++q)
                integral = integral && *q != '.' && *q != 'e' && *q != 'E';
            out.append(p, q - p);
            // An integral token longer than 18 bytes, minus sign included, gets ".0":
            // 12345678901234567890 becomes 12345678901234567890.0 and then reads as a double,
            // while an 18-byte token is left as it is.
            if (integral && q - p > 18)
                out.append(".0", 2);
        } else {
            out.append(*p);
        }
        p = q;
    }
    return out;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJSONNumber(std::string_view text)
{
    size_t i = 0;
    const auto at = [&](char c) { return i < text.size() && text[i] == c; };
    const auto digits = [&] {
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i > start;
    };
    if (at('-'))
        ++i;
    // A leading zero must stand alone: for "01", i stops at 1 after the zero, no fraction or
    // exponent follows, and the final length check fails. For "1.", the dot is consumed but no
    // digits follow, so it fails too.
    if (at('0'))
        ++i;
    else if (!digits())
        return false;
    if (at('.')) {
        ++i;
        if (!digits())
            return false;
    }
    if (at('e') || at('E')) {
        ++i;
        if (at('+') || at('-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

// simdjson reports a malformed number ("-01", "1.", "0x1") and one that does not fit a double
// (1e400) alike; only the first makes the text invalid JSON.
bool hasMalformedNumber(const QByteArray &json)
{
    const char *p = json.constData();
    const char *const end = p + json.size();
    const auto endsToken = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ':' || c == '[' || c == ']'
            || c == '{' || c == '}';
    };
    while (p != end) {
        if (*p == '"') {
            p = stringEnd(p, end);
            continue;
        }
        // A token runs to the next whitespace or structural byte. Only tokens that start with a
        // digit or '-' are checked, so true, false and null pass. "0x1" is checked and found
        // malformed, while "1e400" is well formed.
        const char *q = p;
        while (q != end && !endsToken(*q))
            ++q;
        const bool number = q != p && (*p == '-' || (*p >= '0' && *p <= '9'));
        if (number && !isJSONNumber(std::string_view(p, size_t(q - p))))
            return true;
        // A structural byte makes an empty token, so the scan steps one byte past it to keep
        // moving.
        p = q != p ? q : p + 1;
    }
    return false;
}

} // namespace

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of a \uXXXX escape starting at data[i], or -1.
int escapedUnit(const QByteArray &data, qsizetype i)
{
    if (i + 6 > data.size() || data[i] != '\\' || data[i + 1] != 'u')
        return -1;
    int unit = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const int digit = hexValue(data[k]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Python writes file names it could not decode as lone surrogate escapes ("\udc80"), which
// strict readers refuse. Such an escape becomes U+FFFD, so one odd name does not cost the
// whole reply.
QByteArray withLoneSurrogatesReplaced(const QByteArray &json)
{
    QByteArray out;
    out.reserve(json.size());
    for (qsizetype i = 0; i < json.size();) {
        // A backslash that is the last byte has no escape to read and is copied as it is.
        if (json[i] != '\\' || i + 1 >= json.size()) {
            out.append(json[i++]);
            continue;
        }
        const int unit = escapedUnit(json, i);
        if (unit < 0xD800 || unit > 0xDFFF) {
            out.append(json.constData() + i, 2); // any other escape, kept as it is
            i += 2;
            continue;
        }
        const int next = escapedUnit(json, i + 6);
        if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            out.append(json.constData() + i, 12); // a proper pair
            i += 12;
            continue;
        }
        out.append("\\ufffd", 6);
        i += 6;
    }
    return out;
}

} // namespace

// Members may come in any order and may repeat keys; they are sorted, and the last duplicate wins,
// so b:1, a:2 is stored as a then b.
JSONObject::JSONObject(std::initializer_list<Member> members) : m_members(members)
{
    sortUnique(m_members);
}

// The members must already be sorted and unique, because find, insert and remove binary-search
// them and would miss keys otherwise.
JSONObject JSONObject::fromSortedMembers(std::vector<Member> members)
{
    JSONObject object;
    object.m_members = std::move(members);
    return object;
}

// Replaces the value of an existing key or inserts at the key's sorted place, keeping the order
// lookups rely on; an insert shifts the later members, so it takes linear time.
void JSONObject::insert(const QString &key, JSONValue value)
{
    auto it = std::lower_bound(m_members.begin(), m_members.end(), key,
        [](const Member &m, const QString &k) { return m.first < k; });
    if (it != m_members.end() && it->first == key)
        it->second = std::move(value);
    else
        m_members.emplace(it, key, std::move(value));
}

// Returns false and changes nothing when the key is not present.
bool JSONObject::remove(const QString &key)
{
    auto it = std::lower_bound(m_members.begin(), m_members.end(), key,
        [](const Member &m, const QString &k) { return m.first < k; });
    if (it == m_members.end() || it->first != key)
        return false;
    m_members.erase(it);
    return true;
}

const JSONValue *JSONObject::find(const QString &key) const
{
    auto it = std::lower_bound(m_members.begin(), m_members.end(), key,
        [](const Member &m, const QString &k) { return m.first < k; });
    return it != m_members.end() && it->first == key ? &it->second : nullptr;
}

// Both lists are sorted and unique, so objects built from the same members in different orders
// compare equal.
bool operator==(const JSONObject &a, const JSONObject &b)
{
    return a.m_members == b.m_members;
}

// The container is moved into a shared, const allocation, so the JSONValue cannot alter it
// afterwards.
JSONValue::JSONValue(JSONObject object) : m_value(std::make_shared<const JSONObject>(std::move(object))) { }

JSONValue::JSONValue(JSONArray array) : m_value(std::make_shared<const JSONArray>(std::move(array))) { }

const JSONObject *JSONValue::object() const
{
    const ObjectPtr *object = std::get_if<ObjectPtr>(&m_value);
    return object ? object->get() : nullptr;
}

const JSONArray *JSONValue::array() const
{
    const ArrayPtr *array = std::get_if<ArrayPtr>(&m_value);
    return array ? array->get() : nullptr;
}

// Values of different kinds are never equal, so the number 1 and the text "1" differ; objects and
// arrays compare by contents, not by pointer.
bool operator==(const JSONValue &a, const JSONValue &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::String:
        return *a.string() == *b.string();
    case JSONValue::Kind::Number:
        return *a.number() == *b.number();
    case JSONValue::Kind::Bool:
        return *a.boolean() == *b.boolean();
    case JSONValue::Kind::Object:
        return *a.object() == *b.object();
    case JSONValue::Kind::Array:
        return *a.array() == *b.array();
    case JSONValue::Kind::Null:
        return true;
    }
    // Reached only for a Kind the switch does not list.
    return false;
}

QByteArray JSONValue::encode(Layout layout) const
{
    QByteArray out;
    out.reserve(256);
    // Depth 0 gives indented text with two spaces per level and ": " after keys; -1 gives compact
    // text with no spaces or line breaks.
    writeValue(out, *this, layout == Layout::Indented ? 0 : -1);
    return out;
}

JSONValue JSONValue::decode(const QByteArray &json)
{
    // One parser per thread keeps its buffers between lines.
    thread_local simdjson::dom::parser parser;
    // The key cache is thread_local like the parser, so decodes on different threads never share
    // it.
    thread_local KeyInterner keys;
    simdjson::dom::element root;
    // Each rewrite starts from the text the other one already produced, so a line that needs
    // both (a long integer and a lone surrogate) still reads, in either order.
    QByteArray text = json;
    bool widened = false;
    bool repaired = false;
    // The last argument lets simdjson copy the text into a padded buffer when it needs one, since
    // the QByteArray's bytes are passed as they are.
    auto error = parser.parse(text.constData(), size_t(text.size()), true).get(root);
    for (;;) {
        // Each rewrite runs at most once, so the loop parses at most three times; any other error,
        // or a repeat of an error already handled, leaves it.
        if (error == simdjson::NUMBER_ERROR && !widened) {
            text = withLongIntegersAsDecimals(text);
            widened = true;
        } else if (error == simdjson::STRING_ERROR && !repaired && text.contains("\\u")) {
            text = withLoneSurrogatesReplaced(text);
            repaired = true;
        } else {
            break;
        }
        error = parser.parse(text.constData(), size_t(text.size()), true).get(root);
    }
    // A number error on text whose numbers are all well formed means a value that does not fit a
    // double, such as 1e400, which is reported as unsupported rather than as invalid JSON.
    if (error == simdjson::NUMBER_ERROR && !hasMalformedNumber(text))
        throw JSONError(unsupportedValue);
    if (error)
        throw JSONError(QStringLiteral("The data is not valid JSON: %1")
                            .arg(QString::fromUtf8(simdjson::error_message(error))));
    // The conversion runs on the parser's current document, so root must be used before this
    // thread's parser parses again.
    return fromSimdjson(root, keys);
}
