#pragma once

#include <QWidget>

class PromptTemplates;

// The sheet that fills in a prompt template: its name and description, one field per
// placeholder (pre-filled from its defaults), Cancel and Apply.
class TemplateFillSheet : public QWidget {
    Q_OBJECT
public:
    explicit TemplateFillSheet(PromptTemplates &templates, QWidget *parent = nullptr);

signals:
    // Apply found its prompt; the sheet is done either way after finished().
    void promptApplied(const QString &prompt);
    void finished();

private:
    void apply();

    PromptTemplates &m_templates;
    bool m_applying = false;
};
