#pragma once

#include "settings/PrivacyRow.h"

#include <QList>
#include <QWidget>

#include <vector>

namespace vellory::app {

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
