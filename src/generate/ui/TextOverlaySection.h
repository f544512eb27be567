#pragma once

#include <QWidget>

class GenerateSession;
class QButtonGroup;
class QLineEdit;
class QPushButton;

// "Text Overlay": the layout, the title, artist, album (track covers) and genre (album covers)
// fields, and "Apply Text Overlay" for the previewed image.
class TextOverlaySection : public QWidget {
    Q_OBJECT
public:
    TextOverlaySection(GenerateSession &session, QWidget *parent = nullptr);

private:
    void update();
    void store();

    GenerateSession &m_session;
    QButtonGroup *m_layouts;
    QLineEdit *m_title;
    QLineEdit *m_artist;
    QLineEdit *m_album;
    QLineEdit *m_genre;
    QPushButton *m_apply;
};
