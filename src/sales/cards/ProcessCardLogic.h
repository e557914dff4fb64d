#pragma once
// What the "Processing Card" window does, without the window: one charge of CardTransData() through
// the HTTPS gateway, reported line by line to a view.

#include <QString>

class IProcessCardView {
public:
    virtual ~IProcessCardView() = default;
    // A status line, shown at once.
    virtual void AddStatusLine(const QString& line) = 0;
    // The charge failed: the Cancel button becomes visible.
    virtual void ShowCancel() = 0;
};

class TProcessCardLogic {
public:
    explicit TProcessCardLogic(IProcessCardView& view) : m_view(view) {}

    // The request for the current card and preferences.
    QString BuildAuthorizeNetRequest() const;
    // Checks the connection, posts the request to CCPOSTtoURL and reads the reply. True when the card
    // was approved (AuthCode and TransId are then set); otherwise the reason is in the status lines and
    // Cancel is shown.
    bool ProcessAuthorizeNet();

private:
    void Fail(const QString& line);
    IProcessCardView& m_view;
};
