/*
 * Wraps one send so that a test gets either the response or the client error as a value, instead
 * of an exception.
 */
#include "support/SendOutcome.h"

QCoro::Task<SendOutcome> sendCapturing(
    RPCTransport *client, QString method, std::optional<JSONValue> params, double timeout)
{
    try {
        RPCResponse response = co_await client->send(method, std::move(params), timeout);
        co_return SendOutcome{ std::move(response), std::nullopt };
    } catch (const RPCClientError &error) {
        co_return SendOutcome{ std::nullopt, error };
    }
}

SendOutcome sendAndWait(
    RPCTransport &client, const QString &method, std::optional<JSONValue> params, double timeout)
{
    // waitFor runs a local event loop until the task finishes, and that loop also runs the posted
    // resumptions.
    return QCoro::waitFor(sendCapturing(&client, method, std::move(params), timeout));
}
