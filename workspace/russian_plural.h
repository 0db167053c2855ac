// workspace/russian_plural.h — the Russian noun form that agrees with a number.
//
// After a number a noun takes one of three forms: `one` after 1, 21, 101 (not 11: "1 терм",
// "21 терм"), `few` after 2 to 4, 22 to 24, … (not 12 to 14: "2 терма"), `many` after every
// other number ("5 термов", "11 термов", "112 страниц"). After "из" the genitive has two forms:
// pass its singular as `one` and its plural as both `few` and `many` ("из 1 терма", "из 4
// термов", "число из 21 цифры").
#pragma once

#include <cstdint>
#include <string>

namespace velmor {

[[nodiscard]] const char* PluralForm(std::int64_t count, const char* one, const char* few,
                                     const char* many);

// The number and its noun: "5 термов".
[[nodiscard]] std::string CountWith(std::int64_t count, const char* one, const char* few,
                                    const char* many);

}  // namespace velmor
