// Stored rich texts of converted databases: any text after "{\rtf". The reader never fails and never
// makes more characters than it was given.
#include "FuzzSupport.h"

#include "core/text/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    const QString text = QStringLiteral("{\\rtf1") + QString::fromUtf8(Fuzz::Bytes(data, size));
    const QString plain = RichText::RtfToText(text);
    Fuzz::Check(plain.size() <= text.size());
    Fuzz::Check(!RichText::PlainText(text).endsWith(u'\n'));
    return 0;
}
