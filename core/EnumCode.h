#pragma once

#include <type_traits>

namespace zelvo
{
/** The number a scoped enum stands for: what the tool prints, puts into its JSON and logs, or
    hands to the device library, whose C functions take plain ints. */
template <typename Enum>
constexpr int codeOf (Enum value) noexcept
{
    static_assert (std::is_enum_v<Enum>, "codeOf is for enums");
    return static_cast<int> (value);
}
} // namespace zelvo
