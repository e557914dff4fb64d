#include "sales/cards/XmlTrans.h"

#include "core/prefs/Prefs.h"
#include "core/text/HtmlEscape.h"
#include "sales/cards/ProcessCard.h"

void WipeText(QString& text) {
    if (!text.isDetached()) {
        text.clear();   // shared: another copy still owns the characters
        return;
    }
    text.fill(QChar(u'\0'));
    text.clear();
}

TXMLTrans::~TXMLTrans() {
    WipeText(Request);
    WipeText(Response);
}

QString TXMLTrans::MakeElement(const QString& name, const QString& value) {
    return u'<' + name + u'>' + HtmlEscape(value) + QStringLiteral("</") + name + u'>';
}

void TXMLTrans::ClearRequest() {
    WipeText(Request);
}

void TXMLTrans::AppendRaw(const QString& text) {
    Request += text;
}

void TXMLTrans::AddElement(const QString& name, const QString& value) {
    Request += MakeElement(name, value);
}

void TXMLTrans::SetResponse(const QString& text) {
    WipeText(Response);
    Response = text;
}

QString TXMLTrans::ResponseValue(const QString& name) const {
    const QString open = u'<' + name + u'>';
    const qsizetype start = Response.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype from = start + open.size();
    const qsizetype end = Response.indexOf(QStringLiteral("</") + name + u'>', from);
    if (end < 0)
        return {};
    return Response.mid(from, end - from);
}

void TAuthorizeNet::BuildRequest(const POSUtils::TCardTransData& card, const TPrefs& prefs) {
    ClearRequest();
    AppendRaw(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<createTransactionRequest xmlns=\"AnetApi/xml/v1/schema/AnetApiSchema.xsd\">"));
    AppendRaw(QStringLiteral("<merchantAuthentication>"));
    AddElement(QStringLiteral("name"), prefs.CCAPILoginID);
    AddElement(QStringLiteral("transactionKey"), prefs.CCTransKey);
    AppendRaw(QStringLiteral("</merchantAuthentication>"));
    AppendRaw(QStringLiteral("<transactionRequest>"));
    AddElement(QStringLiteral("transactionType"), QStringLiteral("authCaptureTransaction"));
    AddElement(QStringLiteral("amount"), ProcessCard::ShortestAmountText(card.Amount));
    AppendRaw(QStringLiteral("<payment>"));
    if (!card.Track1.isEmpty()) {
        AppendRaw(QStringLiteral("<trackData>"));
        AddElement(QStringLiteral("track1"), card.Track1);
        AppendRaw(QStringLiteral("</trackData>"));
    } else {
        AppendRaw(QStringLiteral("<creditCard>"));
        AddElement(QStringLiteral("cardNumber"), card.AccountNumber);
        AddElement(QStringLiteral("expirationDate"), card.ExpDate);
        AppendRaw(QStringLiteral("</creditCard>"));
    }
    AppendRaw(QStringLiteral("</payment>"));
    AppendRaw(QStringLiteral("<retail>"));
    AddElement(QStringLiteral("marketType"), prefs.CCMarketType);
    AddElement(QStringLiteral("deviceType"), QStringLiteral("5"));
    AppendRaw(QStringLiteral("</retail>"));
    AppendRaw(QStringLiteral("</transactionRequest>"));
    AppendRaw(QStringLiteral("</createTransactionRequest>"));
}
