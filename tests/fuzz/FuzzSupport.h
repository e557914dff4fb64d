#pragma once
// Shared pieces of the fuzz targets: one application object (the parsers read settings, the code page
// and the translator through it) and the input as text.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace Fuzz {

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "velmor-fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives as long as the process
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input as UTF-8 text (broken sequences become U+FFFD, as a file read as text would).
inline QString Text(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Stops the run on a broken promise of the parser, so that the fuzzer keeps the input.
inline void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace Fuzz
