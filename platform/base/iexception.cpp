// IException: text, error id and class name of a failure (see zor/iexception.h).
#include "zor/iexception.h"

namespace zor {

IException::IException(const char* text, unsigned long errorId, const char* className)
    : m_text(text ? text : ""), m_errorId(errorId), m_name(className ? className : "IException") {}

IException::~IException() = default;

}  // namespace zor
