#pragma once

#include <QWidget>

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

} // namespace vellory::app
