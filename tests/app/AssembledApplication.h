#pragma once

// Pictavia as main() builds it, its backend on the scripted channel (answering pings at once and
// the collections with an empty list).

#include "gallery/GalleryTestSupport.h"

#include "app/ScreenAssembly.h"
#include "gallery/ui/GalleryView.h"
#include "imaging/ImageCache.h"
#include "settings/UpdateChecker.h"
#include "shell/AppNotifier.h"
#include "shell/BackendViewModelControl.h"
#include "shell/MotionPreference.h"
#include "shell/ToastManager.h"
#include "shell/ui/PictaviaApp.h"

#include <QNetworkAccessManager>

#include <chrono>
#include <memory>

struct AssembledApplication {
    ScriptedChannel fake;
    BackendViewModel backend;
    BackendViewModelControl control{ backend };
    AppNotifier notifier;
    MotionPreference motion;
    QNetworkAccessManager network;
    ImageCache images;
    UpdateChecker updates{ network, UpdateChecker::Options{} };
    std::unique_ptr<PictaviaApp> shell;
    std::unique_ptr<ScreenAssembly> screens;

    // The hooks are made once the backend and the motion preference exist.
    explicit AssembledApplication(std::function<ShellHooks(AssembledApplication &)> hooks = {})
    {
        fake.attach(backend);
        fake.addRule(
            "list_collections", { JSONObject{ { "reply", JSONObject{ { "result", JSONArray{} } } } } }, true);
        backend.setLaunchCheckDelay(std::chrono::milliseconds(0));
        shell = std::make_unique<PictaviaApp>(
            control, notifier, ToastManager::shared(), motion, network, hooks ? hooks(*this) : ShellHooks{});
        screens = std::make_unique<ScreenAssembly>(*shell,
            AppServices{ backend, notifier, ToastManager::shared(), motion, network, images, updates });
    }
    GalleryView &gallery() const { return screens->gallery(); }
    QStringList methods() const { return fake.receivedMethods(); }
};
