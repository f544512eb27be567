#pragma once

#include <QObject>
#include <QString>

// The one inline error under the Generate button. Every action of the screen that can fail
// (refine, generate, upscale, overlay) writes here; a new generation or upscale clears it.
class ErrorLine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString text() const { return m_text; }
    bool isSet() const { return !m_text.isEmpty(); }

    void set(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        emit changed();
    }
    void clear() { set(QString()); }

signals:
    void changed();

private:
    QString m_text;
};
