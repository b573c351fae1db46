// Checks of option values, as CLI11 validators: each turns a malformed value into a message
// that names the value (the parser puts the option's name before it).
#pragma once

#include <chrono>
#include <string>

#include <CLI/CLI.hpp>

namespace lobby {

// A whole decimal number in [min, max]: digits only, no sign, no spaces.
CLI::Validator WholeNumber(long long min, long long max);

// Bytes a second as curl's --limit-rate writes them (AfxParseByteRate): a whole number, with
// K, M or G or none.
CLI::Validator ByteRate();

// A number of seconds above 0 and at most `longest`, fractions allowed.
CLI::Validator Seconds(double longest);

// A value that Seconds accepted, in whole milliseconds rounded up (a timeout is never shorter).
std::chrono::milliseconds SecondsToMilliseconds(const std::string& seconds);

}  // namespace lobby
