// The card gateways' XML replies: the values the payment reads, from any reply text.
#include "FuzzSupport.h"

#include "sales/cards/XmlTrans.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    TXMLTrans trans;
    trans.SetResponse(Fuzz::Text(data, size));
    for (const char* name : {"CmdStatus", "TextResponse", "AcctNo", "ExpDate", "RefNo", "responseCode", "authCode",
                             "transId", "errorCode", "errorText", "e"}) {
        trans.ResponseValue(QLatin1String(name));
    }
    return 0;
}
