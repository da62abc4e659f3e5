#pragma once

#include <optional>
#include <string>

namespace zelkit::lite {

// The URL standard's host parser, for the address parser: `input` as it stands between the
// authority's "@" and its port or path, `special` for a web address or file:. The host as an
// address writes it (a domain in ASCII, an IPv4 address in dotted decimal, an IPv6 address
// compressed in brackets, an opaque host percent-encoded); none where parsing fails.
std::optional<std::string> parseUrlHost(const std::u32string& input, bool special);

}  // namespace zelkit::lite
