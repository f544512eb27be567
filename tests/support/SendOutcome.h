#pragma once

#include "backend/RPCTransport.h"

#include <QCoro/QCoroTask>

#include <optional>

// The outcome of one request, for tests that check both replies and failures.
struct SendOutcome {
    std::optional<RPCResponse> response;
    std::optional<RPCClientError> error;

    bool failedWith(RPCClientError::Kind kind) const { return error && error->kind() == kind; }
};

QCoro::Task<SendOutcome> sendCapturing(
    RPCTransport *client, QString method, std::optional<JSONValue> params, double timeout);

// Runs one request to completion in a local event loop.
SendOutcome sendAndWait(
    RPCTransport &client, const QString &method, std::optional<JSONValue> params = {}, double timeout = 10);
