#include "core/error.h"

#include <cstring>

namespace vrem::core {

Error systemFailure(int errnoValue)
{
    return {ErrorCode::Io, errnoValue, std::strerror(errnoValue)};
}

QString errorMessage(const Error& error)
{
    const int number = error.systemError != 0 ? error.systemError : static_cast<int>(error.code);
    return QStringLiteral("Error # ") + QString::number(number) + QStringLiteral(" - ") + error.qtext();
}

} // namespace vrem::core
