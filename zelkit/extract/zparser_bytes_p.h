#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <zelkit/extract/zparser.h>
#include <zelkit/platform/private_export_p.h>

namespace zelkit {

// A zParser walk over a page kept as its UTF-8 bytes, for a caller that holds the page as it
// came (the zelkit tool): the markers are matched on the bytes and each item stays a place in
// them until it is read, so the page is never held as UTF-16 text.
class ZELKIT_PRIVATE_EXPORT ParserBytes {
  public:
    // True when walking `page` (UTF-8, without the file's byte order mark) with these markers
    // and StartingRuleAddChars cuts what walking its decoded text cuts: the markers are ASCII and
    // not empty, the page is valid UTF-8 that holds no character lowering into ASCII, and it is
    // all ASCII unless addChars is 0 (item edges are then marker edges, which are character
    // edges in both).
    static bool walkable(const QByteArray& page, const QStringList& markers, int addChars);
    // Gives p the page to walk as bytes (Source then holds them); the walk's positions are
    // byte places. Assigning Source again walks text.
    static void setSource(zParser& p, const QByteArray& page);
    // The bytes of the item the last Extract cut (ExtractedText is their text).
    static QByteArrayView extracted(const zParser& p);
};

}  // namespace zelkit
