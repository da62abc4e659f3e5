#pragma once

#include <QString>

namespace zelkit::lite {

// Resolves `input` against `base` (an absolute address, or "" for none) and writes the result
// as browsers do by the URL standard: scheme and host in small letters, IDNA hosts in punycode,
// IPv4 hosts in dotted decimal, the default port of the scheme dropped, "/" for an empty path of
// a web scheme, "." and ".." segments taken out, and what is not allowed in each part
// percent-encoded (a web address's query encodes "'" too). `windows1252`: the query's other
// characters go in the page's code page, as a browser sends them. A null string when the input
// is no address (it names no host, or is relative to nothing).
QString resolveUrl(const QString& input, const QString& base = {}, bool windows1252 = false);

}  // namespace zelkit::lite
