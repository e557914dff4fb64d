/*
 * Keeps the installed deposit payment window and deposit document behind file-local pointers that
 * start at, and fall back to, null objects, so DepositPaymentWindow() and DepositDocument() always
 * have an object to return; each setter swaps through depositSwap.
 */
#include "core/accounts/DepositServices.h"

namespace DBLogic {

namespace {
NullDepositPaymentWindow depositNullWindow;
NullDepositDocument depositNullDocument;
IDepositPaymentWindow* depositWindow = &depositNullWindow;
IDepositDocument* depositDocument = &depositNullDocument;

template <typename T> T* depositSwap(T*& current, T* replacement, T* null) {
    // The null object is reported as nullptr, so a caller that hands the returned value back to
    // the setter puts the null object in place again.
    T* previous = current == null ? nullptr : current;
    current = replacement ? replacement : null;
    return previous;
}
} // namespace

IDepositPaymentWindow& DepositPaymentWindow() { return *depositWindow; }
IDepositPaymentWindow* SetDepositPaymentWindow(IDepositPaymentWindow* window) {
    return depositSwap<IDepositPaymentWindow>(depositWindow, window, &depositNullWindow);
}
IDepositDocument& DepositDocument() { return *depositDocument; }
IDepositDocument* SetDepositDocument(IDepositDocument* document) {
    return depositSwap<IDepositDocument>(depositDocument, document, &depositNullDocument);
}

} // namespace DBLogic
