#pragma once

#include "platform/Subscription.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace vellory {
class AssistantService;
struct AssistantAccount;
}

namespace vellory::app {

class FormSection;
class SettingsForm;

// The settings window's Assistant tab: whether the assistant is there at all, the browser sign-in
// and sign-out, the account (e-mail, balance, plan) and its page, the text model, and what each
// action costs. It refreshes the assistant each time it comes on screen and is rebuilt from the
// service whenever the service changes.
class AssistantSettingsPane : public QWidget {
    Q_OBJECT

public:
    static const QString accountFooter;
    static const QString signOutMessage;
    static const QString manageAccountHelp;

    explicit AssistantSettingsPane(AssistantService& assistant, QWidget* parent = nullptr);

    // "Adds 500 credits each time it renews.", "Your credits stay after it ends." or the past-due
    // warning; empty when the plan says nothing more.
    static QString planNote(const AssistantAccount& account);

    // "Sign In…": the browser opens on the service's sign-in; a failure to start becomes the
    // problem line.
    void signIn();
    const std::optional<QString>& problem() const { return problem_; }
    // The sign-out confirmation while it is open.
    QMessageBox* signOutConfirmation() const { return signOutConfirmation_; }
    SettingsForm* form() const { return form_; }

private:
    void rebuild();
    void addAccountRows(FormSection& section);
    void addSignedInRows(FormSection& section);
    void addPrices(SettingsForm& form);
    void confirmSignOut();

    AssistantService& assistant_;
    SettingsForm* form_ = nullptr;
    std::optional<QString> problem_;
    QPointer<QMessageBox> signOutConfirmation_;
    Subscription assistantSubscription_;
};

} // namespace vellory::app
