// Language files: bytes in any code page, sections, keys, quoted values, comments.
#include "FuzzSupport.h"

#include "core/i18n/IniFile.h"

// Any bytes must load, and every section the file lists must also be found by FindSection.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    TagIniFile file;
    file.LoadFromBytes(Fuzz::Bytes(data, size));
    for (const QString& section : file.ReadSections()) {
        // A section name taken from ReadSections that FindSection cannot find makes the run trap,
        // so the fuzzer keeps that input.
        Fuzz::Check(file.FindSection(section) >= 0);
        file.ReadSectionValues(section);
        for (const QString& key : file.ReadSection(section)) {
            file.ReadString(section, key, QString());
            file.ReadInteger(section, key, 0);
            file.ReadBool(section, key, false);
        }
    }
    // Reads a key that may not exist, with an empty default.
    file.ReadString(QStringLiteral("Strings"), QStringLiteral("5000"), QString());
    file.GetStrings();
    return 0;
}
