/*
 * Makes Error values and words them for display: a maker fills in the parts, and errorMessage
 * joins them into one line.
 */
#include "core/error.h"

#include <cstring>

namespace vrem::core {

Error systemFailure(int errnoValue)
{
    return {ErrorCode::Io, errnoValue, std::strerror(errnoValue)};
}

Error aboutFile(Error error, const QString& context)
{
    error.context = context;
    return error;
}

QString errorMessage(const Error& error)
{
    // errno wins over the code: Truncated with systemError 0 shows 5, while a failed call with
    // errno 13 shows 13.
    const int number = error.systemError != 0 ? error.systemError : static_cast<int>(error.code);
    const QString about = error.context.isEmpty() ? QString() : error.context + QStringLiteral(": ");
    return QStringLiteral("Error # ") + QString::number(number) + QStringLiteral(" - ") + about + error.qtext();
}

} // namespace vrem::core
