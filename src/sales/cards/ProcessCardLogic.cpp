/*
 * Carries out one HTTPS charge for the processing window and reports each step to IProcessCardView
 * as a status line. The steps are: the connection check, a TAuthorizeNet request built from the
 * card record and the preferences, the post to CCPOSTtoURL, and then the reply's codes. Each
 * failure adds its reason lines, ends with ShowCancel and returns false. Only responseCode "1"
 * returns true, after the authorization code and transaction id are stored in the card record.
 */
#include "sales/cards/ProcessCardLogic.h"

#include "core/net/HttpPost.h"
#include "core/prefs/Prefs.h"
#include "core/state/SalesState.h"
#include "core/text/Tr.h"
#include "core/util/NetUtils.h"
#include "sales/cards/ProcessCard.h"
#include "sales/cards/XmlTrans.h"

#include <exception>

QString TProcessCardLogic::BuildAuthorizeNetRequest() const {
    TAuthorizeNet trans;
    trans.BuildRequest(POSUtils::CardTransData(), *Preferences::Prefs());
    return trans.GetRequest();
}

// Used for failures that need only one reason line before Cancel is shown.
void TProcessCardLogic::Fail(const QString& line) {
    m_view.AddStatusLine(line);
    m_view.ShowCancel();
}

bool TProcessCardLogic::ProcessAuthorizeNet() {
    const auto prefs = Preferences::Prefs();
    if (!NetUtils::IsInternetConnected()) {
        m_view.AddStatusLine(Tr(776, QStringLiteral("Error")) + QStringLiteral(": ") +
                             Tr(777, QStringLiteral("computer is not connected to Internet.")));
        // Only a status line is added here; either way the charge fails.
        if (prefs->CCAcceptOffline)
            m_view.AddStatusLine(Tr(5344, QStringLiteral("Credit card information was saved for later processing.")));
        m_view.ShowCancel();
        return false;
    }
    const QString processingError = Tr(781, QStringLiteral("Error during card processing."));
    // Whatever goes wrong from here on is reported in the window, which then offers Cancel.
    try {
        POSUtils::TCardTransData& card = POSUtils::CardTransData();
        TAuthorizeNet trans;
        trans.BuildRequest(card, *prefs);
        m_view.AddStatusLine(Tr(778, QStringLiteral("Sending card data to card processor...")));
        QByteArray body = trans.GetRequest().toUtf8();
        const Net::HttpResult reply = Net::HttpPost(prefs->CCPOSTtoURL, body, ProcessCard::CardPostOptions());
        // The request bytes hold the card data, so they are zeroed right after the post and the
        // request text is cleared before the reply is read.
        body.fill('\0');
        trans.ClearRequest();
        if (!reply.ok()) {
            Fail(processingError + u' ' + reply.error);
            return false;
        }
        trans.SetResponse(QString::fromUtf8(reply.body));
        const QString code = trans.ResponseValue(QStringLiteral("responseCode"));
        // "1" approves; "2" is reported as declined; any other code, including an empty one, is
        // reported as a processing error. Each refusal is followed by the errorCode and errorText
        // lines.
        if (code == QLatin1String("1")) {
            m_view.AddStatusLine(Tr(779, QStringLiteral("Card was successfully processed.")));
            card.AuthCode = trans.ResponseValue(QStringLiteral("authCode"));
            card.TransId = trans.ResponseValue(QStringLiteral("transId"));
            return true;
        }
        m_view.AddStatusLine(code == QLatin1String("2") ? Tr(780, QStringLiteral("Card was declined."))
                                                        : processingError);
        m_view.AddStatusLine(Tr(782, QStringLiteral("Reason code")) + QStringLiteral(": ") +
                             trans.ResponseValue(QStringLiteral("errorCode")));
        m_view.AddStatusLine(Tr(783, QStringLiteral("Reason text")) + QStringLiteral(": ") +
                             trans.ResponseValue(QStringLiteral("errorText")));
        m_view.ShowCancel();
        return false;
    } catch (const std::exception& e) {
        Fail(processingError + u' ' + QString::fromUtf8(e.what()));
    } catch (...) {
        Fail(processingError);
    }
    return false;
}
