#include "sales/cards/XmlTrans.h"

#include "core/prefs/Prefs.h"
#include "core/text/HtmlEscape.h"
#include "sales/cards/ProcessCard.h"

#include <QXmlStreamReader>

#include <utility>

namespace {
namespace xmltrans_detail {

// The value of the element whose start tag the reader has just read; the reader ends past its end tag.
QString ElementValue(QXmlStreamReader& xml, const QString& document) {
    const qint64 from = xml.characterOffset();
    QString text;
    bool holdsElements = false;
    for (int depth = 1; depth > 0;) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            holdsElements = true;
            break;
        case QXmlStreamReader::EndElement: --depth; break;
        case QXmlStreamReader::Characters: text += xml.text(); break;
        case QXmlStreamReader::Invalid: return {};
        default: break;
        }
    }
    if (!holdsElements)
        return text;
    // The reader stands just past the end tag: the content ends where that tag begins.
    const qsizetype to = document.lastIndexOf(QLatin1String("</"), xml.characterOffset() - 1);
    return to >= from ? document.mid(from, to - from) : QString();
}

// A reply may hold several top-level elements (or text around them), which a document may not: it is
// read as the content of one outer element. Its XML declaration may only open a document, so it stays
// outside.
QString ReadableReply(const QString& reply) {
    QStringView body(reply);
    qsizetype start = 0;
    while (start < body.size() && (body[start].isSpace() || body[start] == QChar(0xFEFF)))
        ++start;
    if (body.mid(start).startsWith(QLatin1String("<?xml"))) {
        const qsizetype end = body.indexOf(QLatin1String("?>"), start);
        body = end < 0 ? QStringView() : body.mid(end + 2);
    }
    QString document;
    document.reserve(body.size() + 7);
    document.append(QLatin1String("<r>")).append(body).append(QLatin1String("</r>"));
    return document;
}

} // namespace xmltrans_detail
} // namespace

void WipeText(QString& text) {
    if (!text.isDetached()) {
        text.clear(); // shared: another copy still owns the characters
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

void TXMLTrans::ClearRequest() { WipeText(Request); }

void TXMLTrans::AppendRaw(const QString& text) { Request += text; }

void TXMLTrans::AddElement(const QString& name, const QString& value) { Request += MakeElement(name, value); }

void TXMLTrans::SetResponse(const QString& text) {
    WipeText(Response);
    Response = text;
}

QString TXMLTrans::ResponseValue(const QString& name) const {
    QString document = xmltrans_detail::ReadableReply(Response);
    QString value;
    {
        QXmlStreamReader xml(document);
        bool outer = true;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (std::exchange(outer, false))
                continue;
            if (xml.name() == name) {
                value = xmltrans_detail::ElementValue(xml, document);
                break;
            }
        }
    }
    WipeText(document); // a copy of the reply, which may hold card data
    return value;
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
