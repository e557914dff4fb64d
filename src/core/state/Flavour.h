#pragma once
// The product line this run serves and the program folder. The program entry sets both before any
// window or data module exists; tests set the flavour they exercise through ScopedFlavour.
//
// Flavours: 0 restaurant, 1 retail, 2 hotel with restaurant, 3 retail variant, 5 hotel variant.

#include <QString>

namespace POSUtils {

int ProductFlavour();
void SetProductFlavour(int flavour);

inline bool IsHotelFlavour(int flavour) { return flavour == 2 || flavour == 5; }

// The executable's folder, ending with "/".
const QString& AppFolder();
void SetAppFolder(const QString& folder);

class ScopedFlavour {
public:
    explicit ScopedFlavour(int flavour) : m_previous(ProductFlavour()) { SetProductFlavour(flavour); }
    ~ScopedFlavour() { SetProductFlavour(m_previous); }
    ScopedFlavour(const ScopedFlavour&) = delete;
    ScopedFlavour& operator=(const ScopedFlavour&) = delete;

private:
    int m_previous;
};

} // namespace POSUtils
