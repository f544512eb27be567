#pragma once

#include <QWidget>

// "1  Enter a prompt → Refine with AI → Generate": the form's one-line guide, one element for
// assistive technology.
class WorkflowStrip : public QWidget {
    Q_OBJECT
public:
    explicit WorkflowStrip(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Part {
        enum Kind { Step, Text, Arrow } kind;
        QString text;
    };
    QList<Part> parts() const;
    int partWidth(const Part &part) const;
};
