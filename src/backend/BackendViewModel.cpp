/*
 * Runs the backend connection and exposes each backend method as a coroutine returning typed
 * results. start launches a transport, either from a test factory or as a Python process built
 * from the project root and its .env file, then pings and loads the model list after a delay.
 * Every call goes through send, and sendForResult and sendForObject add checks on the shape of the
 * reply. m_launchNumber counts start and stop calls so that a launch still waiting for its
 * environment is dropped if another start or stop came first. The busy flags and progress values
 * emit their signals only on change.
 */
#include "backend/BackendViewModel.h"

#include "backend/JSONReading.h"
#include "backend/Log.h"
#include "backend/RPCClient.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <QCoro/QCoroTimer>

using namespace JSONReading;

namespace {

// Passed as the timeout argument of the transport's send; some calls use the literal values 120 or
// 30 instead.
constexpr double defaultTimeout = 10;
constexpr double longJobTimeout = 600;
constexpr double batchTimeout = 30;

// Clears a busy flag on every way out of an operation, if the model still exists.
template <typename Setter> auto clearOnExit(BackendViewModel *model, Setter setter)
{
    // The member-function setter is called with false when the guard is destroyed, on return, on
    // throw, or when the coroutine is destroyed early. The QPointer skips the call if the model
    // was deleted while the coroutine was suspended.
    return qScopeGuard([model = QPointer(model), setter] {
        if (model)
            (model.data()->*setter)(false);
    });
}

// Takes the object by value so the caller's updates can be moved in and extended.
JSONObject withMember(JSONObject object, const char *key, JSONValue value)
{
    object.insert(key, std::move(value));
    return object;
}

} // namespace

BackendViewModel::BackendViewModel(QObject *parent) : QObject(parent) { }

BackendViewModel::~BackendViewModel() = default;

QString BackendViewModel::projectRoot() const
{
    // An injected set of search paths takes precedence over the ones derived from the running
    // application.
    return resolveBackendProjectRoot(m_searchPaths.value_or(BackendSearchPaths::forRunningApplication()));
}

void BackendViewModel::start()
{
    // Each start takes a new number; a pending environment launch compares against it and gives up
    // if start or stop ran again.
    const quint64 launchNumber = ++m_launchNumber;
    // The provided environment is only fetched when no transport factory is set; the factory path
    // ignores the environment.
    if (m_launchEnvironment && !m_transportFactory) {
        launchWithProvidedEnvironment(launchNumber);
        return;
    }
    launch({});
}

QCoro::Task<> BackendViewModel::launchWithProvidedEnvironment(quint64 launchNumber)
{
    QPointer self(this);
    QMap<QString, QString> environment;
    try {
        // A failure is logged, and the backend is still launched, with no extra environment.
        environment = co_await m_launchEnvironment();
    } catch (const std::exception &error) {
        appLog(QStringLiteral("[Backend] Launch environment not available: ") + errorDescription(error));
    }
    // The object may have been destroyed, or restarted, while the environment was being fetched.
    if (self && self->m_launchNumber == launchNumber)
        self->launch(environment);
}

void BackendViewModel::launch(const QMap<QString, QString> &extraEnvironment)
{
    // A null transport ends the launch quietly here; makeBackendProcessClient has already logged
    // why.
    std::unique_ptr<RPCTransport> client
        = m_transportFactory ? m_transportFactory() : makeBackendProcessClient(extraEnvironment);
    if (!client)
        return;
    // Progress reports update the percent and message properties, and are ignored once the model
    // is gone.
    client->setProgressHandler([model = QPointer(this)](const ArtworkProgress &progress) {
        if (model)
            model->setProgress(progress.percent, progress.message);
    });
    try {
        client->start();
    } catch (const std::exception &error) {
        appLog(QStringLiteral("[Backend] Failed to start: ") + QString::fromUtf8(error.what()));
        return;
    }
    // The model becomes the Qt parent before the pointer is kept as a raw pointer in m_client.
    client->setParent(this);
    m_client = client.release();
    appLog(QStringLiteral("[Backend] Started"));
    // Not awaited: the check runs on its own after start returns.
    checkConnectionAfterLaunch();
}

std::unique_ptr<RPCTransport> BackendViewModel::makeBackendProcessClient(
    const QMap<QString, QString> &extraEnvironment) const
{
    const QString root = projectRoot();
    const QString python = root + u'/' + QString::fromLatin1(BackendLayout::interpreter);
    // Without the virtual environment's interpreter no process is started.
    if (!QFileInfo::exists(python)) {
        appLog(QStringLiteral("[Backend] Python venv not found at ") + python);
        return nullptr;
    }

    // The environment is built in order of increasing precedence: PYTHONPATH pointing at root/src,
    // then .env entries, then extraEnvironment, each insert replacing earlier values. A .env line
    // PYTHONPATH=/x therefore overrides the default.
    QMap<QString, QString> environment{ { QStringLiteral("PYTHONPATH"), root + QStringLiteral("/src") } };
    QFile dotEnv(root + QStringLiteral("/.env"));
    // A missing or unreadable .env file is simply skipped.
    if (dotEnv.open(QIODevice::ReadOnly)) {
        for (const auto &[key, value] : parseDotEnv(dotEnv.readAll()))
            environment.insert(key, value);
    }
    environment.insert(extraEnvironment);
    return std::make_unique<JSONRPCClient>(
        python, QString::fromLatin1(BackendLayout::moduleName), environment);
}

QCoro::Task<> BackendViewModel::checkConnectionAfterLaunch()
{
    QPointer self(this);
    // Waits before the first ping, then checks that the object still exists after each suspension
    // before going on to the model list.
    co_await QCoro::sleepFor(m_launchCheckDelay);
    if (!self)
        co_return;
    co_await ping();
    if (!self)
        co_return;
    co_await listModels();
}

void BackendViewModel::stop()
{
    // Invalidates any launch still waiting for its environment.
    ++m_launchNumber;
    if (m_client) {
        if (m_client->isRunning())
            m_client->stop();
        // Deleted from the event loop: a caller may be inside code the client called.
        m_client->deleteLater();
    }
    // Clearing the pointer after deleteLater keeps later calls from reaching the old client; send
    // then throws processNotRunning.
    m_client = nullptr;
    setConnected(false);
}

QCoro::Task<> BackendViewModel::ping()
{
    QPointer self(this);
    try {
        // Only a reply carrying a result marks the model connected; a reply without one leaves the
        // flag unchanged, and any exception clears it.
        const RPCResponse response = co_await send(QStringLiteral("ping"), std::nullopt, defaultTimeout);
        if (self && response.result)
            self->setConnected(true);
    } catch (...) {
        if (self)
            self->setConnected(false);
    }
}

QCoro::Task<> BackendViewModel::listModels()
{
    QPointer self(this);
    try {
        const RPCResponse response
            = co_await send(QStringLiteral("list_models"), std::nullopt, defaultTimeout);
        // A reply without a result keeps the previous model list.
        if (!response.result)
            co_return;
        // A malformed list throws JSONError, which is logged below, leaving the old list in place.
        QList<ModelEntry> models = modelEntriesFromJSON(*response.result);
        if (self) {
            self->m_availableModels = std::move(models);
            emit self->availableModelsChanged();
        }
    } catch (const std::exception &error) {
        appLog(QStringLiteral("[Backend] listModels failed: ") + errorDescription(error));
    }
}

QCoro::Task<RPCResponse> BackendViewModel::send(
    QString method, std::optional<JSONValue> params, double timeout)
{
    // The awaiting caller receives processNotRunning when there is no client, e.g. before start,
    // after stop, or after a failed launch.
    if (!m_client)
        throw RPCClientError::processNotRunning();
    RPCResponse response = co_await m_client->send(method, std::move(params), timeout);
    co_return response;
}

QCoro::Task<JSONValue> BackendViewModel::sendForResult(
    QString method, std::optional<JSONValue> params, double timeout)
{
    RPCResponse response = co_await send(std::move(method), std::move(params), timeout);
    // send returns any reply; here a reply without a result becomes invalidResponse for the
    // caller.
    if (!response.result)
        throw RPCClientError::invalidResponse();
    co_return *response.result;
}

QCoro::Task<JSONObject> BackendViewModel::sendForObject(
    QString method, std::optional<JSONValue> params, double timeout)
{
    const JSONValue result = co_await sendForResult(std::move(method), std::move(params), timeout);
    const JSONObject *object = result.object();
    // sendForObject adds one more check: the result must be a JSON object.
    if (!object)
        throw RPCClientError::invalidResponse();
    co_return *object;
}

QCoro::Task<GenerationResultData> BackendViewModel::generateImage(GenerateImageRequest request)
{
    // Old progress is cleared before the job starts; the guard then sets generating back to false
    // however the job ends.
    clearProgress();
    setGenerating(true);
    auto clear = clearOnExit(this, &BackendViewModel::setGenerating);
    // A result that decodes badly throws JSONError after the busy flag has been set; the guard
    // still clears it.
    const JSONValue result
        = co_await sendForResult(QStringLiteral("generate_image"), request.toParams(), longJobTimeout);
    co_return GenerationResultData::fromJSON(result);
}

QCoro::Task<UpscaleResultData> BackendViewModel::upscaleImage(
    QString imagePath, qint64 targetWidth, qint64 targetHeight, QString method)
{
    clearProgress();
    setGenerating(true);
    auto clear = clearOnExit(this, &BackendViewModel::setGenerating);
    // The method text is passed to the backend as given.
    JSONObject params{ { "image_path", imagePath }, { "target_width", double(targetWidth) },
        { "target_height", double(targetHeight) }, { "method", method } };
    const JSONValue result = co_await sendForResult(QStringLiteral("upscale_image"), params, longJobTimeout);
    co_return UpscaleResultData::fromJSON(result);
}

QCoro::Task<QString> BackendViewModel::refinePrompt(QString roughIdea)
{
    setThinking(true);
    auto clear = clearOnExit(this, &BackendViewModel::setThinking);
    const JSONObject params{ { "rough_idea", roughIdea } };
    // Prompt refinement gets its own 120 timeout rather than the default or long-job value.
    const JSONObject result = co_await sendForObject(QStringLiteral("refine_prompt"), params, 120);
    const JSONValue *refined = result.find("refined_prompt");
    if (!refined || !refined->string())
        throw RPCClientError::invalidResponse();
    co_return *refined->string();
}

QCoro::Task<ArtistResponse> BackendViewModel::askArtist(
    QString message, QList<QMap<QString, QString>> history, bool autoGenerate)
{
    clearProgress();
    setThinking(true);
    auto clear = clearOnExit(this, &BackendViewModel::setThinking);
    JSONArray historyArray;
    // Each history entry becomes a JSON object with the same keys and text values.
    for (const QMap<QString, QString> &entry : history) {
        JSONObject object;
        for (auto it = entry.begin(); it != entry.end(); ++it)
            object.insert(it.key(), it.value());
        historyArray.emplace_back(std::move(object));
    }
    const JSONObject params{ { "message", message }, { "history", JSONValue(std::move(historyArray)) },
        { "auto_generate", autoGenerate } };
    const JSONObject result = co_await sendForObject(QStringLiteral("ask_artist"), params, longJobTimeout);
    ArtistResponse response;
    const JSONValue *text = result.find("text");
    // A missing or non-text "text" becomes "No response."; image path and model are kept only when
    // they are text.
    response.text = text && text->string() ? *text->string() : QStringLiteral("No response.");
    if (const JSONValue *path = result.find("image_path"); path && path->string())
        response.imagePath = *path->string();
    if (const JSONValue *model = result.find("model"); model && model->string())
        response.model = *model->string();
    co_return response;
}

QCoro::Task<> BackendViewModel::setConfig(JSONObject config)
{
    // The reply is discarded; only a thrown error reaches the caller.
    const JSONValue params(std::move(config));
    co_await send(QStringLiteral("set_config"), params, defaultTimeout);
}

QCoro::Task<JSONObject> BackendViewModel::getSystemInfo()
{
    JSONObject info = co_await sendForObject(QStringLiteral("get_system_info"), std::nullopt, defaultTimeout);
    co_return info;
}

QCoro::Task<> BackendViewModel::unloadModel()
{
    co_await send(QStringLiteral("unload_model"), std::nullopt, 30);
}

QCoro::Task<MCPStatus> BackendViewModel::getMCPStatus()
{
    const JSONObject result
        = co_await sendForObject(QStringLiteral("mcp_status"), std::nullopt, defaultTimeout);
    MCPStatus status;
    // A missing or non-boolean "available" leaves the status unavailable.
    if (const JSONValue *available = result.find("available"); available && available->boolean())
        status.available = *available->boolean();
    if (const JSONValue *path = result.find("binary_path"); path && path->string())
        status.binaryPath = *path->string();
    co_return status;
}

QCoro::Task<QList<GalleryItemData>> BackendViewModel::getGallery()
{
    // Without params "get_gallery" must return a list of records; getGalleryPage sends params and
    // expects an object with "items" instead.
    const JSONValue result
        = co_await sendForResult(QStringLiteral("get_gallery"), std::nullopt, defaultTimeout);
    co_return recordsFromJSON<GalleryItemData>(result);
}

QCoro::Task<GalleryPageResponse> BackendViewModel::getGalleryPage(qint64 offset, qint64 limit)
{
    const JSONObject params{ { "offset", double(offset) }, { "limit", double(limit) } };
    const JSONObject result = co_await sendForObject(QStringLiteral("get_gallery"), params, defaultTimeout);
    const JSONValue *items = result.find("items");
    if (!items)
        throw RPCClientError::invalidResponse();
    GalleryPageResponse page;
    page.items = ArtworkItem::listFromJSON(*items);
    // A missing total becomes 0, and a missing offset or limit falls back to the values that were
    // requested.
    page.totalCount = truncatedInteger(result, "total_count").value_or(0);
    page.offset = truncatedInteger(result, "offset").value_or(offset);
    page.limit = truncatedInteger(result, "limit").value_or(limit);
    co_return page;
}

QCoro::Task<> BackendViewModel::deleteArtwork(QString id)
{
    const JSONObject params{ { "id", id } };
    co_await send(QStringLiteral("delete_artwork"), params, defaultTimeout);
}

QCoro::Task<> BackendViewModel::updateArtwork(QString id, JSONObject updates)
{
    // The id is added to the caller's updates before they are sent as the params.
    const JSONObject params = withMember(std::move(updates), "id", id);
    co_await send(QStringLiteral("update_artwork"), params, defaultTimeout);
}

QCoro::Task<> BackendViewModel::setImageBackend(QString backend)
{
    const JSONObject params{ { "backend", backend } };
    co_await send(QStringLiteral("set_image_backend"), params, defaultTimeout);
}

QCoro::Task<QList<Collection>> BackendViewModel::getCollections()
{
    const JSONValue result
        = co_await sendForResult(QStringLiteral("list_collections"), std::nullopt, defaultTimeout);
    co_return recordsFromJSON<Collection>(result);
}

QCoro::Task<> BackendViewModel::addToCollection(QString itemId, QString collection)
{
    const JSONObject params{ { "item_id", itemId }, { "collection", collection } };
    co_await send(QStringLiteral("add_to_collection"), params, defaultTimeout);
}

QCoro::Task<> BackendViewModel::removeFromCollection(QString itemId, QString collection)
{
    const JSONObject params{ { "item_id", itemId }, { "collection", collection } };
    co_await send(QStringLiteral("remove_from_collection"), params, defaultTimeout);
}

QCoro::Task<DiskStatus> BackendViewModel::checkDiskSpace()
{
    const JSONValue result
        = co_await sendForResult(QStringLiteral("check_disk_space"), std::nullopt, defaultTimeout);
    co_return DiskStatus::fromJSON(result);
}

QCoro::Task<> BackendViewModel::cancelGeneration(std::optional<QString> requestId)
{
    std::optional<JSONValue> params;
    // Without a request id the params are omitted entirely rather than sent as an empty object.
    if (requestId)
        params = JSONObject{ { "request_id", *requestId } };
    co_await send(QStringLiteral("cancel_generation"), std::move(params), defaultTimeout);
}

QCoro::Task<> BackendViewModel::batchDeleteArtwork(QStringList ids)
{
    const JSONObject params{ { "item_ids", stringArray(ids) } };
    // Batch operations use their own timeout; export below uses 120.
    co_await send(QStringLiteral("gallery.batch_delete"), params, batchTimeout);
}

QCoro::Task<> BackendViewModel::batchTagArtwork(QStringList ids, QStringList tags, QString action)
{
    const JSONObject params{ { "item_ids", stringArray(ids) }, { "tags", stringArray(tags) },
        { "action", action } };
    co_await send(QStringLiteral("gallery.batch_tag"), params, batchTimeout);
}

QCoro::Task<> BackendViewModel::batchRateArtwork(QStringList ids, qint64 rating)
{
    const JSONObject params{ { "item_ids", stringArray(ids) }, { "rating", double(rating) } };
    co_await send(QStringLiteral("gallery.batch_rate"), params, batchTimeout);
}

QCoro::Task<> BackendViewModel::batchExportArtwork(QStringList ids, QString targetDir, QString format)
{
    const JSONObject params{ { "item_ids", stringArray(ids) }, { "target_dir", targetDir },
        { "format", format } };
    co_await send(QStringLiteral("gallery.batch_export"), params, 120);
}

QCoro::Task<QList<JSONObject>> BackendViewModel::listTemplates(std::optional<QString> category)
{
    std::optional<JSONValue> params;
    if (category)
        params = JSONObject{ { "category", *category } };
    const RPCResponse response
        = co_await send(QStringLiteral("list_templates"), std::move(params), defaultTimeout);
    QList<JSONObject> templates;
    // Unlike the other readers, a missing or non-list result gives an empty list, and elements
    // that are not objects are skipped instead of throwing.
    const JSONArray *array = response.result ? response.result->array() : nullptr;
    if (!array)
        co_return templates;
    for (const JSONValue &element : *array) {
        if (const JSONObject *object = element.object())
            templates.append(*object);
    }
    co_return templates;
}

QCoro::Task<QString> BackendViewModel::applyTemplate(QString templateId, QMap<QString, QString> values)
{
    JSONObject valueObject;
    // Every value is sent as text under its key in the "values" object.
    for (auto it = values.begin(); it != values.end(); ++it)
        valueObject.insert(it.key(), it.value());
    const JSONObject params{ { "template_id", templateId }, { "values", JSONValue(std::move(valueObject)) } };
    const JSONObject result
        = co_await sendForObject(QStringLiteral("apply_template"), params, defaultTimeout);
    const JSONValue *prompt = result.find("prompt");
    if (!prompt || !prompt->string())
        throw RPCClientError::invalidResponse();
    co_return *prompt->string();
}

QCoro::Task<QString> BackendViewModel::compositeImage(CompositeImageRequest request)
{
    const JSONObject result
        = co_await sendForObject(QStringLiteral("composite_image"), request.toParams(), batchTimeout);
    const JSONValue *path = result.find("image_path");
    // A missing or non-text path is treated as an invalid response rather than an empty path.
    if (!path || !path->string())
        throw RPCClientError::invalidResponse();
    co_return *path->string();
}

void BackendViewModel::setConnected(bool connected)
{
    // Each setter emits its signal only when the value actually changes, so repeated calls such as
    // stop after stop emit nothing.
    if (m_isConnected == connected)
        return;
    m_isConnected = connected;
    emit isConnectedChanged(connected);
}

void BackendViewModel::setProgress(double percent, const QString &message)
{
    // Percent and message are compared separately, so a new message with the same percent emits
    // only progressMessageChanged.
    if (m_progressPercent != percent) {
        m_progressPercent = percent;
        emit progressPercentChanged(percent);
    }
    if (m_progressMessage != message) {
        m_progressMessage = message;
        emit progressMessageChanged(message);
    }
}

void BackendViewModel::setGenerating(bool generating)
{
    if (m_isGenerating == generating)
        return;
    m_isGenerating = generating;
    emit isGeneratingChanged(generating);
}

void BackendViewModel::setThinking(bool thinking)
{
    if (m_isThinking == thinking)
        return;
    m_isThinking = thinking;
    emit isThinkingChanged(thinking);
}
