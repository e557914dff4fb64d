// Delimited text as the importers read it: any bytes (UTF-8 or the code page), any line ends, quotes
// anywhere. Records keep their line order within the file; fields never outgrow their record and are
// trimmed; at least the asked number of fields comes back.
#include "FuzzSupport.h"

#include "core/text/DelimitedReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    const QString text = DelimitedText::DecodeText(Fuzz::Bytes(data, size));
    const DelimitedText::ReadResult read = DelimitedText::ReadRecords(text);
    int previous = 0;
    for (const DelimitedText::Record& record : read.records) {
        Fuzz::Check(record.line > previous && record.line <= read.lineCount);
        previous = record.line;
        for (const QChar separator : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')}) {
            const QStringList fields = DelimitedText::SplitFields(record.text, separator, 3);
            Fuzz::Check(fields.size() >= 3);
            for (const QString& field : fields)
                Fuzz::Check(field.size() <= record.text.size() && field == field.trimmed());
        }
    }
    Fuzz::Check(read.unclosedQuoteLine == 0 || read.unclosedQuoteLine == read.lineCount);
    return 0;
}
