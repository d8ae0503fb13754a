// Text between Qt and the core: both hold UTF-16, so code units are copied as they are.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace ce {

inline QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string ToU16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

} // namespace ce
