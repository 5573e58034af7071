#pragma once

#include "widgets/FormSection.h"

#include <QScrollArea>

class QLabel;
class QVBoxLayout;

namespace vellory::app {

// A settings pane in the grouped style: sections one under the other, scrolling when they do not
// fit.
class SettingsForm : public QScrollArea {
    Q_OBJECT

public:
    explicit SettingsForm(QWidget* parent = nullptr);

    FormSection* addSection(const QString& header = {});

private:
    QVBoxLayout* sections_;
};

} // namespace vellory::app
