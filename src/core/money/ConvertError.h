#pragma once
// Raised when a number typed or stored as text cannot be converted; the calling window shows message().

#include <QString>
#include <stdexcept>

namespace POSUtils {

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace POSUtils
