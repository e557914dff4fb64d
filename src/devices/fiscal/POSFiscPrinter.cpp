#include "devices/fiscal/POSFiscPrinter.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace POSFiscPrinter {

void InitItemRec(TItemRec& rec) { rec = TItemRec{}; }

} // namespace POSFiscPrinter

void TPOSFiscPrinter::BeginReceipt() {
    m_receiptOk = true;
    DoBeginReceipt();
}

qint64 TPOSFiscPrinter::RoundValue(double value) {
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    // Whatever rounding mode someone left behind, halves go to the even neighbour.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(mode);
    return static_cast<qint64>(rounded);
}
