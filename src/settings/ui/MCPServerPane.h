#pragma once

#include <QWidget>

class MCPStatusModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The MCP Server section: whether the backend's MCP server is installed and the configuration an
// AI agent's client needs to start it. Asks the backend each time it appears.
class MCPServerPane : public QWidget {
    Q_OBJECT
public:
    explicit MCPServerPane(MCPStatusModel &model, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateStatus();
    void updateCopyButton();

    MCPStatusModel &m_model;
    QProgressBar *m_checking;
    QLabel *m_statusIcon;
    QLabel *m_statusText;
    QWidget *m_notInstalled;
    QWidget *m_configuration;
    QPlainTextEdit *m_snippet;
    QPushButton *m_copy;
    QLineEdit *m_binary;
};
