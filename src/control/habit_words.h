// SPDX-License-Identifier: MIT
#pragma once
// Words written as other players and generators take them: "-f 440",
// "-r 48000", "-t 5", "--frequency=440", "--duration=5", "--walk 3". Each is
// refused before anything plays, saying what it is written as here: passed
// over, it would leave the default tone at full scale.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "control/long_option.h"

// Why words[i], a word starting with "-" that no option of `options` names,
// is refused, naming the next word too when it is the number meant for it;
// nullopt for a word not shaped like an option ("-", "-20").
std::optional<std::string> RefuseHabit(std::span<char* const> words, std::size_t i,
                                   std::span<const LongOption> options);

// Why a bare number after an option whose value is optional ("--walk 3") is
// refused; nullopt when `next` is no number.
std::optional<std::string> RefuseDetachedValue(const LongOption& option, std::string_view next);
