#pragma once

#include "generate/PromptTemplate.h"

#include <QMap>
#include <QObject>

#include <QCoro/QCoroTask>

#include <optional>

class BackendViewModel;

// The prompt templates the backend offers, and the one being filled in: its values start from
// the template's defaults; applying it asks the backend for the finished prompt.
class PromptTemplates : public QObject {
    Q_OBJECT
public:
    explicit PromptTemplates(BackendViewModel &backend, QObject *parent = nullptr);

    const QList<PromptTemplate> &templates() const { return m_templates; }
    const std::optional<PromptTemplate> &selected() const { return m_selected; }
    QString value(const QString &placeholder) const { return m_values.value(placeholder); }
    const QMap<QString, QString> &values() const { return m_values; }

    // Any failure leaves the list empty.
    QCoro::Task<> load();
    void select(const PromptTemplate &entry);
    void setValue(const QString &placeholder, const QString &value) { m_values.insert(placeholder, value); }
    // The filled prompt, or none when the template has no id or the backend refused; the
    // values are cleared either way.
    QCoro::Task<std::optional<QString>> apply();

signals:
    void templatesChanged();

private:
    BackendViewModel &m_backend;
    QList<PromptTemplate> m_templates;
    std::optional<PromptTemplate> m_selected;
    QMap<QString, QString> m_values;
};
