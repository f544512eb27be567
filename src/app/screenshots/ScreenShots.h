#pragma once

class ScreenshotRunner;

// Each screen queues the screenshots of its own states.
void queueGalleryShots(ScreenshotRunner &runner);
void queueChatShots(ScreenshotRunner &runner);
void queueGenerateShots(ScreenshotRunner &runner);
void queueSettingsShots(ScreenshotRunner &runner);
void queueOnboardingShots(ScreenshotRunner &runner);
void queueHelpShots(ScreenshotRunner &runner);
