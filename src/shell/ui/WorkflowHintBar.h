#pragma once

#include "kit/HintBar.h"

// The row above the tabs that tells a new user where to start.
class WorkflowHintBar : public HintBar {
    Q_OBJECT
public:
    explicit WorkflowHintBar(QWidget *parent = nullptr);
};
