#include "platform/report/ReportError.h"

ReportError::ReportError(const QString &message)
    : m_message(message)
    , m_utf8(message.toUtf8())
{
}
