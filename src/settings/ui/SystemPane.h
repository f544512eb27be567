#pragma once

#include <QWidget>

class QVBoxLayout;
class SystemInfoModel;
class UpdateChecker;

// The System section: what the backend reports about the machine (fresh every 30 seconds while
// shown), the disk and memory, the two backend actions, and the About block.
class SystemPane : public QWidget {
    Q_OBJECT
public:
    SystemPane(SystemInfoModel &model, UpdateChecker &checker, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildInformationBlock();
    QWidget *buildActionsBlock();
    void updateInformation();
    void addDiskBlock(QWidget *content, QVBoxLayout *layout);
    void addMemoryRow(QWidget *content, QVBoxLayout *layout);

    SystemInfoModel &m_model;
    QWidget *m_information;
    QVBoxLayout *m_informationLayout;
};
