#pragma once

#include <QAbstractButton>
#include <QWidget>

// The header of a disclosure group: chevron, icon and title; pressing it (or Space) folds the
// group open or shut. Its checked state is the group's expansion.
class DisclosureHeader : public QAbstractButton {
    Q_OBJECT
public:
    DisclosureHeader(const QString &title, const QString &iconName, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
};

// A titled group of controls under the header, shown only while expanded.
class DisclosureGroup : public QWidget {
    Q_OBJECT
public:
    DisclosureGroup(
        const QString &title, const QString &iconName, QWidget *content, QWidget *parent = nullptr);

    bool isExpanded() const;
    void setExpanded(bool expanded);
    DisclosureHeader *header() const { return m_header; }
    QWidget *content() const { return m_content; }

signals:
    void expandedChanged(bool expanded);

private:
    DisclosureHeader *m_header;
    QWidget *m_content;
};
