#pragma once

#include "platform/Subscription.h"

#include <QScrollArea>

#include <cstdint>
#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace vellory {
class AssistantService;
}

namespace vellory::app {

class AppModel;
class CapsLabel;
class ElidedLabel;
class ModelPicker;
class ReceiptRow;

// The inspector's Assistant tab: the credit balance with "Get credits" and "Refresh", the text
// model for block and section actions, where the actions live, and what the assistant did this
// session, each receipt leading back to its text. It refreshes the assistant each time it comes on
// screen and otherwise follows the service.
class AssistantPanel : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int receiptLimit = 20;

    explicit AssistantPanel(AppModel& model, QWidget* parent = nullptr);

    // The balance grouped by the author's locale, "–" when unknown; "credit left" for exactly 1.
    static QString balanceText(std::optional<std::int64_t> credits);
    static QString unitText(std::optional<std::int64_t> credits);

    QLabel* balanceLabel() const { return balance_; }
    QAbstractButton* getCreditsButton() const { return getCredits_; }
    QAbstractButton* refreshButton() const { return refresh_; }
    ElidedLabel* emailLabel() const { return email_; }
    ModelPicker* modelPicker() const { return picker_; }
    QLabel* summaryLabel() const { return summary_; }
    QWidget* picturesNote() const { return pictures_; }
    // Hidden while there are no receipts.
    QWidget* receiptsGroup() const { return receiptsGroup_; }
    QList<ReceiptRow*> receiptRows() const;

private:
    void sync();
    void showReceipts();

    AppModel& model_;
    AssistantService& assistant_;
    QLabel* balance_;
    QLabel* unit_;
    QAbstractButton* getCredits_;
    QAbstractButton* refresh_;
    ElidedLabel* email_;
    ModelPicker* picker_;
    QLabel* summary_;
    QWidget* pictures_;
    QWidget* receiptsGroup_;
    QVBoxLayout* receipts_;
    Subscription assistantSubscription_;
};

} // namespace vellory::app
