#pragma once

#include <QWidget>

class GenerateSession;
class InfoBanner;
class QLabel;
class QPushButton;
class QSlider;

// "Image Source": the image an image-to-image generation starts from, its strength, and the offer
// to reuse the settings the source image was made with.
class ImageSourceSection : public QWidget {
    Q_OBJECT
public:
    ImageSourceSection(GenerateSession &session, QWidget *parent = nullptr);

    // The non-modal open dialog for a source image.
    void pickSourceImage();

private:
    void update();
    void updateThumbnail();

    GenerateSession &m_session;
    QWidget *m_chooser;
    QWidget *m_chosen;
    QLabel *m_thumbnail;
    QLabel *m_thumbnailNote;
    QLabel *m_strength;
    QSlider *m_strengthSlider;
    InfoBanner *m_offer;
};
