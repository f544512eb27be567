#pragma once

#include <QWidget>

// A row of capsules, one per step, filled up to the current one. Read out as one element:
// "Step 2 of 4".
class StepIndicator : public QWidget {
    Q_OBJECT
public:
    StepIndicator(int total, QWidget *parent = nullptr);

    void setStep(int step); // from 0
    int step() const { return m_step; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_total;
    int m_step = 0;
};
