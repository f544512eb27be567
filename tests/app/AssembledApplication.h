/*
 * Holds the services main() wires together and builds the shell and screens on top of them.
 * Members are constructed in declaration order, and several take references to earlier ones, so
 * the order of the fields matters. The constructor attaches the scripted channel to the backend
 * and sets its replies before anything starts it. It then fills the shell hooks, builds the shell,
 * attaches help and finally builds the screens. The shell and the screens are both given
 * ToastManager::shared().
 */
#pragma once

#include "app/HelpCentre.h"
#include "app/OnboardingSheet.h"
#include "app/ScreenAssembly.h"
#include "backend/BackendViewModel.h"
#include "gallery/ui/GalleryView.h"
#include "imaging/ImageCache.h"
#include "settings/UpdateChecker.h"
#include "shell/AppNotifier.h"
#include "shell/BackendViewModelControl.h"
#include "shell/MotionPreference.h"
#include "shell/ToastManager.h"
#include "shell/ui/PictaviaApp.h"
#include "support/ScriptedChannel.h"

#include <QNetworkAccessManager>

#include <chrono>
#include <memory>

// Pictavia as main() builds it, with its first-run walkthrough and its help, its backend on the scripted
// channel (answering pings at once, and list_collections with none).
struct AssembledApplication {
    ScriptedChannel fake;
    BackendViewModel backend;
    // Binds to backend, which is declared just above it and so is constructed first.
    BackendViewModelControl control{ backend };
    AppNotifier notifier;
    MotionPreference motion;
    QNetworkAccessManager network;
    ImageCache images;
    UpdateChecker updates{ network, UpdateChecker::Options{} };
    HelpCentre help;
    // These are held by pointer so they can be built in the constructor body, after the hooks.
    // Being later members, they are destroyed first, screens before shell.
    std::unique_ptr<PictaviaApp> shell;
    std::unique_ptr<ScreenAssembly> screens;

    AssembledApplication()
    {
        fake.attach(backend);
        // Every list_collections call gets a result holding an empty array.
        fake.addRule(
            "list_collections", { JSONObject{ { "reply", JSONObject{ { "result", JSONArray{} } } } } }, true);
        // A zero delay, so the launch check does not wait.
        backend.setLaunchCheckDelay(std::chrono::milliseconds(0));
        ShellHooks hooks;
        // The hooks must be complete before the shell is built, since PictaviaApp takes them in
        // its constructor. help.attach needs the shell, so it comes after.
        hooks.makeOnboarding = onboardingSheet(backend, motion);
        help.addTo(hooks);
        shell = std::make_unique<PictaviaApp>(
            control, notifier, ToastManager::shared(), motion, network, hooks);
        help.attach(*shell);
        // The screens share the shell's toast manager and the same backend, notifier, motion and
        // network members.
        screens = std::make_unique<ScreenAssembly>(*shell,
            AppServices{ backend, notifier, ToastManager::shared(), motion, network, images, updates });
    }

    GalleryView &gallery() const { return screens->gallery(); }
    // Tests use this to check which methods reached the channel, their order and their counts.
    QStringList methods() const { return fake.receivedMethods(); }
};
