#pragma once

#include <QWidget>

namespace vellory::app {

// The inspector pane on the right of the main window: review, activity and the assistant. Its
// open tab is kept under "inspectorTab".
class InspectorView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* tabKey = "inspectorTab";

    explicit InspectorView(QWidget* parent = nullptr);
};

} // namespace vellory::app
