#pragma once

#include "backend/JSONValue.h"

#include <QList>
#include <QString>

// What the backend can run here, as far as the pickers need to know. MLX (the mflux image engine
// and the "mlx_local" chat provider) runs only on macOS with Apple Silicon, and the backend says
// which machine it runs on in its system information.
struct BackendPlatform {
    bool appleSilicon = false;

    static BackendPlatform fromSystemInfo(const JSONObject &systemInfo);
};

struct ImageBackendChoice {
    QString identifier;
    QString label;
    QString description; // for "remote", the caption under the URL field
    QString icon; // empty: none
};

// The image engines offered here, in picker order.
QList<ImageBackendChoice> offeredImageBackends(const BackendPlatform &platform);
// Also the engines not offered here, so that a stored identifier still finds its label.
const ImageBackendChoice *imageBackendChoice(const QString &identifier);

struct ChatProviderField {
    enum class Binding { MLXModel, OpenRouterModel, OllamaURL, OllamaModel };
    Binding binding;
    QString label; // also the field's placeholder
    QString toolTip;
};

struct ChatProviderChoice {
    QString identifier;
    QString label;
    QList<ChatProviderField> fields;
    QString caption; // empty: none
};

QList<ChatProviderChoice> offeredChatProviders(const BackendPlatform &platform);
const ChatProviderChoice *chatProviderChoice(const QString &identifier);

// Said wherever a chat provider is chosen: what answers when it cannot be reached.
QString offlinePalettorNote();
