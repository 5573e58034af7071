#pragma once

#include <QList>
#include <QWidget>

#include <vector>

namespace vellory::app {

// One statement of the Privacy tab: its title, and the detail below it in the secondary colour.
class PrivacyRow : public QWidget {
    Q_OBJECT

public:
    PrivacyRow(const QString& title, const QString& detail, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QString detail() const { return detail_; }

private:
    QString title_;
    QString detail_;
};

// The Privacy tab: what leaves this computer and where the two secrets are kept. No controls.
class PrivacySettings : public QWidget {
    Q_OBJECT

public:
    struct Statement {
        const char* title;
        const char* detail;
    };
    static const std::vector<Statement>& whatLeaves();
    static const std::vector<Statement>& secrets();

    explicit PrivacySettings(QWidget* parent = nullptr);

    QList<PrivacyRow*> rows() const;
};

} // namespace vellory::app
