/*
 * Declares the prompt area widget for the generate form: two growing text editors for the prompt
 * and negative prompt, a title and a second label, a templates tool button and a refine push
 * button, all driven by one GenerateSession.
 */
#pragma once

#include "generate/PromptTemplate.h"

#include <QWidget>

class GenerateSession;
class GrowingTextEdit;
class QLabel;
class QPushButton;
class QToolButton;

// The prompt and the negative prompt, with "Refine" and the Templates menu.
class PromptSection : public QWidget {
    Q_OBJECT
public:
    PromptSection(GenerateSession &session, QWidget *parent = nullptr);

    GrowingTextEdit *promptEditor() const { return m_prompt; }

signals:
    void templateChosen(const PromptTemplate &entry);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void update();
    void fitHeader();
    void rebuildTemplateMenu();

    // Held by reference, so the session must outlive this widget.
    GenerateSession &m_session;
    QLabel *m_title;
    QLabel *m_required;
    QToolButton *m_templates;
    QPushButton *m_refine;
    GrowingTextEdit *m_prompt;
    GrowingTextEdit *m_negative;
};
