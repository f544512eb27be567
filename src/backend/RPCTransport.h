#pragma once

#include "backend/RPCModels.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// What BackendViewModel needs of its link to the backend. JSONRPCClient is the real link, to a
// child process; tests put an in-process one in its place.
class RPCTransport : public QObject {
    Q_OBJECT

public:
    using ProgressHandler = std::function<void(const ArtworkProgress &)>;

    using QObject::QObject;

    // Opens the link; a second call while running does nothing. Throws std::runtime_error with
    // the reason when it cannot be opened.
    virtual void start() = 0;
    // Closes the link and fails every waiting request with processNotRunning.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // Sends one request and resumes, from the event loop, with its response. Throws
    // RPCClientError (serverError, pipeWriteFailure, processNotRunning, timeout) or the
    // encoder's JSONError.
    virtual QCoro::Task<RPCResponse> send(
        const QString &method, std::optional<JSONValue> params, double timeoutSeconds)
        = 0;

    // Called from the event loop for each progress notification, before the reply that follows
    // it reaches its caller.
    virtual void setProgressHandler(ProgressHandler handler) = 0;
};
