#pragma once
// The customer display's events ("OnNewOrder", "OnAddItemToOrder", ...) with their tags. The program's
// display (core/pole/PoleMessage) is installed from the start; tests may install another, and
// SetPoleDisplay(nullptr) puts the program's back.

#include <QList>
#include <QString>
#include <utility>

namespace Services {

using PoleTags = QList<std::pair<QString, QString>>; // tag ("<itemname>") and its value

class IPoleDisplay {
public:
    virtual ~IPoleDisplay() = default;
    virtual void ShowPoleMessage(const QString& event, const PoleTags& tags) = 0;
};

class NullPoleDisplay : public IPoleDisplay {
public:
    void ShowPoleMessage(const QString&, const PoleTags&) override {}
};

IPoleDisplay& PoleDisplay();
IPoleDisplay* SetPoleDisplay(IPoleDisplay* display);

} // namespace Services

namespace POSUtils {
inline void ShowPoleMessage(const QString& event, const Services::PoleTags& tags) {
    Services::PoleDisplay().ShowPoleMessage(event, tags);
}
} // namespace POSUtils
