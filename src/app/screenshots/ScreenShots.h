#pragma once

class ScreenshotRunner;

// Each screen queues the screenshots of its own states.
void queueGalleryShots(ScreenshotRunner &runner);
void queueSettingsShots(ScreenshotRunner &runner);
