/*
 * Converts the JSON-RPC message structs to and from JSONValue trees and builds the text of the
 * client's error type. Each toJSON writes its required keys first and then adds the optional ones
 * only when they are set. Each fromJSON first requires an object and then reads its keys through
 * the JSONReading helpers. Nested parts decode through their own types: a response's error goes
 * through RPCErrorPayload, and a notification's params go through ArtworkProgress.
 * errorDescription then picks the most specific text for any exception.
 */
#include "backend/RPCModels.h"

#include "backend/JSONReading.h"

using namespace JSONReading;

namespace {

// A missing key and an explicit JSON null both come back as nullopt, so {"data": null} decodes as
// no data and is left out when encoded again.
std::optional<JSONValue> optionalValue(const JSONObject &object, const QString &key)
{
    const JSONValue *value = object.find(key);
    return value && !value->isNull() ? std::optional(*value) : std::nullopt;
}

} // namespace

// jsonrpc, id and method are always written; params is inserted only when set, so the output never
// contains "params": null.
JSONValue RPCRequest::toJSON() const
{
    JSONObject object{ { "jsonrpc", jsonrpc }, { "id", id }, { "method", method } };
    if (params)
        object.insert("params", *params);
    return object;
}

RPCRequest RPCRequest::fromJSON(const JSONValue &value)
{
    const JSONObject &object = JSONReading::object(value, "request");
    // The brace initializer fills members in declaration order (jsonrpc, id, method, params), so
    // these arguments must stay in that order.
    return { requiredString(object, "jsonrpc"), requiredString(object, "id"),
        requiredString(object, "method"), optionalValue(object, "params") };
}

JSONValue RPCErrorPayload::toJSON() const
{
    // The code goes out as a double, so only integers up to 2^53 in magnitude come back unchanged.
    JSONObject object{ { "code", double(code) }, { "message", message } };
    if (data)
        object.insert("data", *data);
    return object;
}

RPCErrorPayload RPCErrorPayload::fromJSON(const JSONValue &value)
{
    const JSONObject &object = JSONReading::object(value, "error");
    return { requiredInteger(object, "code"), requiredString(object, "message"),
        optionalValue(object, "data") };
}

JSONValue RPCResponse::toJSON() const
{
    JSONObject object{ { "jsonrpc", jsonrpc } };
    if (id)
        object.insert("id", *id);
    if (result)
        object.insert("result", *result);
    if (error)
        object.insert("error", error->toJSON());
    return object;
}

RPCResponse RPCResponse::fromJSON(const JSONValue &value)
{
    const JSONObject &object = JSONReading::object(value, "response");
    RPCResponse response;
    response.jsonrpc = requiredString(object, "jsonrpc");
    response.id = optionalString(object, "id");
    response.result = optionalValue(object, "result");
    // A present error that is not a well-formed payload throws rather than being dropped; an
    // absent or null error leaves the field empty.
    if (auto error = optionalValue(object, "error"))
        response.error = RPCErrorPayload::fromJSON(*error);
    return response;
}

JSONValue ArtworkProgress::toJSON() const
{
    JSONObject object{ { "stage", stage }, { "percent", percent }, { "message", message } };
    if (id)
        object.insert("id", *id);
    return object;
}

ArtworkProgress ArtworkProgress::fromJSON(const JSONValue &value)
{
    const JSONObject &object = JSONReading::object(value, "progress");
    // The arguments follow the member order of ArtworkProgress: id, stage, percent, message.
    return { optionalString(object, "id"), requiredString(object, "stage"), requiredDouble(object, "percent"),
        requiredString(object, "message") };
}

JSONValue ProgressNotification::toJSON() const
{
    JSONObject object{ { "jsonrpc", jsonrpc }, { "method", method } };
    if (params)
        object.insert("params", params->toJSON());
    return object;
}

ProgressNotification ProgressNotification::fromJSON(const JSONValue &value)
{
    const JSONObject &object = JSONReading::object(value, "notification");
    ProgressNotification notification;
    notification.jsonrpc = requiredString(object, "jsonrpc");
    notification.method = requiredString(object, "method");
    // Params that are absent or null leave params empty; anything else must decode as a full
    // ArtworkProgress.
    if (auto params = optionalValue(object, "params"))
        notification.params = ArtworkProgress::fromJSON(*params);
    return notification;
}

RPCClientError::RPCClientError(Kind kind, std::optional<RPCErrorPayload> payload, QString writeError)
    : m_kind(kind), m_payload(std::move(payload)), m_writeError(std::move(writeError))
{
    // The UTF-8 text is built once and stored in the error, so the pointer returned by what()
    // stays valid as long as the error object does.
    m_what = description().toUtf8();
}

RPCClientError RPCClientError::serverError(RPCErrorPayload payload)
{
    // This is the only factory that sets a payload, and description() reads it for ServerError
    // without checking.
    return RPCClientError(Kind::ServerError, std::move(payload));
}

RPCClientError RPCClientError::pipeWriteFailure(QString writeError)
{
    return RPCClientError(Kind::PipeWriteFailure, std::nullopt, std::move(writeError));
}

QString RPCClientError::description() const
{
    switch (m_kind) {
    case Kind::ServerError: {
        // For example, code -32000, message "boom" and data {"detail": "x"} give "Server error
        // (-32000): boom" followed by a line "Detail: x".
        QString text = QStringLiteral("Server error (%1): %2").arg(m_payload->code).arg(m_payload->message);
        // Data that is not an object adds nothing; detail and fix are appended only when they are
        // non-empty strings.
        const JSONObject *data = m_payload->data ? m_payload->data->object() : nullptr;
        if (data && !data->isEmpty()) {
            const JSONValue *detail = data->find("detail");
            if (detail && detail->string() && !detail->string()->isEmpty())
                text += QStringLiteral("\nDetail: ") + *detail->string();
            const JSONValue *fix = data->find("fix");
            if (fix && fix->string() && !fix->string()->isEmpty())
                text += QStringLiteral("\nSuggested fix: ") + *fix->string();
        }
        return text;
    }
    case Kind::PipeWriteFailure:
        return QStringLiteral("Failed to write to backend pipe: ") + m_writeError;
    case Kind::ProcessNotRunning:
        return QStringLiteral("Python backend is not running.");
    case Kind::Timeout:
        return QStringLiteral("Backend request timed out.");
    case Kind::InvalidResponse:
        return QStringLiteral("Invalid response from backend.");
    }
    // Only reached for a Kind value outside the enumerators.
    return {};
}

QString errorDescription(const std::exception &error)
{
    // The client's own error is tried first, then JSONError; anything else falls back to what(),
    // read as UTF-8.
    if (auto *client = dynamic_cast<const RPCClientError *>(&error))
        return client->description();
    if (auto *json = dynamic_cast<const JSONError *>(&error))
        return json->description();
    return QString::fromUtf8(error.what());
}
