#pragma once

class AppNotifier;
class BackendViewModel;
class ImageCache;
class MotionPreference;
class QNetworkAccessManager;
class ToastManager;
class UpdateChecker;

// The long-lived models the process creates once and hands to every screen.
struct AppServices {
    BackendViewModel &backend;
    AppNotifier &notifier;
    ToastManager &toasts;
    MotionPreference &motion;
    QNetworkAccessManager &network;
    ImageCache &images;
    UpdateChecker &updates;
};
