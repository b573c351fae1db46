// An HTTP date in its preferred form, "Sun, 06 Nov 1994 08:49:37 GMT", as seconds since
// 1970-01-01 00:00:00 UTC. Any other form gives nothing: a date that cannot be read is never
// trusted as a validator.
#pragma once

#include <optional>
#include <string>

std::optional<long long> ParseHttpDate(const std::string& strDate);
